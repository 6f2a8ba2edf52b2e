// Energy: the gate in front of level starts, the energy file, the regain at start-up, the
// display's countdown and the video offer.
#include "engine/core/log.h"
#include "game/flow/flow_world.h"
#include "game/game/energy_panel.h"
#include "game/game/save_file.h"
#include "game/ui/infor_panel.h"

namespace {

using flowtest::DataDir;
using flowtest::FlowWorld;
using flowtest::kBom;
using flowtest::kMorning;
using flowtest::MarkerScenes;
using flowtest::StartGame;
using sanshi::GameManager;

// The dialogs on screen, oldest first.
std::vector<sanshi::InforPanel*> Dialogs(FlowWorld& f) {
    return f.world.findObjectsOfType<sanshi::InforPanel>();
}
std::string Message(sanshi::InforPanel* p) {
    return p->msgText->text;
}
// The tap goes to the centre of the button and runs two frames, press and release, so the click
// has been handled on return. Settle first when a dialog has just opened, so that its tween no
// longer moves the button.
void Press(FlowWorld& f, eng::Ref<eng::Button> b) {
    f.tap(b->gameObject());
}

TEST(Energy, FirstStartHasFiveAndNoFileAndALevelStartSpendsAndRecordsOne) {
    DataDir data;
    FlowWorld f(data);
    StartGame(f, MarkerScenes(3, /*useEnergy=*/true));
    EXPECT_EQ(GameManager::Energy, 5);
    EXPECT_FALSE(data.exists("data.er"));
    // The point is spent and the file written within the call, before any frame performs the load.
    // The record is the time in six numbers followed by the energy left.
    GameManager::LoadLevel(1);
    EXPECT_EQ(GameManager::Energy, 4);
    EXPECT_EQ(data.read("data.er"), std::string(kBom) + "2024 3 7 9 0 0 4");
    GameManager::LoadLevel(0);
    EXPECT_EQ(GameManager::Energy, 4) << "level select is free";
}

// A video's ten points outlive a restart a moment later, or days later: the cap limits only
// what the time gives back.
TEST(Energy, RestartRegainsOnePointPerTenMinutesUpToFiveAndKeepsARewardAboveIt) {
    struct Case {
        int stored;
        std::int64_t later;
        int expected;
    } cases[] = {{2, 25 * 60, 4},     {0, 3 * 3600, 5},    {0, 2 * 86400, 5}, {10, 1, 10},   {10, 60, 10},
                 {10, 2 * 86400, 10}, {3, 9 * 60 + 59, 3}, {10, 0, 10},       {2, -3600, 2}, {10, -60, 10}};
    for (const Case& c : cases) {
        DataDir data;
        data.write("data.er", std::string(kBom) + "2024 3 7 9 0 0 " + std::to_string(c.stored));
        FlowWorld f(data, kMorning.addSeconds(c.later));
        StartGame(f, MarkerScenes(2, true));
        EXPECT_EQ(GameManager::Energy, c.expected) << c.stored << " then " << c.later << " s";
    }
}

TEST(Energy, DamagedFileIsReportedGivesFiveAndIsReplacedAtTheNextRecord) {
    // Among these are a record with its last number missing, one with a letter for the energy and
    // one with a date that doesn't exist, 30 February.
    for (const char* text : {"", "2024 3 7 9 0 0", "2024 3 7 9 0 0 x", "2024 2 30 9 0 0 3", "banana"}) {
        DataDir data;
        data.write("data.er", text);
        // Must exist before StartGame, whose first frame reads the file and logs the warning.
        eng::log::Capture log;
        FlowWorld f(data);
        StartGame(f, MarkerScenes(3, true));
        EXPECT_EQ(GameManager::Energy, 5) << text;
        EXPECT_TRUE(log.contains(data.file("data.er"), eng::log::Level::Warning)) << text;
        // Starting a level spends one of the five given in place of the damaged value, so the new
        // record ends in 4.
        GameManager::LoadLevel(1);
        EXPECT_EQ(data.read("data.er"), std::string(kBom) + "2024 3 7 9 0 0 4") << text;
    }
}

// A stored energy no play can reach, or a time stamp far ahead of the clock, would lock the
// player out (no level, or no regain, for years): such a file counts as damaged. A clock set
// back by less than a day still regains nothing and keeps the stored value.
TEST(Energy, ImplausibleValuesAndStampsFarAheadAreDamagedAndGiveFive) {
    // The pairs sit on either side of each limit: 35 is accepted and 36 is not, a stamp exactly
    // one day ahead is accepted and one second more is not. The last record would be valid but for
    // the padding that takes it over the size limit.
    struct Case {
        std::string record;
        int expected;
        bool damaged;
    } cases[] = {
        {"2024 3 7 9 0 0 -2147483648", 5, true},
        {"2024 3 7 9 0 0 -1", 5, true},
        {"2024 3 7 9 0 0 36", 5, true},
        {"9999 12 31 23 59 59 0", 5, true},
        {"2024 3 8 9 0 1 0", 5, true},  // a day and a second ahead
        {"2024 3 7 9 0 0 0", 0, false},
        {"2024 3 7 9 0 0 35", 35, false},  // the most several rewards in a row can leave
        {"2024 3 8 9 0 0 1", 1, false},    // a day ahead: a clock set back regains nothing
        {"2024 3 7 9 0 0 2" + std::string(sanshi::save::kMaxSaveBytes, ' '), 5, true},
    };
    for (const Case& c : cases) {
        // Shortened because the padded record would fill the test output.
        SCOPED_TRACE(c.record.substr(0, 30));
        DataDir data;
        data.write("data.er", std::string(kBom) + c.record);
        eng::log::Capture log;
        FlowWorld f(data);
        StartGame(f, MarkerScenes(3, true));
        EXPECT_EQ(GameManager::Energy, c.expected);
        EXPECT_EQ(log.contains(data.file("data.er") + "\" is damaged", eng::log::Level::Warning), c.damaged);
        // An accepted record can hold 0, with which no level would start, so the replacement is
        // checked for damaged files alone.
        if (!c.damaged) continue;
        GameManager::LoadLevel(1);
        EXPECT_EQ(data.read("data.er"), std::string(kBom) + "2024 3 7 9 0 0 4") << "replaced at the next record";
    }
}

TEST(Energy, WithoutEnergyInUseLevelsAreFreeAndNothingIsReadOrWritten) {
    DataDir data;
    data.write("data.er", std::string(kBom) + "2024 3 7 9 0 0 0");
    FlowWorld f(data);
    StartGame(f, MarkerScenes(3, /*useEnergy=*/false));
    // The file says 0, so a 5 here shows that it was not read.
    EXPECT_EQ(GameManager::Energy, 5);
    GameManager::LoadLevel(1);
    f.settle();
    // Scene 0 is the start and scene 1 level select, so level n is scene n + 1.
    EXPECT_EQ(f.world.activeSceneIndex(), 2);
    EXPECT_EQ(GameManager::Energy, 5);
    EXPECT_EQ(data.read("data.er"), std::string(kBom) + "2024 3 7 9 0 0 0");
}

TEST(EnergyGate, NoEnergyOffersAVideoInsteadOfLoadingAndBackGoesToLevelSelect) {
    DataDir data;
    data.write("data.er", std::string(kBom) + "2024 3 7 9 0 0 0");
    FlowWorld f(data);
    StartGame(f, MarkerScenes(4, true));
    sanshi::MessageManager::BindAction("SomeKey", eng::Action<>([] {}));
    GameManager::LoadLevel(2);
    EXPECT_EQ(GameManager::CurLevel, 0) << "no load started";
    EXPECT_TRUE(sanshi::MessageManager::Contains("SomeKey")) << "the bus is not cleared";
    auto dialogs = Dialogs(f);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(Message(dialogs[0]), "体力用完了\n观看广告获得10体力") << "why, then the offer";
    f.settle();
    EXPECT_EQ(f.world.activeSceneIndex(), 0);
    Press(f, dialogs[0]->button2);  // 算了
    f.settle();
    EXPECT_EQ(f.world.activeSceneIndex(), 1);
    EXPECT_EQ(GameManager::Energy, 0);

    GameManager::LoadLevel(0);
    EXPECT_TRUE(Dialogs(f).empty()) << "level select never asks for energy";
}

// The player chose the level by its button: once the video is watched, that level opens.
TEST(EnergyGate, AWatchedVideoFromLevelSelectGivesTenAndOpensTheChosenLevel) {
    for (int chosen : {1, 2}) {
        DataDir data;
        data.write("data.er", std::string(kBom) + "2024 3 7 9 0 0 0");
        FlowWorld f(data);
        StartGame(f, MarkerScenes(4, true));
        GameManager::LoadLevel(0);
        f.settle();
        GameManager::LoadLevel(chosen);
        auto dialogs = Dialogs(f);
        ASSERT_EQ(dialogs.size(), 1u);
        f.settle();
        Press(f, dialogs[0]->button1);  // 好的
        ASSERT_TRUE(f.ads->showing());
        EXPECT_EQ(f.world.activeSceneIndex(), 1) << "nothing opens before the video ends";
        f.ads->finish(eng::ShowResult::Finished);
        f.settle();
        EXPECT_EQ(f.world.activeSceneIndex(), chosen + 1) << "level " << chosen;
        EXPECT_EQ(GameManager::Energy, 9) << "ten given, one spent on the chosen level";
        EXPECT_EQ(data.read("data.er"), std::string(kBom) + "2024 3 7 9 0 0 9");
        EXPECT_TRUE(Dialogs(f).empty());
    }
}

TEST(EnergyGate, SkippedVideoGivesNothing) {
    DataDir data;
    data.write("data.er", std::string(kBom) + "2024 3 7 9 0 0 0");
    FlowWorld f(data);
    StartGame(f, MarkerScenes(4, true));
    GameManager::LoadLevel(2);
    f.settle();
    Press(f, Dialogs(f)[0]->button1);
    // The outcome alone differs from a watched video: the dialog closes in both cases, but no
    // points are added.
    f.ads->finish(eng::ShowResult::Skipped);
    f.settle();
    EXPECT_EQ(GameManager::Energy, 0);
    EXPECT_TRUE(Dialogs(f).empty());
}

// Inside a level the reward either restarts the level (the offer came from restarting the
// highest unlocked level) or asks where to go next.
TEST(EnergyGate, RewardInsideALevelRestartsTheNewestLevelOrAsksWhereToGo) {
    // The choice depends on whether the current level is the highest unlocked one. With 3 of 3 the
    // level restarts; with 2 of 5, or 3 of 4, a later level is already open, so the player is
    // asked.
    struct Case {
        int levelMax, curLevel;
        bool restarts;
    } cases[] = {{3, 3, true}, {5, 2, false}, {4, 3, false}};
    for (const Case& c : cases) {
        DataDir data;
        data.write("data.da", std::string(kBom) + std::to_string(c.levelMax));
        // One point is just enough to enter the level, so the restart below finds 0 and brings up
        // the offer.
        data.write("data.er", std::string(kBom) + "2024 3 7 9 0 0 1");
        FlowWorld f(data);
        StartGame(f, MarkerScenes(7, true));
        GameManager::LoadLevel(c.curLevel);
        f.settle();
        ASSERT_EQ(GameManager::Energy, 0);
        GameManager::LoadLevel(c.curLevel);  // restart with nothing left
        f.settle();
        Press(f, Dialogs(f).at(0)->button1);
        f.ads->finish(eng::ShowResult::Finished);
        // One frame is enough for the reward, and in the restart case also for the new start's
        // cost: 0 + 10 - 1 = 9, before the scene has changed.
        f.frames(1);
        if (c.restarts) {
            EXPECT_EQ(GameManager::Energy, 9) << c.levelMax << "/" << c.curLevel;
            f.settle();
            EXPECT_EQ(f.world.activeSceneIndex(), c.curLevel + 1);
            continue;
        }
        // All ten points are still there, because nothing is spent until the player picks a level.
        EXPECT_EQ(GameManager::Energy, 10);
        f.settle();
        auto dialogs = Dialogs(f);
        ASSERT_EQ(dialogs.size(), 1u);
        EXPECT_EQ(Message(dialogs[0]), "恭喜获得10点体力");
        Press(f, dialogs[0]->button1);  // 下一关
        f.settle();
        // The next level is curLevel + 1 and scenes are one ahead of levels, hence + 2. Entering
        // it costs the usual point.
        EXPECT_EQ(f.world.activeSceneIndex(), c.curLevel + 2);
        EXPECT_EQ(GameManager::Energy, 9);
    }
}

// 下一关 with no energy left opens the offer where the win dialog was: the second tap of a double
// tap lands on 好的 and must not start the video.
TEST(EnergyGate, ADoubleTapOnNextLevelDoesNotAcceptTheOfferItOpens) {
    DataDir data;
    data.write("data.er", std::string(kBom) + "2024 3 7 9 0 0 1");
    FlowWorld f(data);
    StartGame(f, flowtest::HudScenes(3, true));
    GameManager::LoadLevel(1);
    f.settle();
    ASSERT_EQ(GameManager::Energy, 0);
    sanshi::MessageManager::Run(sanshi::MsgKey::Win);
    f.seconds(1.6f);
    f.settle();
    auto dialogs = Dialogs(f);
    ASSERT_EQ(dialogs.size(), 1u);
    ASSERT_EQ(Message(dialogs[0]), "胜利");
    eng::Canvas::layoutAll(f.world);
    const eng::Vec2 next = eng::rectTransformOf(dialogs[0]->button1->gameObject()).screenRect().center();
    f.input().tap(next);  // 下一关
    f.frames(2);
    ASSERT_EQ(Dialogs(f).size(), 2u) << "the offer opened over the closing win dialog";
    f.seconds(0.2f);      // a double tap's pause: the offer has grown to its size
    f.input().tap(next);  // the double tap's second half, where 好的 now is
    f.frames(2);
    EXPECT_TRUE(f.ads->shown.empty()) << "no video from a tap meant for 下一关";
    f.settle();
    dialogs = Dialogs(f);
    ASSERT_EQ(dialogs.size(), 1u) << "the offer waits for a deliberate answer";
    EXPECT_EQ(Message(dialogs[0]), "体力用完了\n观看广告获得10体力");
    Press(f, dialogs[0]->button1);
    EXPECT_TRUE(f.ads->showing()) << "a later tap takes it";
}

// The display of the level-select screen.
std::vector<eng::SceneBuilder> DisplayScenes(bool useEnergy) {
    // Scene 0 keeps the manager, which holds the energy and the useEnergy switch; just the
    // level-select scene is replaced by one with the display.
    auto scenes = MarkerScenes(2, useEnergy);
    scenes[1] = [](eng::World& w) {
        eng::GameObject* canvas = sanshi::screens::MainCanvas(w);
        eng::Image* plate = sanshi::screens::Panel(*canvas, "EnergyPanel", {1, 1}, {0, 0}, {300, 100}, {1, 1, 1, 1});
        auto* panel = plate->gameObject().addComponent<sanshi::EnergyPanel>();
        panel->energyText = sanshi::screens::Label(plate->gameObject(), "Value", "", 40);
        sanshi::screens::FadePanel(w);
    };
    return scenes;
}

TEST(EnergyPanel, ShowsTheEnergyAndGivesAPointBackEveryTenMinutesOnScreenUpToFive) {
    DataDir data;
    data.write("data.er", std::string(kBom) + "2024 3 7 9 0 0 3");
    FlowWorld f(data);
    StartGame(f, DisplayScenes(true));
    GameManager::LoadLevel(0);
    f.settle();
    auto* panel = f.world.findObjectOfType<sanshi::EnergyPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->energyText->text, "3/5");
    // This moves the wall clock, not the frame time, and the frames after it let the panel notice.
    // The total goes from 9:59, still 3, to 10:01, which gives the fourth point.
    f.world.app().advanceClock(9 * 60 + 59);
    f.frames(2);
    EXPECT_EQ(panel->energyText->text, "3/5");
    f.world.app().advanceClock(2);
    f.frames(2);
    EXPECT_EQ(panel->energyText->text, "4/5");
    f.world.app().advanceClock(10 * 60 + 1);
    f.frames(2);
    EXPECT_EQ(panel->energyText->text, "5/5");
    // At the cap the countdown stops, so the hour added next must change nothing.
    EXPECT_FALSE(panel->CountdownRunning());
    f.world.app().advanceClock(3600);
    f.frames(2);
    EXPECT_EQ(panel->energyText->text, "5/5");
    // The file keeps the old value with its old stamp, from which the next start works out the
    // regain.
    EXPECT_EQ(data.read("data.er"), std::string(kBom) + "2024 3 7 9 0 0 3") << "on-screen regain is not written";
}

