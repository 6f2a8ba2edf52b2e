// The level registry: registration, FindLastBlock's choices, the coin counter and the win's
// progress.
#include <fstream>

#include "game/world/block_base.h"
#include "game/world/level_world.h"

namespace {

using leveltest::Level;
using leveltest::LevelWorld;
using leveltest::Vec3;
using sanshi::BlockBase;
using sanshi::CameraController;
using sanshi::CameraLook;

// Four tiles and a coin; the first three are arranged by each case onto one projected cell.
const std::string kFour = R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [1, 0, 0] },
                             { "kind": "ground", "cell": [2, 0, 0] }, { "kind": "ground", "cell": [3, 0, 0] },
                             { "kind": "coin", "cell": [3, 1, 0] }, { "kind": "gate", "cell": [2, 1, 0] })";

// The index counts pieces of kFour, not registry entries: 0 to 3 are the tiles, 4 the coin and 5
// the gate.
BlockBase* Block(LevelWorld& w, size_t i) {
    return w.Piece(i).getComponent<BlockBase>();
}

struct FindCase {
    const char* name;
    CameraLook look;
    // The pieces share one position during the search, so only these values can tell which is
    // nearer the viewer.
    Vec3 orig1, orig2;  // OrigPos of pieces 1 and 2 (piece 0 asks)
    int expected;       // piece index, or -1 for none
};

// Each look reads one axis: x from the right, y from the top, and z towards negative from the
// front. From the front, z = -9 beats -3 and piece 2 is found; with z = 3 and 9 the earlier piece
// 1 stays.
TEST(LevelRegistry, FindLastBlockPicksTheOtherBlockNearestTheViewer) {
    const FindCase cases[] = {
        {"right: 9 beats 6", CameraLook::Right, {6, 0, 0}, {9, 0, 0}, 2},
        {"right: 9 before 6 in the list still wins", CameraLook::Right, {9, 0, 0}, {6, 0, 0}, 1},
        {"right: nothing beyond 0 gives the first", CameraLook::Right, {-6, 0, 0}, {-9, 0, 0}, 1},
        {"right: equal values keep the earlier", CameraLook::Right, {6, 0, 0}, {6, 0, 0}, 1},
        {"top: higher wins", CameraLook::Top, {0, 3, 0}, {0, 6, 0}, 2},
        {"forward: further toward -z wins", CameraLook::Forward, {0, 0, -3}, {0, 0, -9}, 2},
        {"forward: positive z never replaces", CameraLook::Forward, {0, 0, 3}, {0, 0, 9}, 1},
        {"oblique: none", CameraLook::Orig, {6, 0, 0}, {9, 0, 0}, -1},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new level for each case, because the case overwrites positions and OrigPos.
        LevelWorld w(Level(kFour));
        w.Frames(2);
        const Vec3 cell{50, 0, 0};
        for (size_t i = 0; i < 3; ++i) w.Piece(i).transform().setPosition(cell);
        Block(w, 1)->OrigPos = c.orig1;
        Block(w, 2)->OrigPos = c.orig2;
        // Set by hand, since a real turn would project the blocks and move them off the shared
        // cell. It has to follow the building of the level, which puts the look back to Orig.
        CameraController::cameralook = c.look;
        BlockBase* found = w.Registry().FindLastBlock(cell, Block(w, 0));
        // The sign is tested before the cast, so -1 never becomes a huge index.
        EXPECT_EQ(found, c.expected < 0 ? nullptr : Block(w, static_cast<size_t>(c.expected)));
    }
}

TEST(LevelRegistry, FindLastBlockSkipsItselfDestroyedBlocksAndCoins) {
    LevelWorld w(Level(kFour));
    w.Frames(2);
    const Vec3 cell{50, 3, 0};
    // Piece 4 is the coin. It shares the cell with the two tiles, so it would be found if coins
    // were searched.
    for (size_t i : {0u, 1u, 4u}) w.Piece(i).transform().setPosition(cell);
    Block(w, 1)->OrigPos = {9, 0, 0};
    CameraController::cameralook = CameraLook::Right;
    EXPECT_EQ(w.Registry().FindLastBlock(cell, Block(w, 0)), Block(w, 1));
    // Piece 0 is found although its own x is 0, as it is the first and only candidate.
    EXPECT_EQ(w.Registry().FindLastBlock(cell, Block(w, 1)), Block(w, 0));  // the coin never
    w.world.destroy(&w.Piece(1));
    // The destruction needs this frame to take effect before the search is repeated.
    w.Frames(1);
    EXPECT_EQ(w.Registry().FindLastBlock(cell, Block(w, 0)), nullptr);
    EXPECT_EQ(w.Registry().blocks.size(), 5u);  // the list keeps the destroyed entry
    // Entries keep their index and turn false once their block is gone, so code walking the list
    // has to test each one before using it.
    EXPECT_FALSE(w.Registry().blocks[1]);
}

TEST(LevelRegistry, BlocksRegisterOnTheirFirstFrameInOrderAndCoinsAreCountedInstead) {
    LevelWorld w(Level(kFour + R"(, { "kind": "coin", "cell": [0, 1, 1] }, { "kind": "tree", "cell": [1, 1, 0] })"));
    // Nothing has registered before the first frame, so a coin count of 0 here does not mean that
    // all coins were collected.
    EXPECT_TRUE(w.Registry().blocks.empty());
    EXPECT_EQ(w.Registry().CoinCount(), 0);
    EXPECT_EQ(w.world.time().targetFrameRate, 60);
    w.Frames(1);
    ASSERT_EQ(w.Registry().blocks.size(), 6u);  // four tiles, the gate, the tree
    for (size_t i : {0u, 1u, 2u, 3u}) EXPECT_EQ(w.Registry().blocks[i].get(), Block(w, i));
    // From the coin on, the two numberings part: the gate is piece 5 but entry 4, because the coin
    // takes no place in the list.
    EXPECT_EQ(w.Registry().blocks[4].get(), Block(w, 5));
    EXPECT_EQ(w.Registry().CoinCount(), 2);
    EXPECT_EQ(sanshi::LevelManager::instance.get(), &w.Registry());
}

TEST(LevelRegistry, WinningRaisesTheProgressToTheNextLevelAndNeverLowersIt) {
    LevelWorld w(Level(kFour));
    w.Frames(2);  // the game manager has read its progress file (level 1)
    ASSERT_EQ(sanshi::GameManager::LevelMax, 1);
    // Winning level 3 opens level 4, so the progress rises from 1 to 4.
    sanshi::GameManager::CurLevel = 3;
    sanshi::MessageManager::Run(sanshi::MsgKey::Win);
    EXPECT_EQ(sanshi::GameManager::LevelMax, 4);
    // No frame passes after the win, so the file is written within Run itself: the byte order
    // mark, then the number as text.
    EXPECT_EQ(w.data.read("data.da"), std::string(flowtest::kBom) + "4");
    // Winning level 1 would give 2, which is below the 4 already reached, so the progress stays.
    sanshi::GameManager::CurLevel = 1;
    sanshi::MessageManager::Run(sanshi::MsgKey::Win);
    EXPECT_EQ(sanshi::GameManager::LevelMax, 4);
}

}  // namespace
