// The top view flattens the level onto the blocks' centre plane: what the character meets there
// (coins, the open gate, portals) it meets as in the oblique view, and what is solid there (trees,
// stones on their tiles) it cannot walk into, so the way back never puts it inside them.
#include <gtest/gtest.h>

#include <algorithm>

#include "content/level_loader.h"
#include "engine/core/log.h"
#include "tests/game/puzzle/puzzle_world.h"

namespace puzzletest {
namespace {

using leveltest::Flat;

TEST(TopView, TheCharacterCollectsACoinItWalksThrough) {
    PuzzleWorld w(Level(Row(0, 2) + ", " + Piece("coin", 2, 1, 0) + ", " + Piece("gate", 0, 1, 1)));
    w.Frames(2);
    w.bus.Watch(MsgKey::OpenGate);
    ASSERT_EQ(w.Registry().CoinCount(), 1);
    eng::GameObject& under = *w.At(2, 0, 0);
    w.View(MsgKey::ClickUp);
    w.WalkTo(under);
    EXPECT_LT(Flat(w.PlayerPos(), {6, 0, 0}), 0.5f);
    EXPECT_EQ(w.Registry().CoinCount(), 0);
    EXPECT_EQ(w.bus.Count("OpenGate"), 1);
}

TEST(TopView, TheCharacterWinsThroughTheOpenGate) {
    PuzzleWorld w(Level(Row(0, 2) + ", " + Piece("coin", 1, 1, 0) + ", " + Piece("gate", 2, 1, 0)));
    w.Frames(2);
    w.bus.Watch(MsgKey::Win);
    eng::GameObject& underCoin = *w.At(1, 0, 0);
    eng::GameObject& underGate = *w.At(2, 0, 0);
    w.View(MsgKey::ClickUp);
    w.WalkTo(underCoin);
    ASSERT_EQ(w.Registry().CoinCount(), 0);
    w.WalkTo(underGate);
    EXPECT_EQ(w.bus.Count("Win"), 1);
}

TEST(TopView, TheCharacterTravelsThroughAPortal) {
    PuzzleWorld w(Level(Row(0, 1) + ", " + Row(4, 5) + ", " + Piece("portal", 1, 1, 0, R"("id": "a", "link": "b")") +
                        ", " + Piece("portal", 4, 1, 0, R"("id": "b", "link": "a")")));
    w.Frames(2);
    eng::GameObject& entry = *w.At(1, 0, 0);
    eng::GameObject& exit = *w.At(4, 0, 0);
    w.View(MsgKey::ClickUp);
    w.WalkTo(entry);
    w.WaitWhile([&] { return w.bus.Count("Portaling:true") == 0; }, 2);
    w.WaitPassage();
    EXPECT_EQ(w.bus.Keys(), (std::vector<std::string>{"Portaling:true", "Portaling:false"}));
    EXPECT_LT(Flat(w.PlayerPos(), {12, 0, 0}), 0.01f);
    EXPECT_TRUE(w.Agent().enabled());
    EXPECT_EQ(w.Riding().Stander(), &exit.transform());
    // Back in the oblique view it stands on the linked portal's tile.
    w.View(MsgKey::ClickOrig);
    ExpectNear(w.PlayerPos(), {12, 1.5f, 0});
}

TEST(TopView, ATreeTileStaysOutOfReachAndTheReturnLeavesTheCharacterFreeToWalk) {
    eng::log::Capture logs;
    PuzzleWorld w(leveltest::ShippedLevelText(4));  // the tree stands on [2, 0, 0]
    w.Frames(2);
    w.View(MsgKey::ClickUp);
    w.WalkTo(w.Piece(2));
    w.View(MsgKey::ClickOrig);
    EXPECT_GT(Flat(w.PlayerPos(), w.Pos(3)), 1.5f) << "inside the tree";
    w.WalkTo(w.Piece(0));
    EXPECT_LT(Flat(w.PlayerPos(), w.Pos(0)), 0.5f);
    EXPECT_EQ(logs.count(eng::log::Level::Error), 0u) << (logs.entries.empty() ? "" : logs.entries.back().text);
}

TEST(TopView, AStonesTileStaysOutOfReachAndTheStoneCanStillBePushedAfterTheReturn) {
    eng::log::Capture logs;
    PuzzleWorld w(leveltest::ShippedLevelText(5));  // the stone stands on [1, 0, 1]; the character starts beside it
    w.Frames(2);
    w.View(MsgKey::ClickUp);
    w.WalkTo(w.Piece(4));
    w.View(MsgKey::ClickOrig);
    EXPECT_LT(Flat(w.PlayerPos(), {0, 0, 3}), 1.5f) << "no longer on its own tile";
    // The stone is the way out: it can still be pushed away.
    w.Push(w.Piece(7));
    EXPECT_EQ(w.bus.Keys(), (std::vector<std::string>{"PushStone:true", "PushStone:false"}));
    ExpectNear(w.Pos(7), {6, 3, 3});
    EXPECT_EQ(logs.count(eng::log::Level::Error), 0u) << (logs.entries.empty() ? "" : logs.entries.back().text);
}

// Level 5 as a player found it: the stone pushed once, then a look from above and back.
TEST(TopView, OnLevelFiveThePushedStoneComesBackOntoItsTileAndCanBePushedAgain) {
    eng::log::Capture logs;
    PuzzleWorld w(leveltest::ShippedLevelText(5));
    w.Frames(2);
    eng::GameObject& stone = w.Piece(7);
    w.Push(stone);
    ExpectNear(stone.transform().position(), {6, 3, 3});
    w.View(MsgKey::ClickUp);
    w.View(MsgKey::ClickOrig);
    ExpectNear(stone.transform().position(), {6, 3, 3});
    w.Push(stone);
    EXPECT_EQ(w.bus.Keys(),
              (std::vector<std::string>{"PushStone:true", "PushStone:false", "PushStone:true", "PushStone:false"}));
    EXPECT_NEAR(stone.transform().position().x, 9, 1e-3f) << "pushed on, out over the edge";
    EXPECT_EQ(logs.count(eng::log::Level::Error), 0u) << (logs.entries.empty() ? "" : logs.entries.back().text);
}

// From above, the tree's tile cannot be reached: the walk toward it stops at the tile's corner,
// which three other tiles share. Once the walk has ended nothing moves the character on, and the
// way back does not set it down inside the tree.
TEST(TopView, AWalkTowardTheTreesTileStopsForGoodAndTheReturnKeepsTheCharacterOutOfTheTree) {
    eng::log::Capture logs;
    PuzzleWorld w(leveltest::ShippedLevelText(5));
    w.Frames(2);
    w.Push(w.Piece(7));
    w.View(MsgKey::ClickUp);
    w.WalkTo(w.Piece(0));  // under the tree
    ASSERT_FALSE(w.Player().IsWalking());
    const Vec3 stopped = w.PlayerPos();
    float drift = 0;
    for (int i = 0; i < 120; ++i) {
        w.Frames(1);
        drift = std::max(drift, Flat(w.PlayerPos(), stopped));
    }
    EXPECT_EQ(drift, 0) << "moved after its walk had ended";
    w.View(MsgKey::ClickOrig);
    EXPECT_GT(Flat(w.PlayerPos(), w.Pos(6)), 1.5f) << "inside the tree";
    EXPECT_NEAR(w.PlayerPos().y, 1.5f, 1e-3f);
    w.Frames(2);
    EXPECT_TRUE(w.Agent().isOnNavMesh());
    w.WalkTo(w.Piece(3));
    EXPECT_LT(Flat(w.PlayerPos(), w.Pos(3)), 0.5f) << "a later tap is taken";
    EXPECT_EQ(logs.count(eng::log::Level::Error), 0u) << (logs.entries.empty() ? "" : logs.entries.back().text);
}

}  // namespace
}  // namespace puzzletest
