// The HUD names the level: "-第N关-" and, under it, the title from the level's file.
#include <gtest/gtest.h>

#include "content/level_loader.h"
#include "content/scenes.h"
#include "game/flow/flow_world.h"
#include "test_content.h"

namespace {

using flowtest::DataDir;
using flowtest::FlowWorld;
using sanshi::GameManager;

TEST(LevelTitle, EveryShippedLevelShowsItsFilesTitleUnderItsNumber) {
    DataDir data;
    FlowWorld f(data);
    flowtest::StartGame(f, sanshi::buildList(testcontent::options()));
    // Two scenes come before the levels and the end screen follows them, hence the 3. A list of 13
    // scenes holds 10 levels, and level 1 is scene 2.
    const int levels = static_cast<int>(f.world.sceneCount()) - 3;
    ASSERT_GE(levels, 1);
    for (int level = 1; level <= levels; ++level) {
        SCOPED_TRACE(level);
        // The file is read here separately from the game, so the expected title comes from the
        // content itself and not from what the HUD made of it.
        const sanshi::LevelLoad file = sanshi::loadLevelFile(sanshi::levelFilePath(testcontent::dir(), level));
        ASSERT_TRUE(file) << file.error;
        GameManager::Energy = 5;  // every level start costs a point
        GameManager::LoadLevel(level);
        f.settle();
        ASSERT_EQ(f.world.activeSceneIndex(), level + 1);
        eng::GameObject* number = f.find("LevelLabel");
        eng::GameObject* title = f.find("LevelTitle");
        ASSERT_NE(number, nullptr);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(number->getComponent<eng::Text>()->text, "-第" + std::to_string(level) + "关-");
        EXPECT_EQ(title->getComponent<eng::Text>()->text, file.level->title);
        EXPECT_FALSE(file.level->title.empty());
        eng::Canvas::layoutAll(f.world);
        const eng::Rect n = eng::rectTransformOf(*number).screenRect();
        const eng::Rect t = eng::rectTransformOf(*title).screenRect();
        // Screen y grows upwards, so the title's top must not rise above the number's bottom, give
        // or take one pixel. With the number's bottom at 900, a title top of 901 passes and 902
        // fails.
        EXPECT_LE(t.max().y, n.min.y + 1) << "under the number, not over it";
        EXPECT_NEAR(t.center().x, n.center().x, 1) << "centred with it";
    }
}

}  // namespace
