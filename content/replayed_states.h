// The solver's states inside this process, with no process of their own: a state is the list of
// actions that first led to it, and the level in that state is made by playing them again from a
// fresh start of the game (a new world, the game's process-wide state put back as a fresh process
// has it, an empty data folder held in memory). The game is deterministic and every play of a
// state starts the same way, so an action played from a state made again reaches what it would
// reach from the state first found; each play checks that it made the state it was asked for.
//
// A play that finds a new state plays on into that state's first action while it stands there,
// and keeps the outcome until the state's turn comes: one play from the start fewer per state.
//
// Only one world is alive at a time: the game keeps its managers, the current view and the chosen
// block in process-wide statics, and two worlds alive together would share them.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "content/forked_states.h"
#include "content/replay.h"

namespace sanshi {

class ReplayedStates {
public:
    // Past `deadline` (steady-clock seconds, as wallSeconds() reads it) no action is played.
    ReplayedStates(int level, const StartOptions& start, float dt, double deadline);

    // Enters the level from a fresh start; `root` gets its key.
    bool start(ActionReport& root, std::string& error);

    using Judge = ForkedStates::Judge;
    using Expansion = ForkedStates::Expansion;
    static constexpr int kStop = ForkedStates::kStop;
    // Plays every action of the state the actions `path` lead to from the start, whose key is
    // `key`: each from the state made again. `node` is only named in faults.
    Expansion expand(int node, const std::vector<SolutionStep>& path, const std::string& key, const Judge& judge,
                     std::string& error);

    int rebuilt() const { return 0; }  // no state is ever kept: none is rebuilt for want of room
    long privateBytes() const;
    long replayedActions() const { return replayed_; }  // actions played again to make states
    long levelStarts() const { return starts_; }

private:
    // A state found by a play that then played on into its first action: its actions and that
    // action's outcome, until the state's turn comes.
    struct Ahead {
        std::vector<SolutionStep> actions;
        ActionReport first;
    };

    int level_;
    StartOptions start_;
    float dt_;
    double deadline_;
    long replayed_ = 0;
    long starts_ = 0;
    std::unordered_map<int, Ahead> ahead_;  // by node
};

// Puts back the process-wide state a world of the game leaves behind (its managers, the bus, the
// current view, the chosen block, the saved values read, the debug lines) as a fresh process of
// this program has it, so that the next world plays as the first one would.
void resetForFreshWorld();

}  // namespace sanshi
