/*
 * Explores a level in forked processes, so a state can be resumed without replaying the actions
 * that led to it. start forks the root, which enters the level, reports and stops; expand
 * continues a stopped process, which forks a child per action and waits for it to stop or exit
 * before the next. Messages go up one pipe as a Header and two strings; next shows each outcome to
 * the judge and answers a report with a Verdict on the other pipe. start must succeed before
 * expand, and a node can be expanded once.
 */
#include "content/forked_states.h"

#include <poll.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "content/level_play.h"

namespace sanshi {

namespace {

// The sender of a kReport waits for a Verdict; kDone and kLost get no answer.
enum : std::int32_t { kReport = 1, kDone = 2, kLost = 3 };

// Travels as raw bytes between forks of one program, so both sides agree on layout and padding.
// The key and fault texts follow it, keyBytes and faultBytes long.
struct Header {
    std::int32_t type = kReport;
    std::int32_t pid = 0;
    std::int32_t won = 0;
    std::int32_t kind = 0;
    std::int32_t cell[3] = {0, 0, 0};
    std::int32_t view = 0;
    float waited = 0;
    double gameSeconds = 0;
    double playSeconds = 0;
    std::uint32_t keyBytes = 0;
    std::uint32_t faultBytes = 0;
};

// A negative node tells the process with this pid to end; any other value tells it to park.
struct Verdict {
    std::int32_t pid = 0;
    std::int32_t node = -1;
};

// A pipe may take fewer bytes than asked, so the loop carries on where the last write stopped and
// retries an interrupted one.
bool writeAll(int fd, const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// End of file counts as failure, so a message cut off halfway is not taken for a whole one.
bool readAll(int fd, void* data, size_t n) {
    char* p = static_cast<char*>(data);
    while (n > 0) {
        const ssize_t r = ::read(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
    }
    return true;
}

double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// ---- in the states' processes ----

struct Explorer {
    int up;
    int down;
    std::unique_ptr<eng::World> world;
    std::unique_ptr<LevelPlay> play;
};

void send(const Explorer& x, std::int32_t type, const ActionReport& r) {
    Header h;
    h.type = type;
    h.pid = ::getpid();
    h.won = r.won;
    h.kind = static_cast<std::int32_t>(r.action.kind);
    h.cell[0] = r.action.cell.x;
    h.cell[1] = r.action.cell.y;
    h.cell[2] = r.action.cell.z;
    h.view = static_cast<std::int32_t>(r.action.view);
    h.waited = r.waited;
    h.gameSeconds = r.gameSeconds;
    h.playSeconds = r.playSeconds;
    h.keyBytes = static_cast<std::uint32_t>(r.key.size());
    h.faultBytes = static_cast<std::uint32_t>(r.fault.size());
    if (!writeAll(x.up, &h, sizeof h) || !writeAll(x.up, r.key.data(), r.key.size()) ||
        !writeAll(x.up, r.fault.data(), r.fault.size()))
        ::_exit(3);  // the search is gone
}

void expandHere(Explorer& x);

// After a report: park as a new state until continued, then expand; or end.
[[noreturn]] void parkOrEnd(Explorer& x) {
    Verdict v;
    do {
        if (!readAll(x.down, &v, sizeof v)) ::_exit(3);
    } while (v.pid != ::getpid());  // an answer to a process that died before reading it
    // Status 0 tells the parent waiting in expandHere that this end was intended; other statuses
    // are reported as lost.
    if (v.node < 0) ::_exit(0);
    ::raise(SIGSTOP);
    // Runs only after SIGCONT arrives, with the level still as this state left it.
    expandHere(x);
    send(x, kDone, {});
    ::_exit(0);
}

[[noreturn]] void playAndReport(Explorer& x, const SolutionStep& action) {
    ActionReport r;
    r.action = action;
    const double wall = wallSeconds(), game = x.play->replayer().elapsed();
    const ActionResult played = x.play->play(action);
    r.playSeconds = wallSeconds() - wall;
    r.gameSeconds = x.play->replayer().elapsed() - game;
    r.waited = played.waited;
    // An action that fails to play is still sent as a report, with an empty key, and this process
    // still waits for its verdict.
    if (played.played)
        r.key = x.play->key();
    else
        r.fault = action.describe() + ": " + played.error;
    r.won = x.play->won();
    send(x, kReport, r);
    parkOrEnd(x);
}

// Each child plays on its own copy of the level, so this process's level stays unchanged for the
// next action.
void expandHere(Explorer& x) {
    for (const SolutionStep& action : x.play->actions()) {
        const pid_t child = ::fork();
        if (child < 0) {
            ActionReport lost;
            lost.action = action;
            lost.fault = action.describe() + ": no process could be made for it";
            send(x, kLost, lost);
            continue;
        }
        if (child == 0) playAndReport(x, action);
        int status = 0;
        // WUNTRACED lets the wait return when the child parks itself with SIGSTOP. Without it the
        // first state kept would block this loop.
        while (::waitpid(child, &status, WUNTRACED) < 0 && errno == EINTR) {
        }
        // Stopped means parked and exit 0 means let go; the child has already reported in both
        // cases, so nothing more is sent.
        if (WIFSTOPPED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) continue;
        ActionReport lost;
        lost.action = action;
        lost.fault = action.describe() + ": its process ended abnormally (status " + std::to_string(status) + ")";
        send(x, kLost, lost);
    }
}

[[noreturn]] void rootState(int up, int down, int level, const StartOptions& start, float dt) {
    ::setpgid(0, 0);  // the states form one group, ended together
    Explorer x{up, down, std::make_unique<eng::World>(), nullptr};
    x.play = std::make_unique<LevelPlay>(*x.world, start, dt);
    ActionReport r;
    std::string error;
    if (x.play->enter(level, error))
        r.key = x.play->key();
    else
        r.fault = "the level could not be entered: " + error;
    send(x, kReport, r);
    parkOrEnd(x);
}

}  // namespace

// ---- in the search's process ----

ForkedStates::ForkedStates(int level, const StartOptions& start, float dt) : level_(level), start_(start), dt_(dt) {}

ForkedStates::~ForkedStates() {
    endAll();
}

void ForkedStates::endAll() {
    // SIGKILL also ends stopped states. It must come before the final wait, which would otherwise
    // block on parked processes. The test keeps an unset group_ of -1 from being turned into
    // process 1.
    if (group_ > 0) ::kill(-group_, SIGKILL);
    group_ = -1;
    for (int* fd : {&up_[0], &up_[1], &down_[0], &down_[1]})
        if (*fd >= 0) ::close(std::exchange(*fd, -1));
    // Orphaned states come to this process (the subreaper); gather every one.
    while (::waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
    }
}

// After a failure the open pipes and any forked process stay until the destructor calls endAll.
bool ForkedStates::start(ActionReport& root, std::string& error) {
    if (::pipe(up_) != 0 || ::pipe(down_) != 0) return error = "no pipes for the states", false;
#ifdef __linux__  // elsewhere (WebAssembly) there are no processes to fork: fork() fails below
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
#endif
    std::fflush(nullptr);  // nothing buffered is written twice by the children
    const pid_t pid = ::fork();
    if (pid < 0) return error = "no process for the first state", false;
    if (pid == 0) {
        ::close(up_[0]);
        ::close(down_[1]);
        rootState(up_[1], down_[0], level_, start_, dt_);
    }
    ::setpgid(pid, pid);  // also here, so the group exists whichever runs first
    // The pipe ends closed next are the child's. If this process kept up_[1] open, reading up_[0]
    // would not see end of file once the states are gone.
    group_ = pid;
    ::close(std::exchange(up_[1], -1));
    ::close(std::exchange(down_[0], -1));
    bool done = false;
    bool ok = next(
        error,
        [&](const ActionReport& r) {
            // Answering 0 parks the root as node 0; -1 ends it when the level could not be
            // entered.
            root = r;
            return r.fault.empty() ? 0 : -1;
        },
        done);
    if (!ok || !root.fault.empty()) return error = ok ? root.fault : error, false;
    int status = 0;
    ::waitpid(pid, &status, WUNTRACED);  // parked before anyone continues it
    pids_.assign(1, pid);
    return true;
}

// A node that was not parked, or was already expanded, has no pid here and is refused.
bool ForkedStates::expand(int node, const Judge& judge, std::string& error) {
    const pid_t pid = node >= 0 && static_cast<size_t>(node) < pids_.size() ? pids_[static_cast<size_t>(node)] : -1;
    if (pid <= 0) return error = "state " + std::to_string(node) + " has no process", false;
    ::kill(pid, SIGCONT);
    for (bool done = false; !done;)
        if (!next(error, judge, done)) return false;
    pids_[static_cast<size_t>(node)] = -1;
    // Collects exited processes without waiting; parked ones are not touched, and one still on its
    // way out is left to a later call.
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    return true;
}

// Reads one message: a report (answered with the judge's verdict), a lost action (reported
// with a fault) or the end of an expansion.
bool ForkedStates::next(std::string& error, const Judge& judge, bool& done) {
    pollfd p{up_[0], POLLIN, 0};
    if (::poll(&p, 1, kAnswerSeconds * 1000) <= 0) return error = "no state answered for a long time", false;
    Header h;
    if (!readAll(up_[0], &h, sizeof h)) return error = "the states' processes are gone", false;
    ActionReport r;
    r.key.resize(h.keyBytes);
    r.fault.resize(h.faultBytes);
    if (!readAll(up_[0], r.key.data(), r.key.size()) || !readAll(up_[0], r.fault.data(), r.fault.size()))
        return error = "a state's report was cut short", false;
    if (h.type == kDone) return done = true, true;
    r.won = h.won != 0;
    r.action.kind = static_cast<SolutionStep::Kind>(h.kind);
    r.action.cell = {h.cell[0], h.cell[1], h.cell[2]};
    r.action.view = static_cast<CameraLook>(h.view);
    r.waited = h.waited;
    r.gameSeconds = h.gameSeconds;
    r.playSeconds = h.playSeconds;
    const int node = judge(r);
    // The sender of a lost action is not waiting for an answer, so the judge's number is ignored.
    if (h.type == kLost) return true;
    if (node >= 0) {
        // Numbers skipped by the judge are filled with -1: with 3 entries, node 5 grows the list
        // to 6, and nodes 3 and 4 have no process.
        if (pids_.size() <= static_cast<size_t>(node)) pids_.resize(static_cast<size_t>(node) + 1, -1);
        pids_[static_cast<size_t>(node)] = h.pid;
    }
    const Verdict v{h.pid, node};
    if (!writeAll(down_[1], &v, sizeof v)) return error = "a state could not be answered", false;
    return true;
}

}  // namespace sanshi
