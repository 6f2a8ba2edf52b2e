// Sand tiles through the real level: they crumble once the character has walked off them, leave
// the walkable set, and in a side view reveal the block the projection hid behind them.
#include "game/world/sand.h"

#include <gtest/gtest.h>

#include "engine/nav/nav.h"
#include "tests/game/puzzle/puzzle_world.h"

namespace puzzletest {
namespace {

bool Walkable(PuzzleWorld& w, Vec3 top) {
    return w.Registry().getComponent<eng::NavSurface>()->mesh().polyAt(top, 0.1f) >= 0;
}

TEST(Sand, CrumblesAfterTheCharacterWalksOffItAndIsNoLongerWalkable) {
    PuzzleWorld w(Level(Piece("ground", 0, 0, 0) + ", " + Piece("sand", 1, 0, 0) + ", " + Piece("ground", 2, 0, 0)));
    eng::Ref<eng::GameObject> sand = w.At(1, 0, 0);
    w.Frames(1);
    ASSERT_TRUE(Walkable(w, {3, 1.5f, 0}));
    w.WalkTo(*w.At(2, 0, 0));
    ASSERT_TRUE(sand);
    EXPECT_EQ(sand->layer(), 0);
    EXPECT_EQ(w.Plays("Sand"), 1);
    ExpectNear(sand->transform().position(), {3, 0, 0});  // no nudge in the oblique view
    EXPECT_FALSE(Walkable(w, {3, 1.5f, 0}));
    w.Seconds(sanshi::kCrumbleSeconds + 0.1f);
    EXPECT_FALSE(sand);
    // Walking back is no longer possible: the walk ends on the near tile.
    w.WalkTo(*w.At(0, 0, 0), 3);
    EXPECT_GT(w.PlayerPos().x, 4.0f);
}

TEST(Sand, InASideViewRevealsTheBlockItHidAndMovesOneUnitTowardTheViewer) {
    // In the right view the sand at x = 3 hides the tile at x = 0 in the same picture cell.
    PuzzleWorld w(Level(Piece("ground", 0, 0, 0) + ", " + Piece("sand", 1, 0, 0) + ", " + Piece("ground", 1, 0, 1),
                        Cell(1, 1, 0)));
    eng::GameObject& hidden = *w.At(0, 0, 0);
    eng::Ref<eng::GameObject> sand = w.At(1, 0, 0);
    eng::GameObject& next = *w.At(1, 0, 1);
    w.View(MsgKey::ClickRight);
    ASSERT_FALSE(hidden.activeSelf());
    w.WalkTo(next);
    ASSERT_TRUE(sand);
    EXPECT_TRUE(hidden.activeSelf());
    ExpectNear(hidden.transform().position(), {50, 0, 0});
    ExpectNear(sand->transform().position(), {51, 0, 0});
    EXPECT_TRUE(Walkable(w, {50, 1.5f, 0}));  // the revealed tile takes its place
    w.Seconds(sanshi::kCrumbleSeconds + 0.1f);
    EXPECT_FALSE(sand);
    w.View(MsgKey::ClickOrig);
    ExpectNear(hidden.transform().position(), {0, 0, 0});
}

TEST(Sand, StaysWhileTheCameraTurnsOrTheCharacterIsDisplacedAndCrumblesOnlyOnce) {
    const std::pair<const char*, void (*)(PuzzleWorld&)> guards[] = {
        {"camera turning", [](PuzzleWorld& w) { w.Registry().cameraMoving = true; }},
        {"character displaced", [](PuzzleWorld& w) { w.Riding().IsOverlap = true; }},
    };
    for (const auto& [name, set] : guards) {
        SCOPED_TRACE(name);
        PuzzleWorld w(Level(Piece("sand", 0, 0, 0) + ", " + Piece("ground", 1, 0, 0)));
        set(w);
        w.WalkTo(*w.At(1, 0, 0));
        w.Seconds(1.5f);
        eng::GameObject* sand = w.At(0, 0, 0);
        ASSERT_NE(sand, nullptr);
        EXPECT_EQ(sand->layer(), sanshi::kBlockLayer);
        EXPECT_EQ(w.Plays("Sand"), 0);
    }
    {
        SCOPED_TRACE("leaving twice");
        PuzzleWorld w(Level(Piece("sand", 0, 0, 0) + ", " + Piece("ground", 1, 0, 0)));
        sanshi::Sand& sand = *w.At(0, 0, 0)->getComponent<sanshi::Sand>();
        w.WalkTo(*w.At(1, 0, 0));
        sand.Disappear();
        EXPECT_EQ(w.Plays("Sand"), 1);
    }
}

}  // namespace
}  // namespace puzzletest
