// The camera's turn: what runs at the request, during the second of turning and at completion,
// and what a second request does to a turn in progress.
#include "engine/core/log.h"
#include "game/world/level_world.h"

namespace {

using leveltest::Level;
using leveltest::LevelWorld;
using leveltest::Vec3;
using sanshi::CameraController;
using sanshi::CameraLook;
using sanshi::MessageManager;
using sanshi::MsgKey;

const std::string kRow = R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [1, 0, 0] })";

void WatchTurnKeys(LevelWorld& w) {
    for (auto k :
         {MsgKey::MoveToRight, MsgKey::MoveToForward, MsgKey::MoveToUp, MsgKey::MoveToOrig, MsgKey::MoveableMoveToOrig})
        w.bus.Watch(k);
    w.bus.WatchBool(MsgKey::NavmeshEnable);
}

float AngleToView(LevelWorld& w, CameraLook look) {
    return eng::angle(w.level.pivot->transform().rotation(), eng::Quat::euler(CameraController::ViewAngles(look)));
}

TEST(CameraTurn, AnAxisViewTurnsForOneSecondThenProjectsRebuildsAndFreesTheCharacter) {
    LevelWorld w(Level(kRow));
    w.Frames(2);
    WatchTurnKeys(w);
    const double t0 = w.world.time().time;
    const auto builds = w.level.registry->getComponent<eng::NavSurface>()->buildCount();
    MessageManager::Run(MsgKey::ClickRight);
    // Inside the request's own run: the character is stopped and the level marked as turning.
    EXPECT_EQ(w.bus.Keys(), std::vector<std::string>{"NavmeshEnable:false"});
    EXPECT_FALSE(w.Agent().enabled());
    EXPECT_TRUE(w.Registry().cameraMoving);
    w.Frames(1);
    const float afterOne = AngleToView(w, CameraLook::Right);
    EXPECT_GT(afterOne, 0.5f);
    w.Frames(30);
    EXPECT_LT(AngleToView(w, CameraLook::Right), afterOne);
    EXPECT_GT(AngleToView(w, CameraLook::Right), 0.01f);  // not there yet: only the snap gets there
    EXPECT_EQ(CameraController::cameralook, CameraLook::Orig);
    EXPECT_TRUE(w.Registry().cameraMoving);
    // Up to the last frame before one second has passed, nothing more runs.
    while (w.world.time().time + leveltest::kDt < t0 + 1.0 - 1e-6) w.Frames(1);
    EXPECT_EQ(w.bus.runs.size(), 1u);
    w.Frames(1);
    ASSERT_EQ(w.bus.Keys(), (std::vector<std::string>{"NavmeshEnable:false", "MoveToRight", "NavmeshEnable:true"}));
    EXPECT_GE(w.bus.runs[1].time, t0 + 1.0 - 1e-6);
    EXPECT_EQ(CameraController::cameralook, CameraLook::Right);
    EXPECT_EQ(w.level.pivot->transform().rotation(), eng::Quat::euler({0, -90, 0}));
    EXPECT_FALSE(w.Registry().cameraMoving);
    EXPECT_TRUE(w.Agent().enabled());
    EXPECT_EQ(w.level.registry->getComponent<eng::NavSurface>()->buildCount(), builds + 1);
}

TEST(CameraTurn, ASecondRequestWithinTheSecondCancelsEverythingOfTheFirstTurn) {
    LevelWorld w(Level(kRow));
    w.Frames(2);
    WatchTurnKeys(w);
    MessageManager::Run(MsgKey::ClickRight);
    w.Seconds(0.5f);
    MessageManager::Run(MsgKey::ClickForward);
    EXPECT_TRUE(w.Registry().cameraMoving);
    w.Seconds(0.7f);  // past the first turn's second: nothing of it runs
    EXPECT_EQ(w.bus.Keys(), (std::vector<std::string>{"NavmeshEnable:false", "NavmeshEnable:false"}));
    EXPECT_EQ(CameraController::cameralook, CameraLook::Orig);
    EXPECT_TRUE(w.Registry().cameraMoving);
    w.Seconds(0.4f);
    EXPECT_EQ(w.bus.Keys(), (std::vector<std::string>{"NavmeshEnable:false", "NavmeshEnable:false", "MoveToForward",
                                                      "NavmeshEnable:true"}));
    EXPECT_EQ(CameraController::cameralook, CameraLook::Forward);
    EXPECT_FALSE(w.Registry().cameraMoving);
    EXPECT_EQ(w.Pos(0).z, -50);
}

TEST(CameraTurn, TwoRequestsInOneFrameRunTheStopTwiceAndCompleteOnlyTheSecond) {
    LevelWorld w(Level(kRow));
    w.Frames(2);
    WatchTurnKeys(w);
    MessageManager::Run(MsgKey::ClickUp);
    MessageManager::Run(MsgKey::ClickRight);
    w.Seconds(1.1f);
    EXPECT_EQ(w.bus.Keys(), (std::vector<std::string>{"NavmeshEnable:false", "NavmeshEnable:false", "MoveToRight",
                                                      "NavmeshEnable:true"}));
    EXPECT_EQ(CameraController::cameralook, CameraLook::Right);
}

