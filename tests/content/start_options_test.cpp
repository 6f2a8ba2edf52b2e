// The start-up options through the real build list: mouse or touch play, a start level opened
// by the game manager's own level load, and level select when the content folder is damaged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "content/scenes.h"
#include "engine/core/log.h"
#include "game/flow/flow_world.h"
#include "game/tween/color_animations.h"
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

// A start level costs energy and fades like a tap on its button; level 0 is level select.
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
    flowtest::StartGame(f, sanshi::buildList(o));
    f.settle();
    std::filesystem::remove_all(dir);
    EXPECT_TRUE(logs.contains("content folder " + dir.string() + " is damaged", eng::log::Level::Error));
    EXPECT_EQ(f.world.activeSceneIndex(), 1);
    EXPECT_TRUE(f.world.findObjectsOfType<sanshi::LevelBtn>(true).empty());
    EXPECT_EQ(f.world.sceneCount(), 3u) << "start, level select and the end screen";
}

}  // namespace
