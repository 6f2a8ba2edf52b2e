#include "content/solver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <sstream>
#include <unordered_map>
#include <utility>

#include "content/forked_states.h"
#include "content/level_loader.h"
#include "content/replayed_states.h"

namespace sanshi {

namespace {

// One reached state. The parent is an index into nodes_, with -1 for the start; depth counts
// actions and leaves waits out.
struct Node {
    int parent = -1;
    SolutionStep action;
    float waited = 0;
    int depth = 0;
};

// The search's bookkeeping: states by key, how each was first reached, where each action leads.
class Search {
public:
    // Only references are kept, so the options and the proof must outlive the search.
    Search(const SolveOptions& options, LevelProof& proof) : options_(options), proof_(proof) {}

    void addRoot(const std::string& key) { add(key, Node{}); }
    // The verdict on one action's outcome while `from` is expanded: the new state's node, -1, or
    // ForkedStates::kStop once the search is over.
    int judge(int from, const ActionReport& r);
    int popQueued() {
        if (queue_.empty()) return -1;
        const int n = queue_.front();
        queue_.pop_front();
        return n;
    }
    void expanded(int) { ++proof_.expanded; }
    bool capped() const { return capped_; }
    // Ends the search at a bound, saying so at once.
    void stop(const std::string& why) {
        if (stopped_) return;
        stopped_ = true;
        capped_ = true;
        proof_.bound = why;
        if (options_.notice) options_.notice(why);
    }
    bool stopped() const { return stopped_; }
    std::vector<SolutionStep> actionsTo(int node) const;
    const std::string& keyOf(int node) const { return keys_[static_cast<size_t>(node)]; }
    void finish();

private:
    int add(const std::string& key, const Node& node);
    void link(int from, int to);
    void depthHit(int depth);
    std::vector<SolutionStep> pathTo(int node) const;
    int countDeadEnds() const;

