// Blocks, trees and props flattening onto the plane of each axis view and coming back, driven
// through the bus keys the HUD runs and the camera's real turn.
#include "game/world/block_base.h"
#include "game/world/level_world.h"

namespace {

using leveltest::Level;
using leveltest::LevelWorld;
using leveltest::Vec3;
using sanshi::MsgKey;

// Tests lay out pieces, request a view and, once the camera's turn is over, check where pieces
// landed and whether they are still on. A view replaces one coordinate and keeps the other two:
// right sets x to 50 and looks from +x, forward sets z to -50 and looks from -z, top sets y to 50
// and looks from above. Other pieces on the same line of sight then decide whether a piece is
// switched off or shifted along that line, by rules that differ for blocks, trees and props. The
// original view puts pieces back.
TEST(BlockProjection, ARowOfThreeKeepsOnlyTheBlockNearestTheViewerWhateverTheOrder) {
    const char* orders[] = {
        R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [1, 0, 0] }, { "kind": "ground", "cell": [2, 0, 0] })",
        R"({ "kind": "ground", "cell": [2, 0, 0] }, { "kind": "ground", "cell": [1, 0, 0] }, { "kind": "ground", "cell": [0, 0, 0] })",
    };
    for (const char* pieces : orders) {
        SCOPED_TRACE(pieces);
        LevelWorld w(Level(pieces));
        w.Frames(2);
        w.View(MsgKey::ClickRight);
        for (size_t i = 0; i < 3; ++i) {
            // After flattening, the three share one position, and the index means a different
            // block in each order: piece 0 is from x = 0 in the first and from x = 6 in the
            // second. OrigPos still tells them apart.
            const float from = w.Piece(i).getComponent<sanshi::BlockBase>()->OrigPos.x;
            EXPECT_EQ(w.Pos(i), (Vec3{50, 0, 0})) << "block from x = " << from;
            EXPECT_EQ(w.Piece(i).activeSelf(), from == 6) << "block from x = " << from;
        }
    }
}

