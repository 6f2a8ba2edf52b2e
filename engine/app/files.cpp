// The file functions: each answers from a memory folder when one holds the path, else from disk.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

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

std::optional<std::string> readAllText(const std::string& path) {
    std::string key;
    if (MemoryFolder::Store* memory = storeHolding(path, key)) return memory->readAllText(key);
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<std::string> readAtMost(const std::string& path, size_t maxBytes) {
    std::string key;
    if (MemoryFolder::Store* memory = storeHolding(path, key)) return memory->readAtMost(key, maxBytes);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // Room for the file as it stands (one byte more, to see its end), grown if it grows while
    // read: a small file under a large limit costs its own size, not the limit's.
    struct stat st {};
    size_t room = maxBytes;
    if (::fstat(fd, &st) == 0 && st.st_size >= 0) room = std::min(maxBytes, static_cast<size_t>(st.st_size) + 1);
    std::string text(room, '\0');
    size_t got = 0;
    while (got < maxBytes) {
        if (got == text.size()) text.resize(std::min(maxBytes, std::max<size_t>(text.size() * 2, 4096)));
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    text.resize(got);
    return text;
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

}  // namespace eng::files
