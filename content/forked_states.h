// The solver's states as parked processes. Each state is a process that holds the level as the
// actions leading to it left it, stopped until the search asks for its actions. Expanding it
// forks one child per action; a child plays its action, reports the state key it reached and
// either parks as a new state or ends. Only one process runs at a time, so one pair of pipes
// carries every report and every order. Linux only (a child subreaper gathers the orphans).
//
// The processes are a small pool: at most `maxParked` states wait as processes. A state found
// while the pool is full lets its process go; when its turn comes, the level's start (a process
// kept for this, never ended before the search is) forks a process that plays the actions from
// the start again, checks that it reached the same key, and expands it. The game is
// deterministic, so the rebuilt state is the one first reached.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "content/replay.h"

namespace sanshi {

struct ActionReport {
    SolutionStep action;
    std::string key;  // empty when the action could not be played
    bool won = false;
    float waited = 0;   // seconds of game time past the replay's settling until the level was quiet
    std::string fault;  // why the game could not play the action
    double gameSeconds = 0;
    double playSeconds = 0;  // wall time of the play
};

class ForkedStates {
public:
    // Past `deadline` (steady-clock seconds, as wallSeconds() reads it) no report is waited for.
    ForkedStates(int level, const StartOptions& start, float dt, int maxParked, double deadline);
    ~ForkedStates();
    ForkedStates(const ForkedStates&) = delete;
    ForkedStates& operator=(const ForkedStates&) = delete;

    // Enters the level in the first state's process; `root` gets its key. The state is node 0.
    bool start(ActionReport& root, std::string& error);

    // `judge` sees each outcome of an expansion and answers the node number of the new state it
    // makes, -1 when the outcome is no new state to expand, or kStop to end the search at once.
    static constexpr int kStop = -2;
    using Judge = std::function<int(const ActionReport&)>;
    enum class Expansion { Done, Stopped, Failed };
    // Plays every action of state `node`, which the actions `path` lead to from the start and
    // whose key is `key` (both used only when its process was let go). Stopped: the judge asked
    // to stop, or the deadline passed; Failed: `error` says why.
    Expansion expand(int node, const std::vector<SolutionStep>& path, const std::string& key, const Judge& judge,
                     std::string& error);

    int parked() const { return parked_; }    // states waiting as processes, the start left out
    int rebuilt() const { return rebuilt_; }  // states played again from the start
    // Private memory (bytes) of this process and of every waiting state's; 0 where unknown.
    long privateBytes() const;

    static constexpr int kAnswerSeconds = 120;  // wall time a state may take to answer

private:
    enum class Next { Report, Done, Stopped, Failed };
    Next next(std::string& error, const Judge& judge);
    bool order(pid_t to, int kind, int node, const std::vector<SolutionStep>& path, const std::string& key);
    bool awaitStartParked();
    void endAll();

    int level_;
    StartOptions start_;
    float dt_;
    int maxParked_;
    double deadline_;
    int up_[2] = {-1, -1};    // children to the search
    int down_[2] = {-1, -1};  // the search to the child that runs
    pid_t group_ = -1;        // also the start's process
    bool startStopped_ = false;
    std::vector<pid_t> pids_;  // per node; 0 when its process was let go, -1 once it is expanded
    int parked_ = 0;
    int rebuilt_ = 0;
};

double wallSeconds();
// The private memory (bytes) of process `pid` ("self" for this one), from its memory map's
// summary; 0 where there is none.
long privateBytesOf(const std::string& pid);

}  // namespace sanshi
