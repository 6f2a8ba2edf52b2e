// Application services: the writable data folder, files, quit, screen size, the local wall
// clock with date arithmetic, and a seedable random source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// A local calendar date and time, to the second.
struct DateTime {
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;

    bool operator==(const DateTime&) const = default;
    // True when every field is in range (month 1..12, day within the month, 0..23, 0..59, 0..59).
    bool valid() const;
    // Seconds since 1970-01-01 00:00:00 of the same (local) calendar.
    std::int64_t toSeconds() const;
    static DateTime fromSeconds(std::int64_t s);
    DateTime addSeconds(std::int64_t s) const { return fromSeconds(toSeconds() + s); }
    DateTime addMinutes(std::int64_t m) const { return addSeconds(m * 60); }
    std::string toString() const;  // "YYYY-MM-DD hh:mm:ss"
};
// a - b in seconds.
inline std::int64_t secondsBetween(const DateTime& a, const DateTime& b) {
    return a.toSeconds() - b.toSeconds();
}

class App {
public:
    App();

    // The writable data folder. Chosen, in order: setDataPath(), the environment variable
    // SANSHI_DATA_DIR, then the user's data directory ($XDG_DATA_HOME/sanshi or
    // ~/.local/share/sanshi).
    const std::string& dataPath() const { return dataPath_; }
    void setDataPath(std::string path) { dataPath_ = std::move(path); }
    static std::string defaultDataPath();

    // Quit asks the platform to end the program (the window closes; headless, the runner ends).
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int w, int h) {
        screenWidth_ = w;
        screenHeight_ = h;
    }

    // Local wall clock; tests fix it (setNow) or move it (advanceClock).
    DateTime now() const;
    void setNow(DateTime t) { fixedNow_ = t; }
    void advanceClock(std::int64_t seconds);
    void useSystemClock() { fixedNow_.reset(); }

    // Uniform float in [0, 1], both ends possible.
    float randomValue();
    // Uniform integer in [lo, hi).
    int randomRange(int lo, int hi);
    void seed(std::uint32_t s) { rng_.seed(s); }

private:
    std::string dataPath_;
    bool quitRequested_ = false;
    int screenWidth_ = 1080, screenHeight_ = 1920;
    std::optional<DateTime> fixedNow_;
    std::mt19937 rng_{12345u};
};