    const SolveOptions& options_;
    LevelProof& proof_;
    std::vector<Node> nodes_;
    std::vector<std::string> keys_;
    std::unordered_map<std::string, int> index_;
    std::vector<std::vector<int>> next_;  // distinct successors, the state itself left out
    std::deque<int> queue_;
    int won_ = -1;
    bool capped_ = false;
    bool stopped_ = false;
    bool depthHit_ = false;
};

int Search::add(const std::string& key, const Node& node) {
    const int id = static_cast<int>(nodes_.size());
    nodes_.push_back(node);
    keys_.push_back(key);
    next_.emplace_back();
    index_.emplace(key, id);
    return id;
}

void Search::link(int from, int to) {
    std::vector<int>& out = next_[static_cast<size_t>(from)];
    if (to != from && std::find(out.begin(), out.end(), to) == out.end()) out.push_back(to);
}

// The search goes on with the states nearer the start; said once.
void Search::depthHit(int depth) {
    capped_ = true;
    if (std::exchange(depthHit_, true)) return;
    const std::string why =
        "states " + std::to_string(depth) + " actions from the start are left unexplored (the depth bound)";
    if (proof_.bound.empty()) proof_.bound = why;
    if (options_.notice) options_.notice(why);
}

int Search::judge(int from, const ActionReport& r) {
    if (stopped_) return ForkedStates::kStop;
    ++proof_.tried;
    proof_.replaySteps += nodes_[static_cast<size_t>(from)].depth + 1;
    proof_.gameSeconds += r.gameSeconds;
    proof_.playSeconds += r.playSeconds;
    if (!r.fault.empty()) {
        // Where it happened, so that a replay of these steps shows it.
        std::string after;
        for (const SolutionStep& s : pathTo(from)) after += (after.empty() ? "" : ", ") + s.describe();
        proof_.faults.push_back(r.fault + " (after " + (after.empty() ? "the start" : after) + ")");
        return -1;
    }
    if (auto it = index_.find(r.key); it != index_.end()) {
        link(from, it->second);
        return -1;
    }
    const int depth = nodes_[static_cast<size_t>(from)].depth + 1;
    if (static_cast<int>(nodes_.size()) >= options_.maxStates) {
        // Nothing new can be found any more: expanding the known states would only link them.
        stop("search stopped at its bound of " + std::to_string(options_.maxStates) + " states");
        return ForkedStates::kStop;
    }
    const int id = add(r.key, Node{from, r.action, r.waited, depth});
    link(from, id);
    if (r.won) {
        won_ = id;
        // Breadth first, the first win is a shortest solution.
        if (options_.verdictOnly) return proof_.stoppedAtWin = stopped_ = true, ForkedStates::kStop;
        return -1;  // the level is over: nothing follows a win
    }
    if (depth >= options_.maxDepth) {
        depthHit(depth);
        return -1;
    }
    queue_.push_back(id);
    return id;
}

std::vector<SolutionStep> Search::pathTo(int node) const {
    std::vector<int> chain;
    // Stops before id 0 because no action leads to the start. The chain runs backwards and is
    // reversed below.
    for (int n = node; n > 0; n = nodes_[static_cast<size_t>(n)].parent) chain.push_back(n);
    std::vector<SolutionStep> steps;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Node& n = nodes_[static_cast<size_t>(*it)];
        steps.push_back(n.action);
        // What the replay of a step does not wait for itself (a stone's fall, sand crumbling),
        // rounded up to a tenth of a second.
        if (n.waited > 0) steps.push_back({.seconds = std::ceil(n.waited * 10 + 0.5f) / 10});
    }
    return steps;
}

std::vector<SolutionStep> Search::actionsTo(int node) const {
    std::vector<SolutionStep> steps;
    for (int n = node; n > 0; n = nodes_[static_cast<size_t>(n)].parent)
        steps.push_back(nodes_[static_cast<size_t>(n)].action);
    return {steps.rbegin(), steps.rend()};
}

// Counts states with no recorded path to the win by walking the links backwards from it. If the
// start leads to A and B, and only A leads to the win, B is the one dead end. Without a win every
// state counts, and after a capped search unexpanded states may count too.
int Search::countDeadEnds() const {
    if (won_ < 0) return static_cast<int>(nodes_.size());
    std::vector<std::vector<int>> back(nodes_.size());
    for (size_t from = 0; from < next_.size(); ++from)
        for (int to : next_[from]) back[static_cast<size_t>(to)].push_back(static_cast<int>(from));
    std::vector<bool> winnable(nodes_.size(), false);
    std::deque<int> todo{won_};
    winnable[static_cast<size_t>(won_)] = true;
    while (!todo.empty()) {
        const int n = todo.front();
        todo.pop_front();
        // States are marked when queued, not when taken out, so loops in the graph cannot queue
        // one twice.
        for (int b : back[static_cast<size_t>(n)])
            if (!winnable[static_cast<size_t>(b)]) winnable[static_cast<size_t>(b)] = true, todo.push_back(b);
    }
    return static_cast<int>(std::count(winnable.begin(), winnable.end(), false));
}

void Search::finish() {
    proof_.states = static_cast<int>(nodes_.size());
    long successors = 0;
    for (size_t n = 0; n < next_.size(); ++n)
        if (static_cast<int>(n) != won_) successors += static_cast<long>(next_[n].size());
    // Average number of distinct successors per expanded state: three links over three expanded
    // states give 1.00.
    proof_.branching = proof_.expanded > 0 ? static_cast<double>(successors) / proof_.expanded : 0;
    proof_.deadEnds = countDeadEnds();
    proof_.solved = won_ >= 0;
    if (!proof_.solved) return;
    proof_.steps = pathTo(won_);
    for (const SolutionStep& s : proof_.steps) {
        // Waits are not actions, while a view press counts both here and as a view change.
        proof_.actions += s.kind != SolutionStep::Kind::Wait;
        proof_.viewChanges += s.kind == SolutionStep::Kind::View;
    }
}

// A tap that is not on a block of the level file is on a stone, where it stands now.
int countPushes(const std::vector<SolutionStep>& steps, const LevelData& level) {
    int pushes = 0;
    for (const SolutionStep& s : steps) {
        if (s.kind != SolutionStep::Kind::Tap) continue;
        pushes += std::none_of(level.pieces.begin(), level.pieces.end(),
                               [&](const Piece& p) { return isWalkable(p.kind) && p.cell == s.cell; });
    }
    return pushes;
}

// The processes' memory is summed once a second, or more seldom when summing it takes long (it
// reads every process's memory map, slow under the sanitizers): at most a twentieth of the time
// goes to it. Past the bound the search stops.
template <class States>
class MemoryWatch {
public:
    MemoryWatch(const SolveOptions& options, const States& states) : options_(options), states_(states) {}
    // The line to stop with, or empty.
    std::string check() {
        const double now = wallSeconds();
        if (now < next_) return {};
        const long megabytes = states_.privateBytes() / (1024 * 1024);
        const double took = wallSeconds() - now;
        next_ = now + took + std::max(1.0, 20 * took);
        if (megabytes <= options_.maxMegabytes) return {};
        return "search stopped at its memory bound: its processes hold " + std::to_string(megabytes) + " MB, over " +
               std::to_string(options_.maxMegabytes) + " MB";
    }

private:
    const SolveOptions& options_;
    const States& states_;
    double next_ = 0;
};

std::string timeBound(double after) {
    char text[80];
    std::snprintf(text, sizeof text, "search stopped at its time bound, after %.1f s", std::max(0.0, after));
    return text;
}

// Expands states breadth first until none is left or the search is stopped.
template <class States>
void explore(Search& search, States& states, const SolveOptions& options, double began, LevelProof& proof) {
    MemoryWatch<States> memory(options, states);
    std::string error;
    for (int node = 0; node >= 0; node = search.popQueued()) {
        const typename States::Expansion e = states.expand(
            node, search.actionsTo(node), search.keyOf(node),
            [&](const ActionReport& r) {
                const int verdict = search.judge(node, r);
                if (const std::string over = memory.check(); !over.empty()) search.stop(over);
                return search.stopped() ? States::kStop : verdict;
            },
            error);
        if (e == States::Expansion::Failed) {
            proof.faults.push_back(error);
            break;
        }
        if (e == States::Expansion::Stopped) {
            if (!search.stopped()) search.stop(timeBound(wallSeconds() - began));
            break;
        }
        search.expanded(node);
        if (const std::string over = memory.check(); !over.empty()) search.stop(over);
        if (search.stopped()) break;
    }
}

// Enters the level and searches it; false when it could not be entered (the fault told).
template <class States>
bool searchWith(States&& states, Search& search, const SolveOptions& options, double began, LevelProof& proof) {
    ActionReport root;
    std::string error;
    // Past the time (all of it spent on the levels before), the level is not even entered.
    if (wallSeconds() < began + options.seconds && states.start(root, error)) {
        search.addRoot(root.key);
        explore(search, states, options, began, proof);
    } else if (wallSeconds() >= began + options.seconds) {
        search.stop(timeBound(wallSeconds() - began));
    } else {
        proof.faults.push_back(error);
        return false;
    }
    proof.rebuilt = states.rebuilt();
    return true;
}

}  // namespace

