// The file functions: each answers from a memory folder when one holds the path, else from disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "engine/app/app.h"
#include "engine/app/memory_folder.h"

namespace eng::files {

bool exists(const std::string& path) {
    std::string key;
    if (MemoryFolder::Store* memory = storeHolding(path, key)) return memory->kind(key) == PathKind::File;
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

bool directoryExists(const std::string& path) {
    std::string key;
    if (MemoryFolder::Store* memory = storeHolding(path, key)) return memory->kind(key) == PathKind::Folder;
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

bool createDirectory(const std::string& path) {
    std::string key;
    if (MemoryFolder::Store* memory = storeHolding(path, key)) return memory->createDirectory(key);
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return directoryExists(path);
}

namespace {

FileRead refused(FileRead::Fault fault, std::string problem) {
    FileRead r;
    r.fault = fault;
    r.problem = std::move(problem);
    return r;
}

std::string reason(int error) {
    return std::string("cannot be read (") + std::strerror(error) + ")";
}

// A descriptor of `path` when it is a regular file, else -1 with `fault` saying why. The path is
// looked at before the open, so a FIFO or a device is never opened; the open does not block (a
// FIFO swapped in meanwhile cannot hang it), and the descriptor is looked at again for the same.
int openRegular(const std::string& path, struct stat& st, FileRead& fault) {
    if (::stat(path.c_str(), &st) != 0) {
        fault = errno == ENOENT ? refused(FileRead::Fault::Missing, "does not exist")
                                : refused(FileRead::Fault::Unreadable, reason(errno));
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        fault = refused(FileRead::Fault::NotAFile, "is not a regular file");
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        fault = refused(FileRead::Fault::Unreadable, reason(errno));
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fault = refused(FileRead::Fault::NotAFile, "is not a regular file");
        return -1;
    }
    return fd;
}

// Up to `maxBytes` from `fd` into `text`; false on a failed read. Room for the file as it stands
// (one byte more, to see its end), grown if it grows while read: a small file under a large
// limit costs its own size, not the limit's.
bool readUpTo(int fd, off_t size, size_t maxBytes, std::string& text) {
    text.assign(size >= 0 ? std::min(maxBytes, static_cast<size_t>(size) + 1) : maxBytes, '\0');
    size_t got = 0;
    while (got < maxBytes) {
        if (got == text.size()) text.resize(std::min(maxBytes, std::max<size_t>(text.size() * 2, 4096)));
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    text.resize(got);
    return true;
}

FileRead readRegular(const std::string& path, size_t maxBytes, bool capIsLimit) {
    FileRead r;
    struct stat st {};
    const int fd = openRegular(path, st, r);
    if (fd < 0) return r;
    const auto tooLarge = [&] {
        return refused(FileRead::Fault::TooLarge, "is larger than " + std::to_string(maxBytes) + " bytes");
    };
    if (capIsLimit && st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return tooLarge();
    }
    // One byte past a limit is enough to see that the file grew beyond it.
    const size_t room = capIsLimit && maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes;
    const bool read = readUpTo(fd, st.st_size, room, r.text);
    const int readError = errno;
    ::close(fd);
    if (!read) return refused(FileRead::Fault::Unreadable, reason(readError));
    if (capIsLimit && r.text.size() > maxBytes) return tooLarge();
    return r;
}

FileRead fromMemory(MemoryFolder::Store& memory, const std::string& key, size_t maxBytes) {
    switch (memory.kind(key)) {
        case PathKind::Missing:
            return refused(FileRead::Fault::Missing, "does not exist");
        case PathKind::File:
            break;
        default:
            return refused(FileRead::Fault::NotAFile, "is not a regular file");
    }
    FileRead r;
    r.text = *memory.readAtMost(key, maxBytes < SIZE_MAX ? maxBytes + 1 : maxBytes);
    if (r.text.size() > maxBytes)
        return refused(FileRead::Fault::TooLarge, "is larger than " + std::to_string(maxBytes) + " bytes");
    return r;
}

}  // namespace

std::optional<std::string> readAllText(const std::string& path) {
    std::string key;
    if (MemoryFolder::Store* memory = storeHolding(path, key)) return memory->readAllText(key);
    FileRead r = readRegular(path, SIZE_MAX, false);
    if (!r) return std::nullopt;
    return std::move(r.text);
}

std::optional<std::string> readAtMost(const std::string& path, size_t maxBytes) {
    std::string key;
    if (MemoryFolder::Store* memory = storeHolding(path, key)) return memory->readAtMost(key, maxBytes);
    FileRead r = readRegular(path, maxBytes, false);
    if (!r) return std::nullopt;
    return std::move(r.text);
}

FileRead readFile(const std::string& path, size_t maxBytes) {
    std::string key;
    if (MemoryFolder::Store* memory = storeHolding(path, key)) return fromMemory(*memory, key, maxBytes);
    return readRegular(path, maxBytes, true);
}

bool writeAllText(const std::string& path, const std::string& text) {
    std::string key;
    if (MemoryFolder::Store* memory = storeHolding(path, key)) return memory->writeAllText(key, text);
    std::filesystem::path target(path);
    const std::string tmp = temporaryPath(path);
    // A link planted at the temporary name is not written through.
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    markWriteUnderWay(fd);
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // Renamed while still open, so the mark of a write under way lasts until the file is in place.
    if (::fsync(fd) != 0 || ::rename(tmp.c_str(), path.c_str()) != 0) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    ::close(fd);  // the contents are on disk already (fsync)
    // Make the rename itself durable.
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    if (writeObserver()) writeObserver()(path);
    return true;
}

bool remove(const std::string& path) {
    std::string key;
    if (MemoryFolder::Store* memory = storeHolding(path, key)) return memory->remove(key);
    std::error_code ec;
    const bool removed = std::filesystem::remove(path, ec);
    if (removed && writeObserver()) writeObserver()(path);
    return removed;
}

PathKind kind(const std::string& path) {
    std::string key;
    if (MemoryFolder::Store* memory = storeHolding(path, key)) return memory->kind(key);
    std::error_code ec;
    switch (std::filesystem::status(path, ec).type()) {
        case std::filesystem::file_type::not_found:
            return PathKind::Missing;
        case std::filesystem::file_type::regular:
            return PathKind::File;
        case std::filesystem::file_type::directory:
            return PathKind::Folder;
        default:
            return PathKind::Other;
    }
}

std::vector<std::string> folderEntries(const std::string& folder) {
    std::string key;
    if (MemoryFolder::Store* memory = storeHolding(folder, key)) return memory->folderEntries(key);
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::function<void(const std::string&)>& writeObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

std::function<void(bool)>& storeObserver() {
    static std::function<void(bool)> observer;
    return observer;
}

std::function<void(const std::string&)>& changeObserver() {
    static std::function<void(const std::string&)> observer;
    return observer;
}

std::function<void()>& keepAsker() {
    static std::function<void()> asker;
    return asker;
}

std::vector<std::string>& unloadedFiles() {
    static std::vector<std::string> paths;
    return paths;
}

std::function<void()>& ephemeralObserver() {
    static std::function<void()> observer;
    return observer;
}

}  // namespace eng::files
