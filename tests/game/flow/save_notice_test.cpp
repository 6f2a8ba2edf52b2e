// A save that fails is told in the game by one short line, once, and once more when saving works
// again; play goes on under it.
#include "game/game/save_notice.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/ui/ui.h"
#include "game/flow/flow_world.h"
#include "game/util/fun_lib.h"

namespace {

using flowtest::DataDir;
using flowtest::FlowWorld;
using flowtest::kBom;
using flowtest::StartGame;
using sanshi::GameManager;
using sanshi::SaveNotice;

// Every save of one file fails while the object lives, also for root: a folder that cannot be
// removed stands where the write's temporary file goes.
struct BlockedSave {
    std::string at;
    BlockedSave(const DataDir& data, const std::string& name) : at(eng::files::temporaryPath(data.file(name))) {
        std::filesystem::create_directories(at + "/inside");
    }
    ~BlockedSave() { std::filesystem::remove_all(at); }
    BlockedSave(const BlockedSave&) = delete;
    BlockedSave& operator=(const BlockedSave&) = delete;
};

SaveNotice& Notice(FlowWorld& f) {
    SaveNotice* n = f.world.findObjectOfType<SaveNotice>();
    EXPECT_NE(n, nullptr);
    return *n;
}

void WaitOut(FlowWorld& f) {
    f.seconds(SaveNotice::kHoldSeconds + SaveNotice::kFadeSeconds + 0.1f);
}

TEST(SaveNotice, AFailedSaveIsToldOnceAndASaveThatWorksAgainOnce) {
    struct Case {
        const char* file;
        void (*save)();
    } cases[] = {
        {"data.da", [] { GameManager::RefreshMaxLevel(GameManager::LevelMax + 1); }},
        {"data.er", [] { GameManager::RecordEnergyTime(); }},
    };
    for (const Case& c : cases) {
        DataDir data;
        eng::log::Capture log;
        FlowWorld f(data);
        StartGame(f, flowtest::MarkerScenes(2, /*useEnergy=*/true));
        SaveNotice& notice = Notice(f);
        EXPECT_EQ(notice.Showing(), "") << c.file;
        {
            BlockedSave blocked(data, c.file);
            c.save();
            EXPECT_TRUE(GameManager::SavesFailing()) << c.file;
            EXPECT_EQ(notice.Showing(), SaveNotice::kNotSaved) << c.file;
            f.seconds(SaveNotice::kHoldSeconds);
            EXPECT_EQ(notice.Showing(), SaveNotice::kNotSaved) << c.file << ": still fading";
            WaitOut(f);
            EXPECT_EQ(notice.Showing(), "") << c.file << ": gone after a few seconds";
            c.save();
            EXPECT_EQ(notice.Showing(), "") << c.file << ": told once";
        }
        c.save();
        EXPECT_FALSE(GameManager::SavesFailing()) << c.file;
        EXPECT_EQ(notice.Showing(), SaveNotice::kSavedAgain) << c.file;
        EXPECT_TRUE(log.contains("saved again", eng::log::Level::Info)) << c.file;
        WaitOut(f);
        c.save();
        EXPECT_EQ(notice.Showing(), "") << c.file << ": a save that works is not told";
    }
}

// The line is about the player's saves as a whole: while the progress cannot be saved, an energy
// record that works does not say it is saved.
TEST(SaveNotice, SavedAgainIsToldOnlyWhenEveryFailingFileIsWritten) {
    DataDir data;
    FlowWorld f(data);
    StartGame(f, flowtest::MarkerScenes(2, /*useEnergy=*/true));
    SaveNotice& notice = Notice(f);
    {
        BlockedSave blocked(data, "data.da");
        GameManager::RefreshMaxLevel(3);
        WaitOut(f);
        GameManager::RecordEnergyTime();
        EXPECT_TRUE(GameManager::SavesFailing());
        EXPECT_EQ(notice.Showing(), "");
    }
    GameManager::RefreshMaxLevel(3);
    EXPECT_EQ(notice.Showing(), SaveNotice::kSavedAgain);
    EXPECT_EQ(data.read("data.da"), std::string(kBom) + "3") << "the progress held is written";
}

// Where the platform keeps the writes further and hears back later (the browser's storage), a
// storage that stops taking them is told as a failed save, once, and again when it takes them;
// it shares the line with the files' own failures: saved again only once both work.
TEST(SaveNotice, AStorageThatStopsKeepingWritesIsToldLikeAFailedSave) {
    DataDir data;
    FlowWorld f(data);
    StartGame(f, flowtest::MarkerScenes(2, /*useEnergy=*/true));
    SaveNotice& notice = Notice(f);
    ASSERT_TRUE(eng::files::storeObserver()) << "the game listens to the platform's storage";
    eng::files::storeObserver()(false);
    EXPECT_TRUE(GameManager::SavesFailing());
    EXPECT_EQ(notice.Showing(), SaveNotice::kNotSaved);
    WaitOut(f);
    GameManager::RefreshMaxLevel(3);  // the file itself is written: the storage still fails
    EXPECT_EQ(notice.Showing(), "") << "told once";
    {
        BlockedSave blocked(data, "data.er");
        GameManager::RecordEnergyTime();
        eng::files::storeObserver()(true);
        EXPECT_TRUE(GameManager::SavesFailing()) << "the energy file still fails";
        EXPECT_EQ(notice.Showing(), "");
    }
    GameManager::RecordEnergyTime();
    EXPECT_FALSE(GameManager::SavesFailing());
    EXPECT_EQ(notice.Showing(), SaveNotice::kSavedAgain);
    GameManager::ResetStatics();
    EXPECT_FALSE(eng::files::storeObserver()) << "a fresh process has no listener";
}

// A data folder that takes no file from the start (read-only, full): told on the first screen,
// kept over the scene load that follows, and no tap is taken from the game by it.
TEST(SaveNotice, AFolderThatTakesNoSaveIsToldAtStartAndTheLineOutlivesASceneLoad) {
    DataDir data;
    std::filesystem::create_directories(data.path + "/data");
    BlockedSave blocked(data, "data.da");
    FlowWorld f(data);
    StartGame(f, flowtest::MarkerScenes(3));
    SaveNotice& notice = Notice(f);
    EXPECT_EQ(notice.Showing(), SaveNotice::kNotSaved);
    EXPECT_EQ(GameManager::LevelMax, 1) << "play goes on from level 1";
    GameManager::LoadLevel(1);
    f.settle();
    EXPECT_EQ(f.world.activeSceneIndex(), 2);
    EXPECT_EQ(notice.Showing(), SaveNotice::kNotSaved);
    ASSERT_NE(notice.plate.get(), nullptr);
    eng::Canvas::layoutAll(f.world);
    f.input().tap(notice.plate->rectTransform().screenRect().center());
    f.frames(1);
    EXPECT_FALSE(sanshi::FunLib::IsClickUI()) << "a tap on the line reaches the level under it";
}

}  // namespace
