// Inside the file layer: what a MemoryFolder holds and how it answers the file functions for
// the paths under its root. Only engine/app includes this; everyone else sees MemoryFolder.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/app.h"

namespace eng::files {

// Every call takes a key: a path in cleanPath() form at or under the root.
class MemoryFolder::Store {
public:
    explicit Store(std::string root) : root_(std::move(root)) {}

    const std::string& root() const { return root_; }
    bool holds(std::string_view key) const;

    PathKind kind(const std::string& key) const;
    bool createDirectory(const std::string& key);
    std::optional<std::string> readAtMost(const std::string& key, size_t maxBytes) const;
    std::optional<std::string> readAllText(const std::string& key) const;
    bool writeAllText(const std::string& key, const std::string& text);
    bool remove(const std::string& key);
    std::vector<std::string> folderEntries(const std::string& key) const;

private:
    struct Entry {
        bool folder = false;
        std::string text;  // a file's
    };
    // The folder `key` is in; the root's is outside the store.
    static std::string parentOf(const std::string& key);
    // What every path inside folder `key` starts with.
    static std::string insidePrefix(const std::string& key);
    bool hasEntries(const std::string& key) const;

    std::string root_;
    std::map<std::string, Entry, std::less<>> entries_;  // by key; sorted, so a folder's insides are one run
};

// The path without empty and "." parts, each ".." taking back the part before it where there is
// one: the same file for every spelling the game may build of it ("/d//data/./x" is "/d/data/x").
std::string cleanPath(std::string_view path);

// The store of the latest MemoryFolder alive that holds `path`, with the path's cleaned form in
// `key`; null when none does and the path is a real one.
MemoryFolder::Store* storeHolding(const std::string& path, std::string& key);

// Tells other processes that the temporary file open on `fd` is being written (a lock that
// ends with the write or the writer): what removeLeftovers looks for besides the name's pid.
void markWriteUnderWay(int fd);

}  // namespace eng::files
