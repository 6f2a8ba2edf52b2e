// One reset returns the process-wide state of the engine and the game to a fresh process's, so
// headless worlds made one after another in one process do not see each other.
#include "engine/app/process_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "content/scenes.h"
#include "engine/assets/assets.h"
#include "engine/render/debug_draw.h"
#include "engine/scene/world.h"
#include "engine/ui/graphics.h"
#include "game/core/message_manager.h"
#include "game/game/game_manager.h"
#include "game/game/process_state.h"
#include "game/world/camera_controller.h"
#include "game/world/level_manager.h"
#include "test_content.h"

namespace {

struct WideMetrics : eng::FontMetrics {
    float advance(char32_t, float fontSize) const override { return fontSize * 3; }
};

struct Leftover {
    const char* what;
    std::function<void()> leave;    // what an earlier run leaves behind
    std::function<bool()> isFresh;  // as in a process that never ran anything
};

TEST(ProcessState, OneResetClearsWhatEveryEarlierWorldLeftBehind) {
    eng::World earlier;
    const Leftover leftovers[] = {
        {"layer names", [] { eng::Layers::define(8, "Block"); },
         [] { return eng::Layers::nameToLayer("Block") == -1; }},
        {"registered assets", [] { eng::Assets::registerMaterial("Choose_mat", nullptr); },
         [] { return !eng::Assets::hasMaterial("Choose_mat"); }},
        {"picture folders", [] { eng::Assets::addPictureFolder("/nowhere"); },
         [] { return eng::Assets::pictureFolders().empty(); }},
        {"font metrics", [] { eng::setFontMetrics(std::make_shared<WideMetrics>()); },
         [] { return eng::fontMetrics().advance(U'字', 10) == 10; }},
        {"debug lines",
         [] {
             eng::debug::drawLine({0, 0, 0}, {0, 3, 0});
         },
         [] { return eng::debug::lines().empty(); }},
        {"the current world", [&] { earlier.makeCurrent(); }, [] { return eng::World::current() == nullptr; }},
        {"bus keys", [] { sanshi::MessageManager::BindAction(sanshi::MsgKey::Win, eng::Action<>([] {})); },
         [] { return !sanshi::MessageManager::Contains(sanshi::MsgKey::Win); }},
        {"the game manager's values", [] { sanshi::GameManager::CurLevel = sanshi::GameManager::LevelMax = 5; },
         [] { return sanshi::GameManager::CurLevel == 0 && sanshi::GameManager::LevelMax == 0; }},
        {"the current view", [] { sanshi::CameraController::cameralook = sanshi::CameraLook::Top; },
         [] { return sanshi::CameraController::cameralook == sanshi::CameraLook::Orig; }},
        {"the chosen block", [&] { sanshi::LevelManager::ChooseBlock = earlier.createObject("block"); },
         [] { return !sanshi::LevelManager::ChooseBlock; }},
    };
    for (const Leftover& l : leftovers) l.leave();
    for (const Leftover& l : leftovers) EXPECT_FALSE(l.isFresh()) << l.what << " was not left behind";
    sanshi::ResetProcessState();
    for (const Leftover& l : leftovers) EXPECT_TRUE(l.isFresh()) << l.what;
}

// A line drawn in the first frame of one world is not a line of the first frame of the next.
TEST(ProcessState, ANewWorldAfterTheEngineResetShowsNoDebugLinesOfTheOldOne) {
    {
        eng::World first;
        first.step(0.1f);
        eng::debug::drawLine({0, 0, 0}, {0, 3, 0});
        ASSERT_EQ(eng::debug::lines().size(), 1u);
    }
    eng::resetProcessState();
    eng::World second;
    second.step(0.1f);
    EXPECT_TRUE(eng::debug::lines().empty());
}

// The level scenes find the shipped hint pictures however often the registry was cleared, and
// the folder is listed once however often the list is made.
TEST(ProcessState, TheShippedPictureFolderComesBackWithTheNextBuildListAfterAReset) {
    sanshi::buildList(testcontent::options());
    sanshi::buildList(testcontent::options());
    EXPECT_EQ(eng::Assets::pictureFolders().size(), 1u);
    sanshi::ResetProcessState();
    EXPECT_FALSE(eng::Assets::hasTexture("Level 1/1"));
    sanshi::buildList(testcontent::options());
    EXPECT_TRUE(eng::Assets::hasTexture("Level 1/1"));
    EXPECT_EQ(eng::Assets::pictureFolders().size(), 1u);
}

}  // namespace