// Files, all paths as given (UTF-8). Failures return false / nullopt; nothing throws. While a
// MemoryFolder is alive, every path at or under its root is answered from memory instead.
namespace files {
bool exists(const std::string& path);           // a file (not a folder)
bool directoryExists(const std::string& path);  // a folder
bool createDirectory(const std::string& path);  // with parents
// Every read here opens regular files only: anything else (a FIFO, a device, a socket, a
// folder) is refused before it is opened, and the open itself never blocks, so a FIFO put in a
// file's place cannot hang the game.
//
// The whole file, however long: for files of known origin (tests). A file anyone may have put
// in place is read with readFile or readAtMost, under a cap.
std::optional<std::string> readAllText(const std::string& path);
// At most `maxBytes` from the start of the file; nullopt when it cannot be opened or a read
// fails (not a regular file, no permission, an input error). A longer file gives its first
// `maxBytes`.
std::optional<std::string> readAtMost(const std::string& path, size_t maxBytes);

// A whole file of at most `maxBytes`, for files that anyone may have put in place (the content
// folder can be pointed anywhere): a longer one is refused by its size before any of it is read,
// and by what a read finds if it grows meanwhile.
struct FileRead {
    enum class Fault { None, Missing, NotAFile, TooLarge, Unreadable };
    Fault fault = Fault::None;
    std::string text;     // the file's bytes, when read
    std::string problem;  // what is wrong, to follow the file's name: "is not a regular file"
    explicit operator bool() const { return fault == Fault::None; }
};
FileRead readFile(const std::string& path, size_t maxBytes);
// Replaces the file through a temporary file in the same folder, flushed to disk and renamed
// over the old one: a crash leaves the old or the new contents, never a torn file.
bool writeAllText(const std::string& path, const std::string& text);
// The temporary file this process writes `path` through: the path, ".tmp" and the writer's
// process id, so that another process can tell a write under way from a crash's leftover.
std::string temporaryPath(const std::string& path);
// Removes the temporary files that writes cut short left beside the files `names` of
// `folder`, never one that a live process is writing at that moment (another game on the same
// folder). In a memory folder no other process writes: everything of the kind is a leftover.
void removeLeftovers(const std::string& folder, std::initializer_list<std::string_view> names);

// An advisory lock of a folder, held while the object lives, around a read-change-write of its
// files that another process may make at the same moment. It waits up to `waitSeconds` for
// another holder, then goes on without it (a stuck process must not stop a save): held() says
// which. Where no lock is needed or none can be had (a memory folder, a file system without
// locks), held() is true: no one else writes there. The lock is the empty file ".lock" in the
// folder, created when missing and never removed (removing it would let two holders in).
class FolderLock {
public:
    explicit FolderLock(const std::string& folder, double waitSeconds = 2.0);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};
// A file, or a folder with nothing in it.
bool remove(const std::string& path);

// How the writes of one file merge with what is stored, for a value two games change at the
// same time (the energy: one game's gain must survive the other's spending).
struct Merge {
    // The bytes to store, made from what the store holds at this moment (nullopt: nothing, or
    // nothing that can be read). `otherWrote`: the store knows that another game wrote it since
    // this one last heard of it (the bytes may still equal a record this game knows).
    std::function<std::string(const std::optional<std::string>& stored, bool otherWrote)> with;
    // Told the bytes the store took. Where the store merges again (see mergingStore), they may
    // differ from those of the first `with`.
    std::function<void(const std::string& stored)> stored;
};
// Writes `path` with merge.with of what the file holds, read and written under its folder's
// lock, so that two games saving at once each merge with the other's write. Where a platform
// keeps the folder in a store of its own (mergingStore() set: the browser's storage, shared by
// the site's tabs), the store calls merge.with again inside its own read-write transaction with
// what it holds then, and tells merge.stored once it has kept the result; otherwise
// merge.stored is told at once. False when the file could not be written.
bool writeMerged(const std::string& path, const Merge& merge);
// At most this many bytes of a merged file are read.
inline constexpr size_t kMergedFileBytes = 4096;
// Set by a platform whose store merges writeMerged's writes itself: given the merge before the
// file is written (the write then reaches the store through writeObserver()).
std::function<void(const std::string& path, const Merge& merge)>& mergingStore();
// The stored records a platform read at start-up but could not load (damaged): their paths.
// Such a file reads as missing; the game names it and writes it again with what it holds.
// Empty natively, where a damaged file is there to be read as it is.
std::vector<std::string>& unloadedFiles();
// Called once when the platform finds that the data folder lasts only as long as the window
// (a private window of a browser). Empty unless a platform can tell.
std::function<void()>& ephemeralObserver();

// What is at a path, links followed. Other: something that is neither a file nor a folder, or
// that cannot be told (a folder on the way that may not be looked into).
enum class PathKind { Missing, File, Folder, Other };
PathKind kind(const std::string& path);
// The names of everything in a folder (files and folders, without the folder's path), sorted;
// empty when it is not a folder or cannot be listed.
std::vector<std::string> folderEntries(const std::string& folder);

// Called with the path after every file written (writeAllText) or removed here; empty unless a
// platform must carry writes further (the web build copies the data folder into the browser's
// storage). Writes and removals in a MemoryFolder are not told: nothing there is meant to last.
std::function<void(const std::string&)>& writeObserver();
// Where a platform carries the writes further and learns only later whether they were kept
// (the browser's storage answers after the frame): called with false when the data folder's
// writes cannot be stored there, and with true once they are stored again. The game tells the
// player through it as it tells a write that failed at once. Empty natively.
std::function<void(bool stored)>& storeObserver();
// Called with the path of a file of the data folder that another game changed while this one
// runs, once the new contents are in place (another tab of the web site saved it). Empty unless
// a platform hears of such changes.
std::function<void(const std::string&)>& changeObserver();
// Asks the platform to keep the data folder when the device runs short of space (a browser may
// otherwise drop a site's storage): the game asks once the player has agreed to keep data.
// Empty natively, where files stay.
std::function<void()>& keepAsker();

// A folder that lives in memory while this object does: the file functions above answer every
// path at or under `root` from it and never touch the disk there, so a run can play the game on
// a data folder of its own without writing a byte. Like a folder on disk, the root and its
// subfolders exist once created (createDirectory); a file can only be written into a folder
// that exists; a write replaces the whole text at once. Paths are compared as written after
// lexical clean-up ("a//b/./c" is "a/b/c", links are not followed), so give the root in the
// form the paths will take. Paths outside it are real files; when the object ends, so does what
// it held. If two are alive over the same path, the later one answers. One thread at a time; a
// forked process goes on with a copy of its own.
class MemoryFolder {
public:
    explicit MemoryFolder(const std::string& root);
    ~MemoryFolder();
    MemoryFolder(const MemoryFolder&) = delete;
    MemoryFolder& operator=(const MemoryFolder&) = delete;

    const std::string& root() const;

    class Store;  // the folder's contents, in engine/app/memory_folder.h

private:
    std::unique_ptr<Store> store_;
};
}  // namespace files

// The absolute path of the running program, so that an installed or moved program finds the
// files beside it rather than where it was built. Where /proc is not mounted (a bare chroot) it
// is told from argv[0] as the shell found it: a path, or a name looked up in PATH. Empty when
// neither tells.
std::string executablePath(const char* argv0 = nullptr);
// The absolute path of `program` as a shell would run it: a name with a slash as it stands
// (against the current folder), a bare name looked up in PATH; empty when nothing is there.
std::string programPath(const std::string& program);

}  // namespace eng
