// The game manager: the progress file, level loading behind the fade, the singleton rule and
// the sound table.
#include <filesystem>

#include "engine/core/log.h"
#include "game/flow/flow_world.h"
#include "game/flow/unreadable_file.h"
#include "game/game/save_file.h"

namespace {

using flowtest::DataDir;
using flowtest::FlowWorld;
using flowtest::kBom;
using flowtest::MarkerScenes;
using flowtest::StartGame;
using sanshi::GameManager;
using sanshi::MessageManager;

// The data folder exists but is empty here, so both the folder "data" and the file must come from
// the manager's first frame. The expected content is the three mark bytes followed by the digit,
// four bytes in all.
TEST(Progress, FirstStartCreatesTheFolderAndAFileHoldingTheMarkAndOne) {
    DataDir data;
    // Capturing begins before the world is built, so that messages from start-up are held too.
    eng::log::Capture log;
    FlowWorld f(data);
    StartGame(f, MarkerScenes(2));
    EXPECT_EQ(GameManager::LevelMax, 1);
    EXPECT_EQ(data.read("data.da"), std::string(kBom) + "1");
    EXPECT_EQ(GameManager::DataPath(), data.path + "/data");
    EXPECT_TRUE(log.contains(data.path + "/data", eng::log::Level::Info));
}

// Each text differs in form but means 7. The file is compared byte for byte afterwards, so even a
// form the game does not write itself, such as " 7 \n", has to survive the start.
TEST(Progress, ReadsTheStoredLevelWithOrWithoutMarkAndBlanks) {
    for (const std::string& text :
         {std::string(kBom) + "7", std::string("7"), std::string(" 7 \n"), std::string(kBom) + "+7"}) {
        DataDir data;
        data.write("data.da", text);
        FlowWorld f(data);
        StartGame(f, MarkerScenes(2));
        EXPECT_EQ(GameManager::LevelMax, 7) << text;
        EXPECT_EQ(data.read("data.da"), text) << "a good file is not rewritten";
    }
}

TEST(Progress, DamagedFileIsReportedUnlocksLevelOneAndIsRewrittenWhileStartUpGoesOn) {
    // The cases are no digits at all, text that is not wholly a number, numbers below level 1, and
    // 99999999999, which is past the 2147483647 a 32-bit int can hold. The last text is one byte
    // longer than kMaxSaveBytes. Blanks after a 7 are accepted elsewhere, so it is the length that
    // counts as damage there.
    for (const std::string& text :
         {std::string(""), std::string(kBom), std::string("seven"), std::string("7x"), std::string("0"),
          std::string("-3"), std::string("99999999999"), "7" + std::string(sanshi::save::kMaxSaveBytes, ' ')}) {
        DataDir data;
        data.write("data.da", text);
        eng::log::Capture log;
        FlowWorld f(data);
        StartGame(f, MarkerScenes(2, /*useEnergy=*/true));
        EXPECT_EQ(GameManager::LevelMax, 1) << text;
        EXPECT_EQ(data.read("data.da"), std::string(kBom) + "1") << text;
        EXPECT_TRUE(log.contains(data.file("data.da"), eng::log::Level::Warning)) << text;
        EXPECT_EQ(GameManager::Energy, 5) << "the energy steps after the progress still ran";
    }
}

// A file that is there but cannot be read may still hold the player's progress: this run starts
// at level 1 and unlocks levels in memory only, and the file is never written over.
TEST(Progress, AnUnreadableFileIsReportedPlaysFromLevelOneAndIsLeftAsItIs) {
    DataDir data;
    data.write("data.da", std::string(kBom) + "7");
    // The inner block ends both the game and the lock before the file is compared, because that
    // comparison has to read the file itself.
    std::optional<std::string> after;
    {
        flowtest::UnreadableFile locked(data.file("data.da"));
        // A process with root rights ignores permission bits, and then the case cannot be set up.
        // The skip leaves the test at once.
        if (!locked.unreadable()) GTEST_SKIP() << "this process reads files of mode 000 all the same";
        eng::log::Capture log;
        FlowWorld f(data);
        StartGame(f, MarkerScenes(2, /*useEnergy=*/true));
        EXPECT_EQ(GameManager::LevelMax, 1);
        // The text includes the quote that closes the path, so only the "cannot be read" message
        // for this very file matches, not a report of damage.
        EXPECT_TRUE(log.contains(data.file("data.da") + "\" cannot be read", eng::log::Level::Warning));
        EXPECT_EQ(GameManager::Energy, 5) << "start-up went on";
        GameManager::RefreshMaxLevel(3);
        EXPECT_EQ(GameManager::LevelMax, 3) << "won levels open for this run";
        GameManager::RefreshMaxLevel(2);
        EXPECT_EQ(GameManager::LevelMax, 3) << "and never close again";
    }
    EXPECT_EQ(data.read("data.da"), std::string(kBom) + "7");
}

TEST(Progress, AFolderInPlaceOfTheFileIsReportedAsUnreadableAndLeftAlone) {
    DataDir data;
    // This makes a folder named data.da together with its parent. It needs no permission bits, so
    // this case also runs where the test above is skipped.
    std::filesystem::create_directories(data.file("data.da"));
    eng::log::Capture log;
    FlowWorld f(data);
    StartGame(f, MarkerScenes(2));
    EXPECT_EQ(GameManager::LevelMax, 1);
    EXPECT_TRUE(log.contains(data.file("data.da") + "\" cannot be read", eng::log::Level::Warning));
    GameManager::RefreshMaxLevel(2);
    EXPECT_EQ(GameManager::LevelMax, 2);
    // The raise to 2 has tried to save by now, and the folder must not have been replaced by a
    // file.
    EXPECT_TRUE(std::filesystem::is_directory(data.file("data.da")));
}

TEST(Progress, WinningRaisesTheFileAndNeverLowersIt) {
    DataDir data;
    data.write("data.da", std::string(kBom) + "7");
    FlowWorld f(data);
    StartGame(f, MarkerScenes(2));
    // The three calls cover a level below the stored 7, one equal to it and one above it. Only 8
    // may change the file.
    GameManager::RefreshMaxLevel(3);
    EXPECT_EQ(GameManager::LevelMax, 7);
    EXPECT_EQ(data.read("data.da"), std::string(kBom) + "7");
    GameManager::RefreshMaxLevel(7);
    EXPECT_EQ(data.read("data.da"), std::string(kBom) + "7");
    GameManager::RefreshMaxLevel(8);
    EXPECT_EQ(GameManager::LevelMax, 8);
    EXPECT_EQ(data.read("data.da"), std::string(kBom) + "8");
}

// What the game holds never goes down because the file went missing (the whole data folder
// deleted, or the file alone) or was damaged mid-session: the next save writes it.
TEST(Progress, AFileLostOrDamagedMidSessionIsWrittenAgainWithTheProgressHeld) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, since the lambdas capture nothing and get the folder
        // as an argument.
        void (*lose)(const DataDir&);
    } cases[] = {
        {"the data folder deleted", [](const DataDir& d) { std::filesystem::remove_all(d.path); }},
        {"the file deleted", [](const DataDir& d) { std::filesystem::remove(d.file("data.da")); }},
        {"the file damaged", [](const DataDir& d) { d.write("data.da", "banana"); }},
    };
    for (const Case& c : cases) {
        DataDir data;
        data.write("data.da", std::string(kBom) + "20");
        FlowWorld f(data);
        StartGame(f, MarkerScenes(2));
        ASSERT_EQ(GameManager::LevelMax, 20);
        c.lose(data);
        // The argument is the level that a win opens, so winning level 3 passes 4. That is below
        // the 20 held, yet the save must still notice the lost file and write 20, not 4.
        GameManager::RefreshMaxLevel(4);  // level 3 won again
        EXPECT_EQ(GameManager::LevelMax, 20) << c.what;
        EXPECT_EQ(data.read("data.da"), std::string(kBom) + "20") << c.what;
        // A normal raise has to work again after the recovery: 21 is above 20 and goes to the
        // file.
        GameManager::RefreshMaxLevel(21);
        EXPECT_EQ(data.read("data.da"), std::string(kBom) + "21") << c.what;
    }
}

