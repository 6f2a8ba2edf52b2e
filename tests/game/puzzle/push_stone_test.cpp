// Stone pushing through the real level: taps on stones, the walk to the stone's side, the push,
// obstacles, falls, refusals, and the long-frame and view-request guards.
#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "tests/game/puzzle/puzzle_world.h"

namespace puzzletest {
namespace {

// A 5 x 5 floor around the origin with a stone in the middle.
std::string Floor() {
    std::string s;
    for (int z = -2; z <= 2; ++z) s += (s.empty() ? "" : ", ") + Row(-2, 2, 0, z);
    return s;
}

std::string FloorWithStone(const std::string& more = "") {
    return Floor() + ", " + Piece("stone", 0, 1, 0) + more;
}

const std::vector<std::string> kPushRuns = {"PushStone:true", "PushStone:false"};

struct AxisCase {
    const char* name;
    std::string start;  // the character's cell
    Vec3 stoneEnd;      // the stone's centre after the push
};

TEST(StonePush, MovesTheStoneOneBlockAwayFromTheSideTheCharacterTakes) {
    const AxisCase cases[] = {
        {"from -x", Cell(-1, 1, 0), {3, 3, 0}},
        {"from +x", Cell(1, 1, 0), {-3, 3, 0}},
        {"from -z", Cell(0, 1, -1), {0, 3, 3}},
        {"from +z", Cell(0, 1, 1), {0, 3, -3}},
        {"from two cells away", Cell(-2, 1, 0), {3, 3, 0}},
        // Diagonal at equal distance: x before z, +x before -x.
        {"diagonal +x +z takes +x", Cell(1, 1, 1), {-3, 3, 0}},
        {"diagonal -x +z takes -x", Cell(-1, 1, 1), {3, 3, 0}},
        {"diagonal -x -z takes -x", Cell(-1, 1, -1), {3, 3, 0}},
        {"diagonal +x -z takes +x", Cell(1, 1, -1), {-3, 3, 0}},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.name);
        PuzzleWorld w(Level(FloorWithStone(), c.start));
        eng::GameObject& stone = *w.At(0, 1, 0);
        w.Push(stone);
        EXPECT_FALSE(w.Player().IsPushing());
        ExpectNear(stone.transform().position(), c.stoneEnd);
        // The character ends in the cell the stone left, on its floor.
        ExpectNear(w.PlayerPos(), {0, 1.5f, 0}, 0.01f);
        EXPECT_EQ(w.bus.Keys(), kPushRuns);
        EXPECT_TRUE(w.Agent().enabled());
        EXPECT_TRUE(w.ViewButtonsEnabled());
        EXPECT_EQ(w.Plays("Push"), 1);
    }
}

TEST(PushStone, WearsTheHighlightWhileChosenUnlessTheCameraTurns) {
    PuzzleWorld w(Level(FloorWithStone(), Cell(-1, 1, 0)));
    eng::GameObject& stone = *w.At(0, 1, 0);
    auto* render = stone.transform().child(0)->gameObject().getComponent<eng::Renderer>();
    const eng::MaterialPtr own = render->sharedMaterial();
    const eng::MaterialPtr highlight = eng::Assets::loadMaterial("Choose_mat");
    ASSERT_NE(own, highlight);
    w.Input().movePointer(w.ScreenOf(stone.transform().position()));
    w.Frames(2);
    EXPECT_EQ(render->sharedMaterial(), highlight);
    w.Registry().cameraMoving = true;
    w.Frames(1);
    EXPECT_EQ(render->sharedMaterial(), own);
    w.Registry().cameraMoving = false;
    w.Input().movePointer(w.ScreenOf(w.At(-2, 0, -2)->transform().position()));
    w.Frames(2);
    EXPECT_EQ(render->sharedMaterial(), own);
}

TEST(StonePush, GreysTheViewButtonsOnlyWhileTheStoneMoves) {
    PuzzleWorld w(Level(FloorWithStone(), Cell(-2, 1, 0)));
    eng::GameObject& stone = *w.At(0, 1, 0);
    w.Input().tap(w.ScreenOf(stone.transform().position()));
    w.Frames(3);
    EXPECT_TRUE(w.Player().IsPushing());
    EXPECT_TRUE(w.ViewButtonsEnabled());  // still walking to the stone's side
    w.WaitWhile([&] { return w.bus.Count("PushStone:true") == 0; }, 3);
    w.Frames(1);
    EXPECT_FALSE(w.ViewButtonsEnabled());
    EXPECT_FALSE(w.Agent().enabled());
    w.WaitWhile([&] { return w.Player().IsPushing(); }, 4);
    EXPECT_TRUE(w.ViewButtonsEnabled());
}

TEST(StonePush, AnythingSolidInTheNextCellKeepsTheStoneWhereItIs) {
    const std::pair<const char*, std::string> obstacles[] = {
        {"block", Piece("ground", 1, 1, 0)},
        {"stone", Piece("stone", 1, 1, 0)},
        {"tree", Piece("tree", 1, 1, 0)},
    };
    for (const auto& [name, obstacle] : obstacles) {
        SCOPED_TRACE(name);
        PuzzleWorld w(Level(FloorWithStone(", " + obstacle), Cell(-1, 1, 0)));
        eng::GameObject& stone = *w.At(0, 1, 0);
        w.Push(stone);
        ExpectNear(stone.transform().position(), {0, 3, 0});
        ExpectNear(w.PlayerPos(), {-3, 1.5f, 0}, 0.05f);
        EXPECT_EQ(w.bus.Keys(), kPushRuns);
        EXPECT_FALSE(w.Player().IsPushing());
        EXPECT_TRUE(w.Agent().enabled());
    }
}

TEST(StonePush, AStonePushedOverAnEdgeFallsOntoTheBlockBelowAndStays) {
    // An upper floor at height 1 ending above a lower tile.
    PuzzleWorld w(
        Level(Row(-1, 0, 1) + ", " + Piece("ground", 1, 0, 0) + ", " + Piece("stone", 0, 2, 0), Cell(-1, 2, 0)));
    eng::GameObject& stone = *w.At(0, 2, 0);
    w.Push(stone);
    bool seenFalling = false;
    for (int i = 0; i < 180; ++i) {
        w.Frames(1);
        seenFalling = seenFalling || w.Player().stoneFalling;
    }
    EXPECT_TRUE(seenFalling);
    EXPECT_FALSE(w.Player().stoneFalling);
    ASSERT_TRUE(stone.alive());
    ExpectNear(stone.transform().position(), {3, 3, 0}, 0.01f);
    EXPECT_FALSE(stone.getComponent<eng::Rigidbody>()->useGravity);
    EXPECT_EQ(stone.getComponent<sanshi::CanMoveBlock>()->Stander(), &w.At(1, 0, 0)->transform());
}

TEST(StonePush, AStonePushedOutOverTheVoidIsRemovedASecondLaterAndNoLongerCountsAsFalling) {
    PuzzleWorld w(Level(Row(-1, 0, 1) + ", " + Piece("stone", 0, 2, 0), Cell(-1, 2, 0)));
    eng::Ref<eng::GameObject> stone = w.At(0, 2, 0);
    w.Push(*stone);
    w.Seconds(0.8f);
    ASSERT_TRUE(stone);
    EXPECT_TRUE(w.Player().stoneFalling);
    EXPECT_LT(stone->transform().position().y, 6.0f);
    w.Seconds(0.4f);
    EXPECT_FALSE(stone);
    // The fall check dies with the stone; the flag must not outlive it.
    EXPECT_FALSE(w.Player().stoneFalling);
}

TEST(StonePush, IsRefusedOffTheFloorLevelWhileDisplacedAndWhileAnotherPushIsRecorded) {
    {
        SCOPED_TRACE("a stone one block higher than the character's floor");
        PuzzleWorld w(Level(Row(0, 1) + ", " + Piece("ground", 1, 1, 0) + ", " + Piece("stone", 1, 2, 0)));
        eng::GameObject& stone = *w.At(1, 2, 0);
        w.Push(stone);
        EXPECT_FALSE(w.Player().IsPushing());
        EXPECT_TRUE(w.bus.Keys().empty());
        ExpectNear(stone.transform().position(), {3, 6, 0});
    }
    {
        SCOPED_TRACE("the character displaced in a projection");
        PuzzleWorld w(Level(FloorWithStone(), Cell(-1, 1, 0)));
        w.Riding().IsOverlap = true;
        eng::GameObject& stone = *w.At(0, 1, 0);
        w.Push(stone);
        EXPECT_TRUE(w.bus.Keys().empty());
        ExpectNear(stone.transform().position(), {0, 3, 0});
    }
    {
        SCOPED_TRACE("a push still walking toward its stone");
        PuzzleWorld w(Level(Floor() + ", " + Piece("stone", 1, 1, 0) + ", " + Piece("stone", 0, 1, 2), Cell(-2, 1, 0)));
        eng::GameObject& first = *w.At(1, 1, 0);
        eng::GameObject& second = *w.At(0, 1, 2);
        w.Input().tap(w.ScreenOf(first.transform().position()));
        w.Frames(3);
        ASSERT_TRUE(w.Player().IsPushing());
        w.Push(second);
        ExpectNear(second.transform().position(), {0, 3, 6});
        ExpectNear(first.transform().position(), {6, 3, 0});
        EXPECT_EQ(w.bus.Keys(), kPushRuns);
    }
}

// While path finding is off for a portal passage a stone tapped starts nothing: its walk to the
// stone's side would be refused (with a logged error each frame), and a push from where the
// character stands would move it in the middle of its passage.
TEST(StonePush, IsRefusedDuringAPortalPassage) {
    eng::log::Capture logs;
    PuzzleWorld w(Level(Row(0, 2) + ", " + Row(5, 6) + ", " + Row(0, 1, 0, 1) + ", " + Piece("stone", 1, 1, 1) + ", " +
                        Piece("portal", 2, 1, 0, R"("id": "a", "link": "b")") + ", " +
                        Piece("portal", 5, 1, 0, R"("id": "b", "link": "a")")));
    w.Frames(2);
    eng::GameObject& stone = *w.At(1, 1, 1);
    w.TapTop(*w.At(2, 0, 0));
    w.WaitWhile([&] { return w.bus.Count("Portaling:true") == 0; }, 3);
    ASSERT_EQ(w.bus.Count("Portaling:true"), 1);
    w.Input().tap(w.ScreenOf(stone.transform().position()));
    w.Frames(3);
    EXPECT_FALSE(w.Player().IsPushing());
    EXPECT_FALSE(w.Player().IsWalking());
    w.WaitPassage();
    w.Seconds(1);
    EXPECT_EQ(w.bus.Keys(), (std::vector<std::string>{"Portaling:true", "Portaling:false"}));
    ExpectNear(w.PlayerPos(), {15, 1.5f, 0}, 0.01f);
    ExpectNear(stone.transform().position(), {3, 3, 3});
    EXPECT_EQ(logs.count(eng::log::Level::Error), 0u) << (logs.entries.empty() ? "" : logs.entries.back().text);
}

TEST(StonePush, ATapOnAnotherBlockAbandonsAPushStillWalkingToItsStone) {
    PuzzleWorld w(Level(FloorWithStone(), Cell(-2, 1, 0)));
    eng::GameObject& stone = *w.At(0, 1, 0);
    w.Input().tap(w.ScreenOf(stone.transform().position()));
    w.Frames(3);
    ASSERT_TRUE(w.Player().IsPushing());
    w.WalkTo(*w.At(-2, 0, 2));
    w.Seconds(2);
    EXPECT_FALSE(w.Player().IsPushing());
    EXPECT_TRUE(w.bus.Keys().empty());
    ExpectNear(stone.transform().position(), {0, 3, 0});
}

// Frames as long as the engine allows (a third of a second) carry the stone 0.67 units each:
// the last one is clamped so the stone still lands on its cell and the push ends.
TEST(StonePush, EndsOnItsCellEvenWhenSteppedWithLongFrames) {
    PuzzleWorld w(Level(FloorWithStone(), Cell(-1, 1, 0)));
    eng::GameObject& stone = *w.At(0, 1, 0);
    w.Input().tap(w.ScreenOf(stone.transform().position()));
    w.WaitWhile([&] { return w.bus.Count("PushStone:true") == 0; }, 3);
    ASSERT_EQ(w.bus.Count("PushStone:true"), 1);
    for (int i = 0; i < 12 && w.Player().IsPushing(); ++i) w.world.step(eng::Time::kMaxDelta);
    EXPECT_FALSE(w.Player().IsPushing());
    EXPECT_EQ(w.bus.Keys(), kPushRuns);
    ExpectNear(stone.transform().position(), {3, 3, 0});
    ExpectNear(w.PlayerPos(), {0, 1.5f, 0}, 0.01f);
}

// A view turn ends the walk toward the stone; the push must not then run during the turn.
TEST(StonePush, AViewRequestAbandonsAPushThatHasNotStartedMovingItsStone) {
    PuzzleWorld w(Level(FloorWithStone(), Cell(-2, 1, 0)));
    eng::GameObject& stone = *w.At(0, 1, 0);
    w.Input().tap(w.ScreenOf(stone.transform().position()));
    w.Frames(3);
    ASSERT_TRUE(w.Player().IsPushing());
    w.View(MsgKey::ClickRight);
    EXPECT_FALSE(w.Player().IsPushing());
    EXPECT_TRUE(w.bus.Keys().empty());
    EXPECT_TRUE(w.Hud().button_ori->enabled());
    w.View(MsgKey::ClickOrig);
    ExpectNear(stone.transform().position(), {0, 3, 0});
    // Pushing works again afterwards.
    w.Push(stone);
    EXPECT_EQ(w.bus.Keys(), kPushRuns);
    EXPECT_NE(stone.transform().position().x, 0.0f);
}

// The side of the first stone lies over the gap between the islands: the walk there stops at the
// island's edge, and with it the push, which must not stay recorded and refuse the next one.
TEST(StonePush, APushWhoseSideCannotBeReachedEndsWithItsWalkAndLeavesTheNextPushFree) {
    std::string island;
    for (int z = 0; z <= 3; ++z) island += Row(0, 1, 0, z) + ", ";
    PuzzleWorld w(
        Level(island + Piece("ground", 3, 0, 0) + ", " + Piece("stone", 3, 1, 0) + ", " + Piece("stone", 0, 1, 2)));
    eng::GameObject& across = *w.At(3, 1, 0);
    eng::GameObject& near = *w.At(0, 1, 2);
    w.Push(across);
    EXPECT_FALSE(w.Player().IsPushing());
    EXPECT_FALSE(w.Player().IsWalking());
    EXPECT_TRUE(w.bus.Keys().empty());
    ExpectNear(across.transform().position(), {9, 3, 0});
    EXPECT_LT(leveltest::Flat(w.PlayerPos(), {4, 0, 0}), 1e-3f);
    w.Push(near);
    EXPECT_EQ(w.bus.Keys(), kPushRuns);
    ExpectNear(near.transform().position(), {0, 3, 9});
}

}  // namespace
}  // namespace puzzletest
