// The level solver: a breadth-first search over the player's actions (taps on blocks and
// stones, view buttons) from a level's start, played through the real game, headless, at a
// fixed step. States are merged by the key LevelPlay reads from the game (level_play.h), so the
// search proves the level solvable, finds its shortest solution and measures how hard it is: the
// number of states, the branching, the dead ends.
//
// Each state lives in a process of its own, forked from the one it was reached from and parked
// until its turn comes; expanding a state forks one child per action. The game is deterministic,
// so this plays exactly what replaying the actions from the start would, without the replay.
//
// The search is bounded: in states, in depth, in wall time, in the memory of its processes, and
// in the processes themselves (a small pool; states beyond it are played again from the start
// when their turn comes). A bound that ends the search, or first leaves states unexplored, is
// told at once through `notice`, besides the proof's own line at the end.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "content/replay.h"

namespace sanshi {

// Where the search keeps its states: each as a process of its own, forked from the state it was
// reached from (Linux only), or inside this process, each made again by playing the actions that
// first led to it from a fresh start of the game (content/replayed_states.h).
enum class StateStore { Forked, Replayed };

struct SolveOptions {
    int maxStates = 20000;     // distinct states; past this the search stops
    int maxDepth = 60;         // actions; states further from the start are not expanded
    double seconds = 240;      // wall time; then the search stops
    long maxMegabytes = 1024;  // private memory of the search and its states' processes; then it stops
    int maxParked = 64;        // states waiting as processes; the others are rebuilt from the start
    bool verdictOnly = false;  // stop at the first (shortest) solution: no figures of the whole search
    StateStore states = StateStore::Forked;
    float dt = kReplayFrame;
    std::function<void(const std::string&)> notice = nullptr;  // one line, when a bound is hit
};

struct LevelProof {
    int level = 0;
    int par = 0;                      // from the level file; 0 when it names none
    bool solved = false;              // a win was found
    bool complete = false;            // every reachable state was expanded (within the bounds)
    bool stoppedAtWin = false;        // only a verdict was asked: the search ended at its solution
    std::string bound;                // the bound that ended the search, or left states unexplored
    std::vector<SolutionStep> steps;  // the shortest solution, waits included
    int actions = 0;                  // its taps and view presses
    int viewChanges = 0;              // its view presses, the returns included
    int pushes = 0;                   // its taps on stones
    int states = 0;                   // distinct states found, the won one included
    int expanded = 0;                 // states whose actions were all tried
    long tried = 0;                   // actions played
    long replaySteps = 0;             // actions a replay from the start for every tried action would play
    double branching = 0;             // distinct other states one action leads to, per expanded state
    int deadEnds = 0;                 // states from which no win can be reached
    int rebuilt = 0;                  // states played again from the start (the process pool was full)
    bool replayed = false;            // the shortest solution replays to a win as `verify` plays it
    double seconds = 0;               // wall time of the search
    double gameSeconds = 0;           // game time played in all the actions
    double playSeconds = 0;           // wall time spent playing the actions
    std::vector<std::string> faults;  // what went wrong in the game or the search

    // Shorter than par: a shortcut nobody meant.
    bool beatsPar() const { return solved && par > 0 && actions < par; }
    // Longer than par: the par promises a solution that does not exist (none is shorter than the
    // breadth-first search's first).
    bool missesPar() const { return solved && par > 0 && actions > par; }
    // Won by view presses alone: the coin and the gate lie in the start's row of some view.
    bool viewOnly() const { return solved && actions == viewChanges; }
    bool passed() const { return solved && replayed && faults.empty() && !beatsPar() && !missesPar() && !viewOnly(); }
};

LevelProof solveLevel(int level, const StartOptions& start, const SolveOptions& options = {});

// The steps in the solution file's format.
std::string solutionText(const std::vector<SolutionStep>& steps);
// One line of figures for a proof.
std::string proofLine(const LevelProof& proof);

}  // namespace sanshi