// Another game on the same folder raised the file meanwhile: a save keeps the higher progress,
// and this run opens those levels too.
TEST(Progress, ASaveKeepsTheHigherProgressAnotherGameWrote) {
    DataDir data;
    data.write("data.da", std::string(kBom) + "7");
    FlowWorld f(data);
    StartGame(f, MarkerScenes(2));
    // This write must follow StartGame, which has already read 7. The save then meets three
    // values, 7 held, 8 asked for and 12 in the file, and the highest must end up in both places.
    data.write("data.da", std::string(kBom) + "12");
    GameManager::RefreshMaxLevel(8);
    EXPECT_EQ(GameManager::LevelMax, 12);
    EXPECT_EQ(data.read("data.da"), std::string(kBom) + "12");
}

TEST(Progress, RaisingBeforeAnyManagerStartedWritesNothing) {
    DataDir data;
    // StartGame is left out on purpose, so no scene and no manager exist. LevelMax then stays 0,
    // while a started game has at least 1.
    FlowWorld f(data);
    GameManager::RefreshMaxLevel(4);
    EXPECT_FALSE(data.exists("data.da"));
    EXPECT_EQ(GameManager::LevelMax, 0);
}

TEST(LoadLevel, ClearsTheBusSetsTheLevelAtOnceAndLoadsItsSceneWhenTheFadeEnds) {
    DataDir data;
    FlowWorld f(data);
    // Level n is scene n + 1, because scene 0 starts the game and scene 1 is level select. Level 5
    // therefore needs scene 6, the last of these seven.
    StartGame(f, MarkerScenes(7));
    MessageManager::BindAction("SomeKey", eng::Action<>([] {}));
    GameManager::LoadLevel(5);
    // No frame has run since the call, so the bus and CurLevel must change inside LoadLevel itself
    // and not when the scene arrives.
    EXPECT_FALSE(MessageManager::Contains("SomeKey"));
    EXPECT_EQ(GameManager::CurLevel, 5);
    f.seconds(sanshi::screens::kFadeSeconds * 0.8f);
    EXPECT_EQ(f.world.activeSceneIndex(), 0) << "still fading";
    f.settle();
    EXPECT_EQ(f.world.activeSceneIndex(), 6);
    EXPECT_NE(f.find("Scene6"), nullptr);
    // Only scene 0 builds a manager, so one found in scene 6 must have come through the load.
    EXPECT_NE(f.find("GameManager"), nullptr) << "the manager is kept across the load";

    GameManager::LoadLevel(0);
    f.settle();
    EXPECT_EQ(f.world.activeSceneIndex(), 1);
    EXPECT_EQ(GameManager::CurLevel, 0);
}

