#include "content/replayed_states.h"

#include <memory>

#include "content/level_play.h"
#include "engine/app/app.h"
#include "engine/render/debug_draw.h"
#include "engine/scene/world.h"
#include "game/game/process_state.h"

namespace sanshi {

void resetForFreshWorld() {
    ResetGameState();
    eng::debug::clearLines();
    eng::World::forgetCurrent();
}

namespace {

// One play of the level from a fresh start of the game. Its data folder is an empty one held in
// memory in place of the solver's, so nothing a play saves reaches the next play or the disk:
// a state's win unlocks no level. Made and ended with the process-wide state put back.
class FreshPlay {
public:
    FreshPlay(const StartOptions& start, float dt)
        : reset_(), data_(start.dataDir), world_(), play_(world_, start, dt) {}
    ~FreshPlay() = default;
    LevelPlay& play() { return play_; }

private:
    struct Reset {
        Reset() { resetForFreshWorld(); }
        ~Reset() { resetForFreshWorld(); }
    };
    // Declared in the order they are made; ended the other way round: the world before its data
    // folder, the process-wide state put back last.
    Reset reset_;
    eng::files::MemoryFolder data_;
    eng::World world_;
    LevelPlay play_;
};

ActionReport playOne(LevelPlay& play, const SolutionStep& action) {
    ActionReport r;
    r.action = action;
    const double wall = wallSeconds(), game = play.replayer().elapsed();
    const ActionResult played = play.play(action);
    r.playSeconds = wallSeconds() - wall;
    r.gameSeconds = play.replayer().elapsed() - game;
    r.waited = played.waited;
    if (played.played)
        r.key = play.key();
    else
        r.fault = action.describe() + ": " + played.error;
    r.won = play.won();
    return r;
}

std::string wayText(const std::vector<SolutionStep>& path) {
    std::string way;
    for (const SolutionStep& s : path) way += (way.empty() ? "" : ", ") + s.describe();
    return way.empty() ? "the start" : way;
}

}  // namespace

ReplayedStates::ReplayedStates(int level, const StartOptions& start, float dt, double deadline)
    : level_(level), start_(start), dt_(dt), deadline_(deadline) {}

bool ReplayedStates::start(ActionReport& root, std::string& error) {
    FreshPlay fresh(start_, dt_);
    ++starts_;
    if (!fresh.play().enter(level_, error)) return error = "the level could not be entered: " + error, false;
    root.key = fresh.play().key();
    return true;
}

ReplayedStates::Expansion ReplayedStates::expand(int node, const std::vector<SolutionStep>& path,
                                                 const std::string& keyOfNode, const Judge& judge, std::string& error) {
    // The search's own copy may move as the judge adds states.
    const std::string key = keyOfNode;
    // The state made again from the start, the way first found to it; false with `error` set
    // when that way no longer leads there.
    auto make = [&](FreshPlay& fresh) {
        ++starts_;
        if (!fresh.play().enter(level_, error)) return error = "the level could not be entered: " + error, false;
        for (const SolutionStep& s : path) {
            ++replayed_;
            const ActionReport r = playOne(fresh.play(), s);
            if (!r.fault.empty())
                return error = "state " + std::to_string(node) + " played again from the start failed: " + r.fault,
                       false;
        }
        if (fresh.play().key() != key)
            return error = "state " + std::to_string(node) + " played again from the start (" + wayText(path) +
                           ") is not the state first reached that way",
                   false;
        return true;
    };
    // Plays `action` where `fresh` stands and has it judged; when it finds a new state, plays on
    // into that state's first action at once, while the world stands there (the way to it is
    // this play's), to be told when that state's turn comes.
    auto playAndJudge = [&](FreshPlay& fresh, const SolutionStep& action) {
        const ActionReport r = playOne(fresh.play(), action);
        const int found = judge(r);
        if (found == kStop) return false;
        if (found >= 0 && !r.won && r.fault.empty() && wallSeconds() < deadline_) {
            Ahead next{fresh.play().actions(), {}};
            if (!next.actions.empty()) next.first = playOne(fresh.play(), next.actions.front());
            ahead_.emplace(found, std::move(next));
        }
        return true;
    };
    std::vector<SolutionStep> actions;
    if (auto it = ahead_.find(node); it != ahead_.end()) {
        // Its actions and the first one's outcome were found as it was reached.
        Ahead known = std::move(it->second);
        ahead_.erase(it);
        actions = std::move(known.actions);
        if (!actions.empty() && judge(known.first) == kStop) return Expansion::Stopped;
    } else {
        if (wallSeconds() >= deadline_) return Expansion::Stopped;
        FreshPlay fresh(start_, dt_);
        if (!make(fresh)) return Expansion::Failed;
        actions = fresh.play().actions();
        // The first action is played in this play of the state; each other in a play of its own.
        if (!actions.empty() && !playAndJudge(fresh, actions.front())) return Expansion::Stopped;
    }
    for (size_t i = 1; i < actions.size(); ++i) {
        if (wallSeconds() >= deadline_) return Expansion::Stopped;
        FreshPlay fresh(start_, dt_);
        if (!make(fresh)) return Expansion::Failed;
        if (!playAndJudge(fresh, actions[i])) return Expansion::Stopped;
    }
    return Expansion::Done;
}

long ReplayedStates::privateBytes() const {
    return privateBytesOf("self");
}

}  // namespace sanshi
