// Where the way back to the oblique view sets a riding object down: a stone with its centre a
// cell above its tile's centre (the character's feet go half as high), and never either of them
// into a cell that a block, a tree or a stone fills.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "tests/game/puzzle/puzzle_world.h"

namespace puzzletest {
namespace {

using leveltest::Flat;

// Whether the middle of the cell above the character's feet lies inside a block, tree or stone.
bool InsideSomethingSolid(PuzzleWorld& w) {
    const Vec3 middle = w.PlayerPos() + Vec3{0, 1.5f, 0};
    return !w.world.system<eng::Physics>().collidersAt(middle, eng::Layers::mask({"Block", "Tree", "Stone"})).empty();
}

// The top view's return once set a stone that had been pushed at the height of the character's
// feet, half inside its tile, where no push could reach it any more.
TEST(ReturnLanding, APushedStoneComesBackOntoItsTileFromTheTopViewAndCanBePushedAgain) {
    PuzzleWorld w(Level(Row(0, 3) + ", " + Piece("stone", 1, 1, 0)));
    w.Frames(2);
    eng::GameObject& stone = *w.At(1, 1, 0);
    w.Push(stone);
    ASSERT_EQ(w.bus.Count("PushStone:false"), 1);
    ExpectNear(stone.transform().position(), {6, 3, 0});
    w.View(MsgKey::ClickUp);
    w.View(MsgKey::ClickOrig);
    ExpectNear(stone.transform().position(), {6, 3, 0});
    w.Push(stone);
    EXPECT_EQ(w.bus.Count("PushStone:false"), 2);
    ExpectNear(stone.transform().position(), {9, 3, 0});
}

// Pushed in a side view's picture onto a tile that lies at another depth, the stone has nothing
// under it once its own depth comes back, and drops onto that tile: its centre a cell above it.
TEST(ReturnLanding, AStonePushedInASideViewOntoATileOfAnotherDepthLandsWithItsCentreACellAboveIt) {
    struct Case {
        const char* name;
        std::string pieces;
        std::string player;
        std::string_view view;
        Vec3 pushedTo;  // in the picture
        Vec3 landed;
    };
    const Case cases[] = {
        {"right view",
         Row(0, 0, 0, 0) + ", " + Row(0, 0, 0, 1) + ", " + Row(3, 3, 0, 2) + ", " + Piece("stone", 0, 1, 1),
         Cell(0, 1, 0),
         MsgKey::ClickRight,
         {50, 3, 6},
         {9, 3, 6}},
        {"forward view",
         Row(0, 1) + ", " + Row(2, 2, 0, 3) + ", " + Piece("stone", 1, 1, 0),
         Cell(0, 1, 0),
         MsgKey::ClickForward,
         {6, 3, -50},
         {6, 3, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PuzzleWorld w(Level(c.pieces, c.player));
        w.Frames(2);
        eng::GameObject& stone = *w.level.pieces.back();
        w.View(c.view);
        w.Push(stone);
        ASSERT_EQ(w.bus.Count("PushStone:false"), 1);
        ExpectNear(stone.transform().position(), c.pushedTo);
        w.View(MsgKey::ClickOrig);
        ExpectNear(stone.transform().position(), c.landed);
    }
}

// The character is put where it stands in the picture (as a walk that ended there leaves it,
// the top view's stander found as a stopping walk finds it); its stander's top, or the place
// the side view's depth brings it back to, is taken by something solid.
TEST(ReturnLanding, NoReturnSetsTheCharacterIntoACellABlockATreeOrAStoneFills) {
    struct Case {
        const char* name;
        std::string pieces;
        std::string player;
        std::string_view view;
        Vec3 seenAt;  // where it stands in the picture
        Vec3 landed;
    };
    const std::string square = Row(0, 1, 0, 0) + ", " + Row(0, 1, 0, 1);
    const Case cases[] = {
        // At the corner the feet touch four tiles; the ray finds the tree's, the first made.
        {"top view, a tree on the stander: onto the nearest free tile at the corner",
         square + ", " + Piece("tree", 0, 1, 0),
         Cell(1, 1, 1),
         MsgKey::ClickUp,
         {1.5f, 51.5f, 1.5f},
         {3, 1.5f, 3}},
        {"top view, a stone on the stander: onto the other tile at the edge",
         Row(0, 1) + ", " + Piece("stone", 0, 1, 0),
         Cell(1, 1, 0),
         MsgKey::ClickUp,
         {1.5f, 51.5f, 0},
         {3, 1.5f, 0}},
        {"top view, every tile at the corner taken: back where it stood",
         square + ", " + Row(3, 3) + ", " + Piece("tree", 0, 1, 0) + ", " + Piece("tree", 0, 1, 1) + ", " +
             Piece("tree", 1, 1, 1) + ", " + Piece("stone", 1, 1, 0),
         Cell(3, 1, 0),
         MsgKey::ClickUp,
         {1.5f, 51.5f, 1.5f},
         {9, 1.5f, 0}},
        {"right view, a tree where the depth comes back: onto the stander",
         Row(1, 1, 0, 1) + ", " + Row(1, 1, 0, 3) + ", " + Piece("tree", 1, 1, 3),
         Cell(1, 1, 1),
         MsgKey::ClickRight,
         {50, 1.5f, 9},
         {3, 1.5f, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PuzzleWorld w(Level(c.pieces, c.player));
        w.Frames(2);
        w.View(c.view);
        w.PlayerObject().transform().setPosition(c.seenAt);
        if (c.view == MsgKey::ClickUp) {
            w.Riding().FindStander();
            ASSERT_NE(w.Riding().Stander(), nullptr);
            ASSERT_EQ(w.Riding().Stander()->position().x, 0) << "the ray at the corner finds the first tile";
            ASSERT_EQ(w.Riding().Stander()->position().z, 0);
        }
        w.View(MsgKey::ClickOrig);
        EXPECT_FALSE(InsideSomethingSolid(w))
            << "at " << w.PlayerPos().x << ", " << w.PlayerPos().y << ", " << w.PlayerPos().z;
        ExpectNear(w.PlayerPos(), c.landed);
        w.Frames(2);
        EXPECT_TRUE(w.Agent().isOnNavMesh());
    }
}

}  // namespace
}  // namespace puzzletest
