// What keeps two processes writing one folder apart: temporary names that say whose they are,
// the clearing of leftovers that spares a write under way, and the folder lock.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include "engine/app/app.h"
#include "engine/app/memory_folder.h"

namespace eng::files {

namespace {
constexpr std::string_view kTemporaryMark = ".tmp";

// The writer's process id in a temporary name ("data.da.tmp4711" for "data.da"); nullopt for
// a name of another form, which no write of ours made.
std::optional<pid_t> writerOf(std::string_view entry, std::string_view name) {
    if (!entry.starts_with(name) || !entry.substr(name.size()).starts_with(kTemporaryMark)) return std::nullopt;
    const std::string_view digits = entry.substr(name.size() + kTemporaryMark.size());
    if (digits.empty() || digits.size() > 9) return pid_t{0};
    pid_t pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return pid_t{0};
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

// Whether a process of that id may still be writing. This process writes nothing while it
// clears, so a file with its own id is an earlier process's. Any answer but "no such process"
// (no permission to ask, a platform that cannot tell) counts as alive: a leftover kept is
// cheap, a live write removed is a lost save.
bool mayBeWriting(pid_t pid) {
    if (pid <= 0 || pid == ::getpid()) return false;
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

// A writer whose id this process cannot see (another pid namespace) still holds the write's
// lock on the file.
bool lockedByWriter(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

std::string inFolder(const std::string& folder, std::string_view name) {
    return folder.empty() || folder.ends_with('/') ? folder + std::string(name) : folder + "/" + std::string(name);
}
}  // namespace

std::string temporaryPath(const std::string& path) {
    return path + std::string(kTemporaryMark) + std::to_string(::getpid());
}

void markWriteUnderWay(int fd) {
    ::flock(fd, LOCK_EX | LOCK_NB);  // a file system without locks leaves only the name to tell
}

void removeLeftovers(const std::string& folder, std::initializer_list<std::string_view> names) {
    std::string key;
    const bool inMemory = storeHolding(folder, key) != nullptr;
    for (const std::string& entry : folderEntries(folder)) {
        for (std::string_view name : names) {
            const std::optional<pid_t> writer = writerOf(entry, name);
            if (!writer) continue;
            const std::string file = inFolder(folder, entry);
            if (inMemory || (!mayBeWriting(*writer) && !lockedByWriter(file))) remove(file);
            break;
        }
    }
}

FolderLock::FolderLock(const std::string& folder, double waitSeconds) {
    std::string key;
    if (storeHolding(folder, key)) {
        held_ = true;
        return;
    }
    const std::string file = inFolder(folder, ".lock");
    // Never blocks on what may stand there instead of a file (a FIFO), never follows a link.
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | flags, 0644);
    if (fd_ < 0) fd_ = ::open(file.c_str(), O_RDONLY | flags);  // a read-only folder
    if (fd_ < 0) return;  // nothing to lock with: the save goes on and fails or not by itself
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
    for (;;) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            held_ = true;
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            held_ = true;  // locks are not kept here (ENOLCK, ENOSYS, EINVAL): no one can hold one
            return;
        }
        if (std::chrono::steady_clock::now() >= until) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
}

}  // namespace eng::files
