// A walk always ends: toward a tile the surface cannot reach it stops at the nearest point the
// character can stand on, and with long frames its last straight step lands on the target
// instead of swinging past it.

#include "content/level_loader.h"
#include "engine/core/log.h"
#include "game/world/level_world.h"

namespace {

using leveltest::Flat;
using leveltest::Level;
using leveltest::LevelWorld;
using leveltest::Vec3;

TEST(WalkEnd, AWalkTowardAnIslandOutOfReachStopsAtTheNearestPointAndTheNextTapIsTaken) {
    eng::log::Capture logs;
    LevelWorld w(leveltest::ShippedLevelText(4));  // the tiles [3, 0, 2] and [3, 0, 3] are an island of their own
    w.Frames(2);
    w.TapTop(w.Piece(8));
    ASSERT_TRUE(w.Player().IsWalking());
    w.Seconds(5);
    EXPECT_FALSE(w.Player().IsWalking());
    // The corner of the start island nearest the tapped tile, a body's radius inside its edges.
    EXPECT_LT(Flat(w.PlayerPos(), {4, 0, 4}), 1e-3f);
    w.WalkTo(w.Piece(0));
    EXPECT_FALSE(w.Player().IsWalking());
    EXPECT_LT(Flat(w.PlayerPos(), {0, 0, 0}), 0.5f);
    EXPECT_EQ(logs.count(eng::log::Level::Error), 0u);
}

TEST(WalkEnd, WithLongFramesTheLastStepLandsAndTheWalkEnds) {
    struct Case {
        float dt;
        int tiles;  // how far the target lies, in tiles
    };
    const std::string row = R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [1, 0, 0] },
        { "kind": "ground", "cell": [2, 0, 0] }, { "kind": "ground", "cell": [3, 0, 0] },
        { "kind": "ground", "cell": [4, 0, 0] }, { "kind": "ground", "cell": [5, 0, 0] })";
    for (const Case c :
         {Case{0.25f, 1}, Case{0.25f, 4}, Case{0.3f, 5}, Case{0.3f, 2}, Case{1 / 3.0f, 3}, Case{0.3334f, 1}}) {
        SCOPED_TRACE("dt " + std::to_string(c.dt) + ", " + std::to_string(c.tiles) + " tiles");
        LevelWorld w(Level(row));
        w.Frames(2);
        // Every frame long, the tap's own frames included.
        w.Input().tap(w.ScreenOf(w.Pos(static_cast<size_t>(c.tiles)) + Vec3{0, 1.5f, 0}));
        for (int i = 0; i < 60 && (i < 3 || w.Player().IsWalking()); ++i) w.world.step(c.dt);
        EXPECT_FALSE(w.Player().IsWalking());
        EXPECT_LT(Flat(w.PlayerPos(), w.Pos(static_cast<size_t>(c.tiles))), 0.5f);
    }
}

// Ending a walk stands the agent still without a request: standing off the surface (where the
// random play found characters flattened onto nothing), a request at the start of every turn was
// refused with a logged error.
TEST(WalkEnd, AViewTurnBegunWhileTheCharacterStandsOffTheSurfaceMakesNoRefusedRequest) {
    const std::string row = R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [1, 0, 0] })";
    LevelWorld w(Level(row));
    w.Frames(2);
    w.PlayerObject().transform().setPosition({30, 1.5f, 30});
    w.Registry().BuildNavMesh();
    ASSERT_TRUE(w.Agent().enabled());
    ASSERT_FALSE(w.Agent().isOnNavMesh());
    eng::log::Capture logs;
    w.View(sanshi::MsgKey::ClickRight);
    EXPECT_EQ(logs.count(eng::log::Level::Error), 0u) << (logs.entries.empty() ? "" : logs.entries.back().text);
}

}  // namespace