TEST(EnergyPanel, AboveTheCapShowsTheValueAndStartsNoCountdown) {
    DataDir data;
    FlowWorld f(data);
    StartGame(f, DisplayScenes(true));
    GameManager::Energy = 10;
    GameManager::LoadLevel(0);
    f.settle();
    auto* panel = f.world.findObjectOfType<sanshi::EnergyPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->energyText->text, "10") << "the number alone above the cap";
    EXPECT_FALSE(panel->CountdownRunning());
}

TEST(EnergyPanel, TheNumberReadsAgainstTheCapOnlyUpToIt) {
    struct Case {
        int energy;
        const char* shown;
    };
    for (Case c : {Case{0, "0/5"}, Case{4, "4/5"}, Case{5, "5/5"}, Case{6, "6"}, Case{15, "15"}})
        EXPECT_EQ(sanshi::EnergyPanel::EnergyLine(c.energy), c.shown) << c.energy;
}

// Below the cap a line under the number counts down to the next point; at the cap it is empty.
TEST(EnergyPanel, BelowTheCapShowsTheTimeUntilTheNextPoint) {
    DataDir data;
    data.write("data.er", std::string(kBom) + "2024 3 7 9 0 0 4");
    FlowWorld f(data);
    auto scenes = DisplayScenes(true);
    scenes[1] = [](eng::World& w) {
        eng::GameObject* canvas = sanshi::screens::MainCanvas(w);
        eng::Image* plate = sanshi::screens::Panel(*canvas, "EnergyPanel", {1, 1}, {0, 0}, {300, 100}, {1, 1, 1, 1});
        auto* panel = plate->gameObject().addComponent<sanshi::EnergyPanel>();
        panel->energyText = sanshi::screens::Label(plate->gameObject(), "Value", "", 40);
        panel->timeText = sanshi::screens::Label(plate->gameObject(), "NextPoint", "", 30);
        sanshi::screens::FadePanel(w);
    };
    StartGame(f, scenes);
    GameManager::LoadLevel(0);
    f.settle();
    auto* panel = f.world.findObjectOfType<sanshi::EnergyPanel>();
    ASSERT_NE(panel, nullptr);
    struct Step {
        int advance;  // seconds of the clock
        const char* energy;
        const char* next;
    };
    const Step steps[] = {
        {0, "4/5", "10:00后体力+1"}, {1, "4/5", "9:59后体力+1"}, {9 * 60 + 50, "4/5", "0:09后体力+1"}, {10, "5/5", ""}};
    for (const Step& s : steps) {
        f.world.app().advanceClock(s.advance);
        f.frames(2);
        EXPECT_EQ(panel->energyText->text, s.energy) << "after " << s.advance << " s more";
        EXPECT_EQ(panel->timeText->text, s.next) << "after " << s.advance << " s more";
    }
    EXPECT_EQ(sanshi::EnergyPanel::NextPointLine(-3), "0:00后体力+1") << "a clock set back shows no negative time";
}

