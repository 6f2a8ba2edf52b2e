// A whole small level played through taps: the portal's tile lies a cell apart from the start's
// row, the stone pushed into the garage raises the bridge to it, and the portal leads to the
// island with the coin and the gate.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "tests/game/puzzle/puzzle_world.h"

namespace puzzletest {
namespace {

std::string StoneAndPortalLevel() {
    return Row(0, 1) + ", " + Piece("garage", 2, 0, 0, R"("mechanism": "bridge")") + ", " +
           Piece("mechanism", 1, 0, 1, R"("id": "bridge")") + ", " + Piece("stone", 1, 1, 0) + ", " +
           Piece("ground", 1, 0, 2) + ", " + Piece("portal", 1, 1, 2, R"("id": "a", "link": "b")") + ", " +
           Row(5, 7, 2, 5) + ", " + Piece("portal", 5, 3, 5, R"("id": "b", "link": "a")") + ", " +
           Piece("coin", 6, 3, 5) + ", " + Piece("gate", 7, 3, 5);
}

TEST(PuzzleLevel, IsWonByPushingTheStoneIntoTheGarageAndTakingThePortal) {
    PuzzleWorld w(Level(StoneAndPortalLevel()));
    w.bus.Watch(MsgKey::OpenGate);
    w.bus.Watch(MsgKey::Win);
    eng::GameObject& portalTile = *w.At(1, 0, 2);

    // No bridge yet: the portal cannot be reached.
    w.WalkTo(portalTile, 4);
    EXPECT_GT(leveltest::Flat(w.PlayerPos(), {3, 0, 6}), 1.0f);
    EXPECT_EQ(w.bus.Count("Portaling:true"), 0);

    // Pushed from its -x side the stone rolls into the garage and the bridge appears.
    eng::GameObject& stone = *w.At(1, 1, 0);
    w.Push(stone);
    ExpectNear(stone.transform().position(), {6, 3, 0});
    EXPECT_TRUE(w.At(1, 0, 1)->getComponent<eng::BoxCollider>()->enabled());

    w.WalkTo(portalTile);
    w.WaitPassage();
    ASSERT_EQ(w.bus.Count("Portaling:false"), 1);
    EXPECT_LT(leveltest::Flat(w.PlayerPos(), {15, 0, 15}), 0.01f);

    w.WalkTo(*w.At(6, 2, 5));
    EXPECT_EQ(w.bus.Count("OpenGate"), 1);
    w.WalkTo(*w.At(7, 2, 5));
    w.Frames(2);
    EXPECT_EQ(w.bus.Count("Win"), 1);
    EXPECT_EQ(w.bus.Keys(), (std::vector<std::string>{"PushStone:true", "PushStone:false", "Portaling:true",
                                                      "Portaling:false", "OpenGate", "Win"}));
}

}  // namespace
}  // namespace puzzletest
