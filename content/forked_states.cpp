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

enum : std::int32_t { kReport = 1, kDone = 2, kLost = 3 };        // from the states
enum : std::int32_t { kVerdict = 1, kExpand = 2, kRebuild = 3 };  // to them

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

// To one process: a verdict on its report (park as `node`, or end when it is -1), expand, or (to
// the start only) rebuild: play `steps` actions from the start, check the key, expand.
struct Order {
    std::int32_t pid = 0;
    std::int32_t kind = kVerdict;
    std::int32_t node = -1;
    std::uint32_t steps = 0;
    std::uint32_t keyBytes = 0;
};

struct Step {
    std::int32_t kind = 0;
    std::int32_t cell[3] = {0, 0, 0};
    std::int32_t view = 0;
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

// The next order to this process, with what it carries. Orders to others (to a process that
// died before reading its verdict) are passed over.
Order readOrder(const Explorer& x, std::vector<SolutionStep>& steps, std::string& key) {
    for (;;) {
        Order o;
        if (!readAll(x.down, &o, sizeof o)) ::_exit(3);
        std::vector<Step> raw(o.steps);
        key.resize(o.keyBytes);
        if (!readAll(x.down, raw.data(), raw.size() * sizeof(Step)) || !readAll(x.down, key.data(), key.size()))
            ::_exit(3);
        if (o.pid != ::getpid()) continue;
        steps.clear();
        for (const Step& s : raw)
            steps.push_back({.kind = static_cast<SolutionStep::Kind>(s.kind),
                             .cell = {s.cell[0], s.cell[1], s.cell[2]},
                             .view = static_cast<CameraLook>(s.view)});
        return o;
    }
}

void sendLost(const Explorer& x, const std::string& fault) {
    ActionReport lost;
    lost.fault = fault;
    send(x, kLost, lost);
}

void expandHere(Explorer& x);
void rebuildHere(Explorer& x, const std::vector<SolutionStep>& steps, const std::string& key);

// Runs `work` in a child whose own children go to the subreaper once it ends, so that no process
// waits unreaped for the start, which stays stopped.
template <class Work>
void inChild(const Explorer& x, Work work) {
    const pid_t child = ::fork();
    if (child < 0) return sendLost(x, "no process could be made to expand a state"), send(x, kDone, {});
    if (child == 0) {
        work();
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    // It ended before its expansion's end was told: tell it, so that the search goes on.
    sendLost(x, "a state's process ended abnormally (status " + std::to_string(status) + ")");
    send(x, kDone, {});
}

// A parked state: stopped until continued, then it does as ordered. A state ends after its
// expansion; the start stays, to expand again into rebuilt states.
[[noreturn]] void park(Explorer& x, bool isStart) {
    for (;;) {
        ::raise(SIGSTOP);
        std::vector<SolutionStep> steps;
        std::string key;
        const Order o = readOrder(x, steps, key);
        if (!isStart) {
            expandHere(x);
            send(x, kDone, {});
            ::_exit(0);
        }
        if (o.kind == kRebuild)
            inChild(x, [&] { rebuildHere(x, steps, key); });
        else
            inChild(x, [&] {
                expandHere(x);
                send(x, kDone, {});
            });
    }
}

// After a report: park as a new state, or end.
[[noreturn]] void parkOrEnd(Explorer& x) {
    std::vector<SolutionStep> steps;
    std::string key;
    if (readOrder(x, steps, key).node < 0) ::_exit(0);
    park(x, false);
}

ActionReport playHere(Explorer& x, const SolutionStep& action) {
    ActionReport r;
    r.action = action;
    const double wall = wallSeconds(), game = x.play->replayer().elapsed();
    const ActionResult played = x.play->play(action);
    r.playSeconds = wallSeconds() - wall;
    r.gameSeconds = x.play->replayer().elapsed() - game;
    r.waited = played.waited;
    if (played.played)
        r.key = x.play->key();
    else
        r.fault = action.describe() + ": " + played.error;
    r.won = x.play->won();
    return r;
}

[[noreturn]] void playAndReport(Explorer& x, const SolutionStep& action) {
    send(x, kReport, playHere(x, action));
    parkOrEnd(x);
}

// In a child of the start: plays the way to the state again, then expands it.
void rebuildHere(Explorer& x, const std::vector<SolutionStep>& steps, const std::string& key) {
    std::string way;
    for (const SolutionStep& s : steps) {
        way += (way.empty() ? "" : ", ") + s.describe();
        const ActionReport r = playHere(x, s);
        if (!r.fault.empty())
            return sendLost(x, "a state played again from the start failed: " + r.fault), send(x, kDone, {});
    }
    if (x.play->key() != key)
        return sendLost(x, "a state played again from the start (" + way + ") is not the state first reached that way"),
               send(x, kDone, {});
    expandHere(x);
    send(x, kDone, {});
}

void expandHere(Explorer& x) {
    for (const SolutionStep& action : x.play->actions()) {
        const pid_t child = ::fork();
        if (child < 0) {
            sendLost(x, action.describe() + ": no process could be made for it");
            continue;
        }
        if (child == 0) playAndReport(x, action);
        int status = 0;
        while (::waitpid(child, &status, WUNTRACED) < 0 && errno == EINTR) {
        }
        if (WIFSTOPPED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) continue;
        sendLost(x, action.describe() + ": its process ended abnormally (status " + std::to_string(status) + ")");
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
    std::vector<SolutionStep> steps;
    std::string key;
    if (readOrder(x, steps, key).node < 0) ::_exit(0);
    park(x, true);
}

}  // namespace

// The private memory of one process, from its memory map's summary; 0 where there is none.
long privateBytesOf(const std::string& pid) {
    std::FILE* f = std::fopen(("/proc/" + pid + "/smaps_rollup").c_str(), "r");
    if (!f) return 0;
    long kb = 0;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        long v = 0;
        if (std::sscanf(line, "Private_Clean: %ld kB", &v) == 1 || std::sscanf(line, "Private_Dirty: %ld kB", &v) == 1)
            kb += v;
    }
    std::fclose(f);
    return kb * 1024;
}

double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// ---- in the search's process ----

ForkedStates::ForkedStates(int level, const StartOptions& start, float dt, int maxParked, double deadline)
    : level_(level), start_(start), dt_(dt), maxParked_(maxParked), deadline_(deadline) {}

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
    group_ = pid;
    ::close(std::exchange(up_[1], -1));
    ::close(std::exchange(down_[0], -1));
    pids_.assign(1, pid);
    const Next n = next(error, [&](const ActionReport& r) {
        root = r;
        return r.fault.empty() ? 0 : -1;
    });
    if (n != Next::Report || !root.fault.empty())
        return error = n == Next::Stopped  ? "the time ran out before the level was entered"
                       : n == Next::Report ? root.fault
                                           : error,
               false;
    if (!awaitStartParked()) return error = "the first state's process ended", false;
    return true;
}