// The level's HUD shows the energy as it is after the level's cost, and gives nothing back.
TEST(EnergyPanel, TheHudShowsTheEnergyInALevelAndNeverCountsDown) {
    for (bool useEnergy : {true, false}) {
        DataDir data;
        data.write("data.er", std::string(kBom) + "2024 3 7 9 0 0 3");
        FlowWorld f(data);
        StartGame(f, flowtest::HudScenes(1, useEnergy));
        GameManager::LoadLevel(1);
        f.settle();
        auto* panel = f.world.findObjectOfType<sanshi::EnergyPanel>();
        if (!useEnergy) {
            EXPECT_EQ(panel, nullptr) << "no energy shown when levels are free";
            continue;
        }
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->energyText->text, "2/5");
        f.world.app().advanceClock(25 * 60);
        f.frames(2);
        EXPECT_EQ(panel->energyText->text, "2/5");
        EXPECT_FALSE(panel->CountdownRunning());
        GameManager::Energy = 12;  // a reward taken in another tab
        f.frames(1);
        EXPECT_EQ(panel->energyText->text, "12");
    }
}

TEST(EnergyPanel, HidesItselfWhenEnergyIsNotInUse) {
    DataDir data;
    FlowWorld f(data);
    StartGame(f, DisplayScenes(false));
    GameManager::LoadLevel(0);
    f.settle();
    EXPECT_EQ(f.world.findObjectOfType<sanshi::EnergyPanel>(), nullptr);
    // The panel is made inactive rather than destroyed, so a search that includes inactive objects
    // still finds it.
    EXPECT_NE(f.world.findObjectOfType<sanshi::EnergyPanel>(/*includeInactive=*/true), nullptr);
}

}  // namespace
