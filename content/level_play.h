// One level played by the solver: the actions a player could take now, each played through the
// real game until the level is quiet again, and the state key read back from the game.
//
// The state key holds everything the game keeps that changes what comes next, read from the
// scene once nothing moves any more:
//   - whether "Win" ran (every won state is one and the same: the level is over);
//   - the current view;
//   - per riding object (the character first, then the stones in scene order): whether it is
//     still there, the cell its centre is in (in an axis view the plane's cell, which tells a
//     displaced object from one on the plane), the cell it stood in when the view was asked for
//     (the depth it returns to; none in the oblique view), whether it is displaced, and the
//     block it last stood on (its stander, where it lands when the return finds nothing under it);
//   - per block of the scene (ground, trees, sand, garages, mechanisms, coins, the gate, portals):
//     whether it is still there, switched on, on the layer "Block" (spent sand is not), its
//     collider on (mechanisms), and its place to half a unit (projected, hidden and nudged
//     blocks included);
//   - the gate open, and per portal whether it may start a passage.
// The character's place is kept to the cell: within a cell a walk ends anywhere within half a
// unit of the centre, and nothing in the game reads it finer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/level_data.h"
#include "content/replay.h"
#include "content/replayer.h"
#include "engine/scene/scene.h"

namespace sanshi {

class BlockBase;
class CanMoveBlock;

struct ActionResult {
    bool played = false;  // false: the game could not play it (a fault of the game, in `error`)
    std::string error;
    float waited = 0;  // seconds of game time spent after the replay's own settling until quiet
};

class LevelPlay {
public:
    LevelPlay(eng::World& world, const StartOptions& options, float dt = kReplayFrame);

    bool enter(int level, std::string& error);
    // Taps on every block or stone a player could tap now and that may change something, then
    // the view buttons offered.
    std::vector<SolutionStep> actions();
    // Plays one action and waits until nothing moves.
    ActionResult play(const SolutionStep& action);
    std::string key() const;
    bool won() const { return replayer_.won(); }
    Replayer& replayer() { return replayer_; }

    static constexpr float kQuietLimit = 30;  // seconds of waiting for stillness before giving up

private:
    bool quiet();
    bool worthTapping(Cell cell, const eng::GameObject& piece) const;
    std::optional<Cell> stoneCell(size_t rider) const;
    int blockIndex(const eng::Transform* t) const;
    void recordDepths();

    eng::World& world_;
    StartOptions options_;
    Replayer replayer_;
    LevelData level_;
    std::vector<eng::Ref<BlockBase>> blocks_;
    std::vector<eng::Ref<CanMoveBlock>> riders_;  // the character first
    std::vector<Cell> depthCells_;                // per rider: its cell when the view was asked for
    double mechanismSeen_ = -1e9;                 // game time a wall mechanism was last seen switching
};

// The cell a riding object's centre or a block's centre is in.
Cell cellOf(eng::Vec3 centre);

}  // namespace sanshi