TEST(CameraTurn, TheReturnRestoresBlocksAtOnceAndRidingObjectsATenthOfASecondLater) {
    LevelWorld w(Level(kRow));
    w.Frames(2);
    w.View(MsgKey::ClickRight);
    ASSERT_EQ(w.PlayerPos().x, 50);
    WatchTurnKeys(w);
    const eng::Quat atRequest = w.level.pivot->transform().rotation();
    const double t0 = w.world.time().time;
    MessageManager::Run(MsgKey::ClickOrig);
    EXPECT_EQ(w.bus.Keys(), (std::vector<std::string>{"NavmeshEnable:false", "MoveToOrig"}));
    EXPECT_EQ(w.Pos(0), (Vec3{0, 0, 0}));  // blocks are back...
    EXPECT_EQ(w.PlayerPos().x, 50);        // ...the character still where the projection put it
    w.Seconds(0.05f);
    EXPECT_EQ(w.level.pivot->transform().rotation(), atRequest);  // the pivot holds still
    EXPECT_EQ(w.PlayerPos().x, 50);
    w.Seconds(0.07f);
    ASSERT_EQ(w.bus.Keys().size(), 3u);
    EXPECT_EQ(w.bus.Keys()[2], "MoveableMoveToOrig");
    EXPECT_GE(w.bus.runs[2].time, t0 + 0.1 - 1e-6);
    EXPECT_EQ(w.PlayerPos(), (Vec3{0, 1.5f, 0}));
    EXPECT_NE(w.level.pivot->transform().rotation(), atRequest);
    EXPECT_EQ(CameraController::cameralook, CameraLook::Right);  // the view being left
    w.Seconds(1);
    EXPECT_EQ(w.bus.Keys(), (std::vector<std::string>{"NavmeshEnable:false", "MoveToOrig", "MoveableMoveToOrig",
                                                      "NavmeshEnable:true"}));
    EXPECT_EQ(CameraController::cameralook, CameraLook::Orig);
    EXPECT_EQ(w.level.pivot->transform().rotation(), eng::Quat::euler({50, -55, 0}));
}

TEST(CameraTurn, AnObliqueRequestInTheObliqueViewRunsTheWholeSequence) {
    LevelWorld w(Level(kRow));
    w.Frames(2);
    WatchTurnKeys(w);
    w.View(MsgKey::ClickOrig);
    EXPECT_EQ(w.bus.Keys(), (std::vector<std::string>{"NavmeshEnable:false", "MoveToOrig", "MoveableMoveToOrig",
                                                      "NavmeshEnable:true"}));
    EXPECT_EQ(w.PlayerPos(), (Vec3{0, 1.5f, 0}));
    EXPECT_FALSE(w.Riding().IsOverlap);
}

TEST(CameraTurn, EachNewCameraStartsInTheObliqueView) {
    LevelWorld w(Level(kRow));
    w.Frames(2);
    w.View(MsgKey::ClickUp);
    ASSERT_EQ(CameraController::cameralook, CameraLook::Top);  // left over for the next level
    sanshi::LevelLoad next = sanshi::parseLevel(Level(kRow), "next.json");
    ASSERT_TRUE(next);
    sanshi::buildLevel(w.world, *next.level, {.hud = false});
    EXPECT_EQ(CameraController::cameralook, CameraLook::Orig);
}

// The HUD offers the axis views again as soon as the return is asked for: a turn requested
// before the riding objects came back must not strand the character where the last projection
// put it, off the blocks that are already home.
TEST(CameraTurn, ATurnRequestedBeforeTheRidingObjectsCameBackBringsThemBackFirst) {
    for (auto [from, next] :
         {std::pair{MsgKey::ClickRight, MsgKey::ClickUp}, std::pair{MsgKey::ClickUp, MsgKey::ClickRight},
          std::pair{MsgKey::ClickForward, MsgKey::ClickForward}}) {
        SCOPED_TRACE(std::string(from) + " then " + std::string(next));
        eng::log::Capture logs;
        LevelWorld w(Level(kRow));
        w.Frames(2);
        w.View(from);
        MessageManager::Run(MsgKey::ClickOrig);
        w.Frames(2);
        WatchTurnKeys(w);
        w.View(next);
        EXPECT_EQ(w.bus.Count("MoveableMoveToOrig"), 1);
        EXPECT_TRUE(w.Agent().isOnNavMesh());
        w.View(MsgKey::ClickOrig);
        EXPECT_EQ(w.PlayerPos(), (Vec3{0, 1.5f, 0}));
        w.WalkTo(w.Piece(1));
        EXPECT_LT(leveltest::Flat(w.PlayerPos(), w.Pos(1)), 0.5f);
        EXPECT_EQ(logs.count(eng::log::Level::Error), 0u);
    }
}

}  // namespace
