// Energy on a data folder another game shares (a second desktop game, another tab of the web
// site): a record that game stored is merged with this game's own spends and gains, never simply
// overwritten; a damaged record is named once and written again at once.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "engine/core/log.h"
#include "game/flow/flow_world.h"
#include "game/game/save_file.h"
#include "game/game/save_notice.h"
#include "game/ui/infor_panel.h"

namespace {

using flowtest::DataDir;
using flowtest::FlowWorld;
using flowtest::kBom;
using flowtest::MarkerScenes;
using flowtest::StartGame;
using sanshi::GameManager;

std::string Record(int energy, const char* time = "2024 3 7 9 0 0") {
    return std::string(kBom) + time + " " + std::to_string(energy);
}

// The other game writes its record behind this one's back (no word of it reaches this game).
TEST(SharedEnergy, ALevelStartSpendsFromWhatTheOtherGameStoredAndKeepsItsGain) {
    struct Case {
        const char* what;
        int other;     // the energy the other game stored after this one's first level start
        int expected;  // this game's energy, and the record, after its second level start
    } cases[] = {
        {"a video's ten watched there", 14, 13},
        {"a point spent there", 3, 2},
        {"a reward above the cap", 30, 29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataDir data;
        FlowWorld f(data);
        StartGame(f, MarkerScenes(3, /*useEnergy=*/true));
        GameManager::LoadLevel(1);
        f.settle();
        ASSERT_EQ(data.read("data.er"), Record(4));
        data.write("data.er", Record(c.other));
        GameManager::LoadLevel(1);
        f.settle();
        EXPECT_EQ(GameManager::Energy, c.expected);
        EXPECT_EQ(data.read("data.er"), Record(c.expected));
    }
}

TEST(SharedEnergy, AVideoWatchedHereIsAddedToWhatTheOtherGameLeft) {
    DataDir data;
    data.write("data.er", Record(0));
    FlowWorld f(data);
    StartGame(f, MarkerScenes(3, true));
    ASSERT_EQ(GameManager::Energy, 0);
    data.write("data.er", Record(10));  // the other game watched a video
    GameManager::Energy += 10;          // and this one too, as the offer's reward adds it
    GameManager::RecordEnergyTime();
    EXPECT_EQ(GameManager::Energy, 20);
    EXPECT_EQ(data.read("data.er"), Record(20));
}

// The gate reads what is stored first: the last point spent by the other game is not spent twice.
TEST(SharedEnergy, TheLastPointSpentByTheOtherGameOffersAVideoInstead) {
    DataDir data;
    data.write("data.er", Record(1));
    FlowWorld f(data);
    StartGame(f, MarkerScenes(3, true));
    ASSERT_EQ(GameManager::Energy, 1);
    data.write("data.er", Record(0));
    GameManager::LoadLevel(1);
    f.settle();
    EXPECT_EQ(GameManager::Energy, 0);
    EXPECT_EQ(f.world.activeSceneIndex(), 0) << "no level was loaded";
    EXPECT_EQ(f.world.findObjectsOfType<sanshi::InforPanel>().size(), 1u) << "the video is offered";
    EXPECT_EQ(data.read("data.er"), Record(0));
}

// Two games on one folder, each in its own process: one gain and a run of level starts each,
// saving at the same moments under the folder's lock. The record ends on what both did.
[[noreturn]] void GainThenSpend(const DataDir& data, int spends) {
    eng::log::setEcho(false);
    int faults = 0;
    {
        eng::log::Capture log;
        FlowWorld f(data);
        StartGame(f, MarkerScenes(1, true));
        GameManager::Energy += 10;
        GameManager::RecordEnergyTime();
        for (int i = 0; i < spends; ++i) {
            --GameManager::Energy;  // as the gate spends a point
            GameManager::RecordEnergyTime();
        }
        if (log.contains("could not be written", eng::log::Level::Warning)) ++faults;
    }
    ::_exit(faults);
}

// Alone, the first game would end on 12 and the second on 3: the record that ends on anything
// but what both did together shows a save that overwrote the other game's.
TEST(SharedEnergy, TwoGamesSavingAtOnceEndOnEveryGainAndEverySpendOfBoth) {
    constexpr int kSpends[2] = {3, 12};
    for (int round = 0; round < 5; ++round) {
        DataDir data;
        data.write("data.er", Record(5));
        pid_t games[2];
        for (int i = 0; i < 2; ++i) {
            games[i] = ::fork();
            ASSERT_GE(games[i], 0);
            if (games[i] == 0) GainThenSpend(data, kSpends[i]);
        }
        for (pid_t game : games) {
            int status = 0;
            ASSERT_EQ(::waitpid(game, &status, 0), game);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << "a save failed";
        }
        EXPECT_EQ(data.read("data.er"), Record(5 + 2 * 10 - kSpends[0] - kSpends[1])) << "round " << round;
    }
}

TEST(DamagedEnergy, IsNamedOnceAndWrittenAgainAtStartWithWhatTheGameHolds) {
    struct Case {
        const char* what;
        std::string bytes;  // empty with `unloaded`: the platform could not load the record
        bool unloaded;
    } cases[] = {
        {"not a record", std::string(kBom) + "banana", false},
        {"cut short", std::string(kBom) + "2024 3 7 9 0", false},
        {"an energy no play reaches", Record(36), false},
        {"a stored record the platform skipped", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataDir data;
        if (!c.unloaded) data.write("data.er", c.bytes);
        {
            eng::log::Capture log;
            FlowWorld f(data);
            if (c.unloaded) eng::files::unloadedFiles() = {data.file("data.er")};
            StartGame(f, MarkerScenes(2, true));
            EXPECT_TRUE(log.contains(data.file("data.er") + "\" is damaged", eng::log::Level::Warning));
            EXPECT_EQ(GameManager::Energy, 5);
            EXPECT_EQ(data.read("data.er"), Record(5)) << "written again at once";
        }
        eng::log::Capture log;
        FlowWorld f(data);
        StartGame(f, MarkerScenes(2, true));
        EXPECT_FALSE(log.contains("data.er", eng::log::Level::Warning)) << "the next start reads it";
        EXPECT_EQ(GameManager::Energy, 5);
    }
}

TEST(PrivateWindow, IsToldOnceThatProgressEndsWithTheWindow) {
    DataDir data;
    FlowWorld f(data);
    StartGame(f, MarkerScenes(2, true));
    auto* notice = f.world.findObjectOfType<sanshi::SaveNotice>();
    ASSERT_NE(notice, nullptr);
    ASSERT_TRUE(eng::files::ephemeralObserver()) << "the game listens for a storage that ends with the window";
    EXPECT_EQ(notice->Showing(), "");
    eng::files::ephemeralObserver()();
    EXPECT_EQ(notice->Showing(), sanshi::SaveNotice::kEndsWithWindow);
}

}  // namespace