// Waits until the start's process has parked again, which it does on its own after each order:
// a continue sent before that would be lost.
bool ForkedStates::awaitStartParked() {
    if (startStopped_) return true;
    int status = 0;
    while (::waitpid(group_, &status, WUNTRACED) < 0 && errno == EINTR) {
    }
    return startStopped_ = WIFSTOPPED(status);
}

bool ForkedStates::order(pid_t to, int kind, int node, const std::vector<SolutionStep>& path, const std::string& key) {
    const Order o{to, kind, node, static_cast<std::uint32_t>(path.size()), static_cast<std::uint32_t>(key.size())};
    std::vector<Step> raw;
    for (const SolutionStep& s : path)
        raw.push_back(
            {static_cast<std::int32_t>(s.kind), {s.cell.x, s.cell.y, s.cell.z}, static_cast<std::int32_t>(s.view)});
    return writeAll(down_[1], &o, sizeof o) && writeAll(down_[1], raw.data(), raw.size() * sizeof(Step)) &&
           writeAll(down_[1], key.data(), key.size());
}

ForkedStates::Expansion ForkedStates::expand(int node, const std::vector<SolutionStep>& path, const std::string& key,
                                             const Judge& judge, std::string& error) {
    const pid_t pid = node >= 0 && static_cast<size_t>(node) < pids_.size() ? pids_[static_cast<size_t>(node)] : -1;
    if (pid < 0) return error = "state " + std::to_string(node) + " has no process", Expansion::Failed;
    const bool fromStart = pid == 0 || pid == group_;
    if (fromStart && !awaitStartParked()) return error = "the start's process ended", Expansion::Failed;
    if (fromStart) startStopped_ = false;
    const bool sent = pid == 0 ? order(group_, kRebuild, node, path, key) : order(pid, kExpand, node, {}, {});
    if (!sent) return error = "a state could not be given its order", Expansion::Failed;
    ::kill(fromStart ? group_ : pid, SIGCONT);
    rebuilt_ += pid == 0;
    if (pid != group_) {
        parked_ -= pid != 0;
        pids_[static_cast<size_t>(node)] = -1;
    }
    for (;;) {
        const Next n = next(error, judge);
        if (n == Next::Done) break;
        if (n == Next::Stopped) return Expansion::Stopped;
        if (n == Next::Failed) return Expansion::Failed;
    }
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    return Expansion::Done;
}