LevelProof solveLevel(int level, const StartOptions& start, const SolveOptions& options) {
    LevelProof proof;
    proof.level = level;
    const double began = wallSeconds();
    LevelLoad load = loadLevelFile(levelFilePath(start.contentDir, level));
    if (!load) {
        proof.faults.push_back(load.error);
        return proof;
    }
    proof.par = load.level->par;
    Search search(options, proof);
    const bool entered =
        options.states == StateStore::Forked
            ? searchWith(ForkedStates(level, start, options.dt, options.maxParked, began + options.seconds), search,
                         options, began, proof)
            : searchWith(ReplayedStates(level, start, options.dt, began + options.seconds), search, options, began,
                         proof);
    if (!entered) return proof;
    search.finish();
    proof.complete = !search.capped() && !proof.stoppedAtWin && proof.faults.empty();
    proof.seconds = wallSeconds() - began;
    proof.pushes = countPushes(proof.steps, *load.level);
    if (proof.solved) proof.replayed = replayLevel(level, Solution{proof.steps}, start).won;
    return proof;
}

std::string solutionText(const std::vector<SolutionStep>& steps) {
    std::ostringstream out;
    out << "{ \"steps\": [";
    for (size_t i = 0; i < steps.size(); ++i) {
        const SolutionStep& s = steps[i];
        out << (i ? ", " : " ");
        switch (s.kind) {
            case SolutionStep::Kind::Tap:
                out << "{ \"tap\": [" << s.cell.x << ", " << s.cell.y << ", " << s.cell.z << "] }";
                break;
            case SolutionStep::Kind::View:
                // Drops the first five characters of describe(), so its wording for views and this
                // offset must change together.
                out << "{ \"view\": \"" << s.describe().substr(5) << "\" }";
                break;
            case SolutionStep::Kind::Wait:
                out << "{ \"wait\": " << s.seconds << " }";
                break;
        }
    }
    out << " ] }";
    return out.str();
}