TEST(BlockProjection, ABlockWithATreeOnItsViewersSideLandsOneCellBehindThePlane) {
    // The tree at (6, 3, 9), a block at (0, 3, 9) in its row.
    LevelWorld w(Level(R"({ "kind": "tree", "cell": [2, 1, 3] }, { "kind": "ground", "cell": [0, 1, 3] },
                          { "kind": "ground", "cell": [0, 0, 0] })"));
    w.Frames(2);
    w.View(MsgKey::ClickRight);
    EXPECT_EQ(w.Pos(0), (Vec3{50, 3, 9}));
    EXPECT_TRUE(w.Piece(0).activeSelf());
    // The viewer is at +x, so behind the plane means a smaller x: 50 - 3 = 47. The tree at x = 6
    // is nearer the viewer than this block at x = 0.
    EXPECT_EQ(w.Pos(1), (Vec3{47, 3, 9}));
    EXPECT_TRUE(w.Piece(1).activeSelf());  // no block on its viewer's side
    EXPECT_EQ(w.Pos(2), (Vec3{50, 0, 0}));
}

TEST(BlockProjection, ATreeStaysOnThePlaneEvenWithABlockOnItsViewersSide) {
    LevelWorld w(Level(R"({ "kind": "tree", "cell": [2, 1, 3] }, { "kind": "ground", "cell": [0, 1, 3] },
                          { "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [3, 1, 3] })"));
    w.Frames(2);
    w.View(MsgKey::ClickRight);
    EXPECT_EQ(w.Pos(0), (Vec3{50, 3, 9}));
    EXPECT_TRUE(w.Piece(0).activeSelf());
    // Shifting and hiding are separate rules and both apply here: the tree at x = 6 moves the
    // block back to 47, and the block at x = 9 switches it off. A hidden block is still placed.
    EXPECT_EQ(w.Pos(1), (Vec3{47, 3, 9}));
    EXPECT_FALSE(w.Piece(1).activeSelf());  // hidden by the block at x = 9
    EXPECT_EQ(w.Pos(3), (Vec3{50, 3, 9}));
    EXPECT_TRUE(w.Piece(3).activeSelf());
}

TEST(BlockProjection, TheForwardViewFlattensOntoMinusFiftyAndTreesShiftByOneCell) {
    LevelWorld w(Level(R"({ "kind": "ground", "cell": [2, 1, 3] }, { "kind": "tree", "cell": [2, 1, 1] },
                          { "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [0, 0, 2] })"));
    w.Frames(2);
    w.View(MsgKey::ClickForward);
    // Behind the plane is toward +z in this view, so the one-cell shift is added: -50 + 3 = -47.
    EXPECT_EQ(w.Pos(0), (Vec3{6, 3, -47}));  // the tree is on its viewer's side (-z)
    EXPECT_TRUE(w.Piece(0).activeSelf());
    EXPECT_EQ(w.Pos(1), (Vec3{6, 3, -50}));
    EXPECT_EQ(w.Pos(3), (Vec3{0, 0, -50}));
    EXPECT_FALSE(w.Piece(3).activeSelf());  // the block at z = 0 is on its viewer's side
    EXPECT_TRUE(w.Piece(2).activeSelf());
}

TEST(BlockProjection, TheTopViewHidesWhatIsCoveredAndIgnoresTrees) {
    LevelWorld w(Level(R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "tree", "cell": [1, 0, 0] },
                          { "kind": "ground", "cell": [1, 2, 0] }, { "kind": "ground", "cell": [2, 0, 0] },
                          { "kind": "tree", "cell": [2, 1, 0] })"));
    w.Frames(2);
    w.View(MsgKey::ClickUp);
    EXPECT_EQ(w.Pos(0), (Vec3{0, 50, 0}));
    EXPECT_TRUE(w.Piece(0).activeSelf());
    EXPECT_EQ(w.Pos(1), (Vec3{3, 50, 0}));
    // The covering block is two cells up, at y = 6 over y = 0, with an empty cell between them: it
    // need not be adjacent to hide what is below.
    EXPECT_FALSE(w.Piece(1).activeSelf());  // a tree with a block above it
    EXPECT_TRUE(w.Piece(2).activeSelf());
    // The tree above causes no shift either. In the side views a tree on the viewer's side would
    // push a block one cell back, here y is the plain 50.
    EXPECT_EQ(w.Pos(3), (Vec3{6, 50, 0}));
    EXPECT_TRUE(w.Piece(3).activeSelf());  // a tree above does not hide a block
}

TEST(BlockProjection, KeptCoordinatesComeFromTheRequestNotFromWhereTheBlockIsLater) {
    LevelWorld w(Level(R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [0, 0, 2] })"));
    w.Frames(2);
    sanshi::MessageManager::Run(MsgKey::ClickRight);
    w.Seconds(0.5f);
    // Had the landing read the position at the end of the turn, the block would come down at (50,
    // 9, 12). It keeps y = 0 and z = 6 from the moment of the request.
    w.Piece(1).transform().setPosition({0, 9, 12});  // moved during the turn
    w.Seconds(0.6f);
    EXPECT_EQ(w.Pos(1), (Vec3{50, 0, 6}));
}

TEST(BlockProjection, TheReturnSwitchesEveryBlockOnAndPutsItBack) {
    LevelWorld w(Level(R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [1, 0, 0] },
                          { "kind": "ground", "cell": [3, 0, 3] })"));
    w.Frames(2);
    // The return does not remember why a block was off, so this one comes back on as well. Code
    // that switches a block off for its own reasons cannot count on that lasting through a view
    // change.
    w.Piece(2).setActive(false);  // off for another reason
    w.View(MsgKey::ClickRight);
    // Block 0 must really be hidden, by the block at x = 3, or the return would have nothing to
    // switch on.
    ASSERT_FALSE(w.Piece(0).activeSelf());
    w.View(MsgKey::ClickOrig);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(w.Piece(i).activeSelf()) << i;
    EXPECT_EQ(w.Pos(0), (Vec3{0, 0, 0}));
    EXPECT_EQ(w.Pos(1), (Vec3{3, 0, 0}));
    EXPECT_EQ(w.Pos(2), (Vec3{9, 0, 9}));
}

// A coin at (3, 3, 3) with something beside it at its height, in each side view.
struct PropCase {
    const char* name;
    std::string_view view;
    // Pasted straight after the last piece of the list, so a non-empty text has to begin with a
    // comma.
    const char* neighbours;  // pieces added after the coin's level, or ""
    Vec3 expected;
};

// The coin moves two cells, away from whatever shares its line. Seen from +x, something on the
// viewer's side sends it behind the plane, 50 - 6 = 44, and something on the far side sends it in
// front, 50 + 6 = 56. The forward view mirrors this: -50 + 6 = -44 and -50 - 6 = -56. With both
// sides taken, the viewer's side wins.
TEST(PropProjection, PropsGoSixUnitsBehindOrInFrontOfThePlaneAndStayOn) {
    const PropCase cases[] = {
        {"right, clear", MsgKey::ClickRight, "", {50, 3, 3}},
        {"right, block on the viewer's side",
         MsgKey::ClickRight,
         R"(, { "kind": "ground", "cell": [3, 1, 1] })",
         {44, 3, 3}},
        {"right, tree on the viewer's side",
         MsgKey::ClickRight,
         R"(, { "kind": "tree", "cell": [2, 1, 1] })",
         {44, 3, 3}},
        {"right, block on the far side",
         MsgKey::ClickRight,
         R"(, { "kind": "ground", "cell": [-2, 1, 1] })",
         {56, 3, 3}},
        {"right, both sides: the viewer's side first",
         MsgKey::ClickRight,
         R"(, { "kind": "ground", "cell": [3, 1, 1] }, { "kind": "ground", "cell": [-2, 1, 1] })",
         {44, 3, 3}},
        {"forward, clear", MsgKey::ClickForward, "", {3, 3, -50}},
        {"forward, block on the viewer's side",
         MsgKey::ClickForward,
         R"(, { "kind": "ground", "cell": [1, 1, -1] })",
         {3, 3, -44}},
        {"forward, block on the far side",
         MsgKey::ClickForward,
         R"(, { "kind": "ground", "cell": [1, 1, 3] })",
         {3, 3, -56}},
    };
    for (const PropCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The clear cases also show what does not count as beside the coin: the tile under it is
        // at y = 0, not 3, and the gate at (-9, 3, -9) is off its line in both views.
        LevelWorld w(
            Level(std::string(R"({ "kind": "coin", "cell": [1, 1, 1] }, { "kind": "ground", "cell": [1, 0, 1] },
                                          { "kind": "ground", "cell": [0, 0, 0] }, { "kind": "gate", "cell": [-3, 1, -3] })") +
                  c.neighbours));
        w.Frames(2);
        w.View(c.view);
        EXPECT_EQ(w.Pos(0), c.expected);
        // A block with another block on its viewer's side would be off here; a prop is only moved.
        EXPECT_TRUE(w.Piece(0).activeSelf());
        w.View(MsgKey::ClickOrig);
        EXPECT_EQ(w.Pos(0), (Vec3{3, 3, 3}));
    }
}

}  // namespace
