// The start-up options through the real build list: mouse or touch play, a start level opened
// by the game manager's own level load, and level select when the content folder is damaged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "content/scenes.h"
#include "engine/core/log.h"
#include "game/flow/flow_world.h"
#include "game/tween/color_animations.h"
#include "game/ui/infor_panel.h"
#include "game/ui/level_btn.h"
#include "test_content.h"

namespace {

using flowtest::DataDir;
using flowtest::FlowWorld;
using sanshi::GameManager;

struct StartOptions : ::testing::Test {
    DataDir data;
    FlowWorld f{data};
};

TEST_F(StartOptions, TouchPlayLeavesMousePlayOff) {
    sanshi::StartOptions o = testcontent::options();
    o.touch = true;
    flowtest::StartGame(f, sanshi::buildList(o));
    ASSERT_TRUE(GameManager::instance);
    EXPECT_FALSE(GameManager::instance->PC);
}

// A start level costs energy and fades like a tap on its button; level 0 is level select. (The
// consent given as the tools give it; the player's answer is below.)
TEST(StartLevel, OpensThroughTheManagersLevelLoad) {
    struct Case {
        int level;
        int energySpent;
    } cases[] = {{3, 1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        DataDir own;
        FlowWorld w{own};
        sanshi::StartOptions o = testcontent::options();
        o.level = c.level;
        o.consentGiven = true;
        flowtest::StartGame(w, sanshi::buildList(o));
        ASSERT_TRUE(GameManager::instance);
        const int energy = GameManager::Energy;
        EXPECT_EQ(GameManager::CurLevel, c.level) << "set by LoadLevel on the first frame";
        EXPECT_EQ(w.world.activeSceneIndex(), 0) << "the fade plays first";
        auto* fade = w.world.findWithTag("FadePanel")->getComponent<sanshi::ImageAnimation>();
        EXPECT_TRUE(fade->isPlaying());
        w.settle();
        EXPECT_EQ(w.world.activeSceneIndex(), c.level + 1);
        EXPECT_EQ(GameManager::Energy, energy) << "spent before the fade, not again";
        EXPECT_EQ(GameManager::Energy, 5 - c.energySpent);
    }
}

// Past the end screen there is no scene: the fade would cover the start screen for good.
TEST_F(StartOptions, AStartLevelPastTheLastOpensLevelSelectWithTheReasonLogged) {
    eng::log::Capture logs;
    sanshi::StartOptions o = testcontent::options();
    o.level = 99;
    o.consentGiven = true;
    flowtest::StartGame(f, sanshi::buildList(o));
    f.settle();
    EXPECT_TRUE(logs.contains("there is no level 99", eng::log::Level::Error));
    EXPECT_EQ(f.world.activeSceneIndex(), 1);
    EXPECT_EQ(GameManager::CurLevel, 0);
}

TEST_F(StartOptions, ADamagedContentFolderOpensLevelSelectWithTheReasonLogged) {
    const auto dir = std::filesystem::temp_directory_path() / ("sanshi-no-levels-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::copy(testcontent::dir(), dir, std::filesystem::copy_options::recursive);
    std::filesystem::remove_all(dir / "levels");
    eng::log::Capture logs;
    sanshi::StartOptions o = testcontent::options();
    o.contentDir = dir.string();
    o.consentGiven = true;
    flowtest::StartGame(f, sanshi::buildList(o));
    f.settle();
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(logs.contains("content folder " + dir.string() + " is damaged", eng::log::Level::Error));
    EXPECT_EQ(f.world.activeSceneIndex(), 1);
    EXPECT_TRUE(f.world.findObjectsOfType<sanshi::LevelBtn>(true).empty());
    EXPECT_EQ(f.world.sceneCount(), 3u) << "start, level select and the end screen";
}

// The consent comes first: on a data folder where the privacy policy was never answered, a start
// level waits under the policy (no level, no energy spent, no video offered) and opens once the
// player agrees; where it was agreed before, or the start options say it was given, the level
// opens at once and the policy never shows.
TEST(StartLevel, WaitsForTheConsentUnlessItWasGiven) {
    struct Case {
        const char* name;
        int level;
        bool agreedBefore, givenAtStart;
    } cases[] = {
        {"level 3 on a fresh folder", 3, false, false},
        {"level select on a fresh folder", 0, false, false},
        {"level 3 where the player agreed before", 3, true, false},
        {"level 3 with the consent given", 3, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataDir own;
        if (c.agreedBefore) own.write("pl.b", "");
        FlowWorld w{own};
        sanshi::StartOptions o = testcontent::options();
        o.level = c.level;
        o.consentGiven = c.givenAtStart;
        flowtest::StartGame(w, sanshi::buildList(o));
        w.settle();
        w.settle();
        const bool waits = !c.agreedBefore && !c.givenAtStart;
        EXPECT_EQ(w.world.activeSceneIndex(), waits ? 0 : c.level + 1);
        EXPECT_EQ(GameManager::Energy, waits || c.level == 0 ? 5 : 4) << "a point only for a level that opened";
        if (!waits) {
            EXPECT_TRUE(own.exists("pl.b")) << "the consent is kept";
            continue;
        }
        eng::GameObject* policy = w.find("PolicyPanel");
        ASSERT_NE(policy, nullptr);
        EXPECT_TRUE(policy->activeInHierarchy()) << "the policy is up";
        EXPECT_FALSE(own.exists("pl.b"));
        w.tap(*w.find("Agree"));
        w.settle();
        EXPECT_EQ(w.world.activeSceneIndex(), c.level + 1) << "the level opens once agreed";
        EXPECT_EQ(GameManager::Energy, c.level == 0 ? 5 : 4);
    }
}

// With no energy left the start level would offer a video in its place: that offer too waits for
// the consent, and comes once the player has agreed.
TEST(StartLevel, NoVideoIsOfferedOverTheConsent) {
    DataDir data;
    data.write("data.er", std::string(flowtest::kBom) + "2024 3 7 9 0 0 0");
    FlowWorld w{data};
    sanshi::StartOptions o = testcontent::options();
    o.level = 3;
    flowtest::StartGame(w, sanshi::buildList(o));
    ASSERT_EQ(GameManager::Energy, 0);
    w.settle();
    EXPECT_TRUE(w.world.findObjectsOfType<sanshi::InforPanel>().empty()) << "no dialog over the consent";
    EXPECT_EQ(w.world.activeSceneIndex(), 0);
    w.tap(*w.find("Agree"));
    w.settle();
    const auto dialogs = w.world.findObjectsOfType<sanshi::InforPanel>();
    ASSERT_EQ(dialogs.size(), 1u) << "the offer, once agreed";
    EXPECT_EQ(dialogs[0]->msgText->text, "体力用完了\n观看广告获得10体力");
}

// The answer may come from another game on the same data folder (another tab): its agreement,
// once heard of, hides the policy here and opens the level that waited for it.
TEST(StartLevel, AnotherGamesAgreementOnTheFolderOpensTheWaitingLevel) {
    DataDir data;
    FlowWorld w{data};
    sanshi::StartOptions o = testcontent::options();
    o.level = 3;
    flowtest::StartGame(w, sanshi::buildList(o));
    w.settle();
    ASSERT_EQ(w.world.activeSceneIndex(), 0);
    ASSERT_TRUE(eng::files::changeObserver());
    data.write("pl.b", "");
    eng::files::changeObserver()(data.file("pl.b"));
    EXPECT_EQ(w.find("PolicyPanel"), nullptr) << "the policy goes";
    w.settle();
    EXPECT_EQ(w.world.activeSceneIndex(), 4) << "level 3 opens";
}

}  // namespace