TEST(LoadLevel, SecondRequestDuringTheFadeWinsAndHoldsTheLevel) {
    DataDir data;
    FlowWorld f(data);
    StartGame(f, MarkerScenes(6));
    GameManager::LoadLevel(2);
    // Three frames are a twentieth of a second, which leaves the first fade still running when
    // level 4 is asked for. Had the first request won, scene 3 would be active at the end, not
    // scene 5.
    f.frames(3);
    GameManager::LoadLevel(4);
    EXPECT_EQ(GameManager::CurLevel, 4);
    f.settle();
    EXPECT_EQ(f.world.activeSceneIndex(), 5);
}

TEST(LoadLevel, WithoutAFadePanelReportsAndLoadsNothing) {
    DataDir data;
    eng::log::Capture log;
    FlowWorld f(data);
    // The scenes are built by hand because MarkerScenes puts a fade panel in each one. Scene 1
    // exists, though empty, so staying on scene 0 cannot be blamed on a missing target.
    StartGame(f, {[](eng::World& w) { sanshi::screens::Manager(w, false, true); }, [](eng::World&) {}});
    GameManager::LoadLevel(0);
    f.settle();
    EXPECT_EQ(f.world.activeSceneIndex(), 0);
    EXPECT_TRUE(log.contains("FadePanel", eng::log::Level::Error));
}