// Reads one message: a report (answered with the judge's verdict), a lost action (reported
// with a fault) or the end of an expansion.
ForkedStates::Next ForkedStates::next(std::string& error, const Judge& judge) {
    pollfd p{up_[0], POLLIN, 0};
    const double left = deadline_ - wallSeconds();
    if (left <= 0) return Next::Stopped;
    const int waitMs = static_cast<int>(std::min<double>(kAnswerSeconds, left) * 1000) + 1;
    if (::poll(&p, 1, waitMs) <= 0)
        return wallSeconds() >= deadline_ ? Next::Stopped : (error = "no state answered for a long time", Next::Failed);
    Header h;
    if (!readAll(up_[0], &h, sizeof h)) return error = "the states' processes are gone", Next::Failed;
    ActionReport r;
    r.key.resize(h.keyBytes);
    r.fault.resize(h.faultBytes);
    if (!readAll(up_[0], r.key.data(), r.key.size()) || !readAll(up_[0], r.fault.data(), r.fault.size()))
        return error = "a state's report was cut short", Next::Failed;
    if (h.type == kDone) return Next::Done;
    r.won = h.won != 0;
    r.action.kind = static_cast<SolutionStep::Kind>(h.kind);
    r.action.cell = {h.cell[0], h.cell[1], h.cell[2]};
    r.action.view = static_cast<CameraLook>(h.view);
    r.waited = h.waited;
    r.gameSeconds = h.gameSeconds;
    r.playSeconds = h.playSeconds;
    int node = judge(r);
    if (node == kStop) return Next::Stopped;
    if (h.type == kLost) return Next::Report;
    if (node > 0) {
        if (pids_.size() <= static_cast<size_t>(node)) pids_.resize(static_cast<size_t>(node) + 1, 0);
        // A full pool lets the process go: the state is rebuilt from the start when its turn comes.
        if (parked_ < maxParked_) {
            pids_[static_cast<size_t>(node)] = h.pid;
            ++parked_;
        } else {
            pids_[static_cast<size_t>(node)] = 0;
            node = -1;
        }
    }
    if (!order(h.pid, kVerdict, node, {}, {})) return error = "a state could not be answered", Next::Failed;
    return Next::Report;
}

long ForkedStates::privateBytes() const {
    long bytes = privateBytesOf("self");
    if (group_ > 0) bytes += privateBytesOf(std::to_string(group_));
    for (pid_t pid : pids_)
        if (pid > 0 && pid != group_) bytes += privateBytesOf(std::to_string(pid));
    return bytes;
}

}  // namespace sanshi
