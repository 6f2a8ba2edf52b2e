// The order a view change relies on, checked where it is made: every block binds the view's keys
// before any riding object does, so the blocks flatten first.
#include <gtest/gtest.h>

#include "content/basic_pieces.h"
#include "game/world/can_move_block.h"
#include "game/world/level_world.h"

namespace {

using leveltest::Level;
using leveltest::LevelWorld;

const std::string kPieces = R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [1, 0, 0] },
                               { "kind": "stone", "cell": [1, 1, 0] })";

// A block made after the riders have started: the character and the stone would flatten before it.
[[maybe_unused]] void AddBlockLate(LevelWorld& w) {  // only where checks are compiled in
    sanshi::Piece late;
    late.cell = {-1, 0, 0};
    sanshi::buildGround(w.world, late, w.level.registry->transform());
}

TEST(ViewOrderCheck, ABlockMadeWithTheLevelPassesAndOneMadeAfterTheRidersStartedFails) {
#ifdef NDEBUG
    GTEST_SKIP() << "checks are compiled out of this build";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    {
        LevelWorld w(Level(kPieces));
        // Before the first frame no rider has started: a block may still join.
        AddBlockLate(w);
        w.Frames(2);
        for (const sanshi::CanMoveBlock* rider : w.world.findObjectsOfType<sanshi::CanMoveBlock>()) {
            EXPECT_TRUE(rider->started());
        }
    }
    EXPECT_DEATH(
        {
            LevelWorld w(Level(kPieces));
            w.Frames(2);
            AddBlockLate(w);
        },
        "check failed: blocks bind the view keys before any riding object does");
#endif
}

}  // namespace