TEST(GameManagerSingleton, ALaterManagerGivesWayAndSoundsKeepUsingTheFirst) {
    DataDir data;
    FlowWorld f(data);
    // The two objects get different names so that the later checks can tell which manager survived
    // and which one plays the sound.
    StartGame(f, {[](eng::World& w) {
                      sanshi::screens::Manager(w, false, true)->setName("First");
                      sanshi::screens::FadePanel(w);
                  },
                  [](eng::World& w) { sanshi::screens::Manager(w, false, true)->setName("Second"); }});
    GameManager* first = GameManager::instance.get();
    ASSERT_NE(first, nullptr);
    GameManager::LoadLevel(0);
    f.settle();
    f.frames(2);
    EXPECT_EQ(GameManager::instance.get(), first);
    ASSERT_NE(f.find("Second"), nullptr) << "the duplicate's object stays";
    // Only the component goes. Destroying the whole object would fail the check above.
    EXPECT_EQ(f.find("Second")->getComponent<GameManager>(), nullptr);
    // Earlier sounds are dropped, so the single record that follows belongs to this call, and its
    // source names the object that played it.
    f.world.system<eng::AudioSystem>().clearPlays();
    GameManager::instance->PlayerTouchAudio();
    ASSERT_EQ(f.plays().size(), 1u);
    EXPECT_EQ(f.plays().back().source, "First");
}

TEST(GameManagerSounds, EachEffectPlaysItsClipFromItsPositionAtItsPitchThroughOneSource) {
    DataDir data;
    FlowWorld f(data);
    StartGame(f, MarkerScenes(1));
    GameManager& gm = *GameManager::instance;
    // Each row pairs a call with the clip, start position and pitch it must produce. The last two
    // rows use the same method, where true selects PlayerScale1 and false PlayerScale2.
    struct Case {
        void (*play)(GameManager&);
        const char* clip;
        float position, pitch;
    } cases[] = {
        {[](GameManager& g) { g.PlayerChangeAudio(); }, "ChangeClip", 0.22f, 2},
        {[](GameManager& g) { g.PlayerChangeBackAudio(); }, "ChangeClipBack", 0.025f, 2},
        {[](GameManager& g) { g.PlayerTouchAudio(); }, "Button1", 0.025f, 2},
        {[](GameManager& g) { g.PlayerGetScoreAudio(); }, "GetScore", 0.025f, 1},
        {[](GameManager& g) { g.PlayPlayerAudio(true); }, "PlayerScale1", 0.1f, 5},
        {[](GameManager& g) { g.PlayPlayerAudio(false); }, "PlayerScale2", 0.1f, 5},
    };
    // The source is fetched once, before the loop. Finding each new clip on this same component
    // shows that the effects share it.
    auto* source = gm.getComponent<eng::AudioSource>();
    for (const Case& c : cases) {
        // Without clearing, the plays would add up from row to row and the count of one would fail
        // at the second effect.
        f.world.system<eng::AudioSystem>().clearPlays();
        c.play(gm);
        ASSERT_EQ(f.plays().size(), 1u) << c.clip;
        EXPECT_EQ(f.plays().back().clip, c.clip);
        EXPECT_FLOAT_EQ(f.plays().back().position, c.position) << c.clip;
        EXPECT_FLOAT_EQ(f.plays().back().pitch, c.pitch) << c.clip;
        EXPECT_EQ(source->clip->name, c.clip) << "the one source now holds the new clip";
    }
}

}  // namespace
