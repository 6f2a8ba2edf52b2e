// The solver's states as parked processes. Each state is a process that holds the level as the
// actions leading to it left it, stopped until the search asks for its actions. Expanding it
// forks one child per action; a child plays its action, reports the state key it reached and
// either parks as a new state or ends. Only one process runs at a time, so one pair of pipes
// carries every report and every answer. Linux only (a child subreaper gathers the orphans).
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
    ForkedStates(int level, const StartOptions& start, float dt);
    ~ForkedStates();
    ForkedStates(const ForkedStates&) = delete;
    ForkedStates& operator=(const ForkedStates&) = delete;

    // Enters the level in the first state's process; `root` gets its key. The state is node 0.
    bool start(ActionReport& root, std::string& error);
    // Plays every action of parked state `node`. `judge` sees each outcome and answers the node
    // number to park the new state as, or -1 to let it go.
    using Judge = std::function<int(const ActionReport&)>;
    bool expand(int node, const Judge& judge, std::string& error);

    static constexpr int kAnswerSeconds = 120;  // wall time a state may take to answer

private:
    bool next(std::string& error, const Judge& judge, bool& done);
    void endAll();

    int level_;
    StartOptions start_;
    float dt_;
    int up_[2] = {-1, -1};    // children to the search
    int down_[2] = {-1, -1};  // the search to the child that just reported
    pid_t group_ = -1;
    std::vector<pid_t> pids_;  // per node; -1 once its process is gone
};

}  // namespace sanshi