namespace {

std::string plural(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string verdicts(const LevelProof& p) {
    std::string v;
    auto add = [&](const std::string& what) { v += (v.empty() ? "" : "; ") + what; };
    if (!p.solved)
        add(p.complete ? "no solution: every reachable state explored"
                       : "no solution within the bounds" + (p.bound.empty() ? "" : " (" + p.bound + ")"));
    if (p.beatsPar()) add("the shortest solution is shorter than par " + std::to_string(p.par));
    if (p.missesPar()) add("the shortest solution is longer than par " + std::to_string(p.par));
    if (p.viewOnly()) add("won by view presses alone");
    if (p.solved && !p.replayed) add("the solution does not replay to a win");
    for (const std::string& f : p.faults) add(f);
    return v;
}

}  // namespace

std::string proofLine(const LevelProof& p) {
    // Dead ends are known only when the search went on past the solution.
    const std::string deadEnds = p.stoppedAtWin ? "dead ends not counted" : plural(p.deadEnds, "dead end", "dead ends");
    const char* cut = p.stoppedAtWin ? " (stopped at the first solution)" : p.complete ? "" : " (search cut short)";
    char figures[512];
    std::snprintf(figures, sizeof figures,
                  "%s (%s, %s), par %s; %d states (%d explored), branching %.2f, %s%s; %ld actions tried, "
                  "%.1f s (%.1f s playing %.0f s of game time; replays from the start would play %ld actions)",
                  p.solved ? plural(p.actions, "action", "actions").c_str() : "unsolved",
                  plural(p.viewChanges, "view change", "view changes").c_str(),
                  plural(p.pushes, "push", "pushes").c_str(), p.par > 0 ? std::to_string(p.par).c_str() : "-", p.states,
                  p.expanded, p.branching, deadEnds.c_str(), cut, p.tried, p.seconds, p.playSeconds, p.gameSeconds,
                  p.replaySteps);
    std::string rebuilt;
    if (p.rebuilt > 0) rebuilt = ", " + plural(p.rebuilt, "state", "states") + " played again from the start";
    char head[32];
    std::snprintf(head, sizeof head, "level %2d %s: ", p.level, p.passed() ? "ok    " : "FAILED");
    const std::string why = verdicts(p);
    return head + std::string(figures) + rebuilt + (why.empty() ? "" : " -- " + why);
}

}  // namespace sanshi
