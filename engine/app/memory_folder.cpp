/*
 * Keeps files and folders in a sorted map keyed by cleaned path, so that file calls can be
 * answered without the disk. Constructing a MemoryFolder puts its store on a process-wide list and
 * destroying it takes it off. storeHolding cleans a path, searches that list and hands back the
 * key that the Store methods expect. Folders are entries of their own, the root included, so a
 * file below the root can be written only after createDirectory has made its parent.
 */
#include "engine/app/memory_folder.h"

#include <algorithm>

namespace eng::files {

namespace {
// The stores of the memory folders alive, oldest first.
std::vector<MemoryFolder::Store*>& aliveStores() {
    // Built on first use, so a MemoryFolder made during static initialization finds the list
    // ready. The pointers don't own their stores.
    static std::vector<MemoryFolder::Store*> stores;
    return stores;
}
}  // namespace

std::string cleanPath(std::string_view path) {
    const bool absolute = path.starts_with('/');
    std::string out = absolute ? "/" : "";
    out.reserve(path.size());
    int depth = 0;  // parts in `out` that a ".." can take back
    for (size_t start = 0; start <= path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == ".." && depth > 0) {
            const size_t slash = out.rfind('/');
            // Cuts at the last slash but keeps an absolute path's leading one: "/d/data" becomes
            // "/d", "/d" becomes "/", and a relative "a" becomes empty.
            out.resize(slash == std::string::npos ? 0 : std::max<size_t>(slash, absolute ? 1 : 0));
            --depth;
            continue;
        }
        if (part == ".." && absolute) continue;  // "/.." is "/"
        if (!out.empty() && out.back() != '/') out += '/';
        out += part;
        // A ".." that was kept isn't counted, so the next one can't cancel it: "../../x" stays
        // whole.
        if (part != "..") ++depth;
    }
    return out.empty() ? "." : out;
}

MemoryFolder::Store* storeHolding(const std::string& path, std::string& key) {
    auto& stores = aliveStores();
    // Leaves `key` untouched, so callers may use it only when a store is returned.
    if (stores.empty()) return nullptr;  // the usual case: no cost to real files
    key = cleanPath(path);
    // Newest first, so of two folders whose roots nest or coincide the later one answers.
    for (auto it = stores.rbegin(); it != stores.rend(); ++it)
        if ((*it)->holds(key)) return *it;
    return nullptr;
}

MemoryFolder::MemoryFolder(const std::string& root) : store_(std::make_unique<Store>(cleanPath(root))) {
    aliveStores().push_back(store_.get());
}

MemoryFolder::~MemoryFolder() {
    auto& stores = aliveStores();
    // Searched by value because folders may end in any order; erase needs a real position, so the
    // store must still be listed here.
    stores.erase(std::find(stores.begin(), stores.end(), store_.get()));
}

const std::string& MemoryFolder::root() const {
    return store_->root();
}

std::string MemoryFolder::Store::parentOf(const std::string& key) {
    const size_t slash = key.rfind('/');
    if (slash == std::string::npos) return ".";
    return key.substr(0, slash == 0 ? 1 : slash);
}

std::string MemoryFolder::Store::insidePrefix(const std::string& key) {
    // The closing slash keeps "/data2" from counting as inside "/data"; "/" already ends in one.
    return key == "/" ? key : key + "/";
}

bool MemoryFolder::Store::holds(std::string_view key) const {
    if (key == root_) return true;
    const std::string inside = insidePrefix(root_);
    return key.starts_with(inside);
}

bool MemoryFolder::Store::hasEntries(const std::string& key) const {
    const std::string inside = insidePrefix(key);
    // The first key not below the prefix is inside the folder, or none is.
    const auto it = entries_.lower_bound(inside);
    return it != entries_.end() && it->first.starts_with(inside);
}

PathKind MemoryFolder::Store::kind(const std::string& key) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return PathKind::Missing;
    return it->second.folder ? PathKind::Folder : PathKind::File;
}

// Every folder from the root down to `key`, as create_directories makes them on disk; a file on
// the way (or at `key`) stops it. What lies above the root is taken to be there.
bool MemoryFolder::Store::createDirectory(const std::string& key) {
    // Climbs by length until the root, which ends only at the right place because `key` lies at or
    // under it.
    std::vector<std::string> chain{key};
    while (chain.back().size() > root_.size()) chain.push_back(parentOf(chain.back()));
    // try_emplace leaves an existing entry alone, so a folder already there passes and a file is
    // never overwritten.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (!entries_.try_emplace(*it, Entry{.folder = true, .text = {}}).first->second.folder) return false;
    return true;
}

std::optional<std::string> MemoryFolder::Store::readAtMost(const std::string& key, size_t maxBytes) const {
    const auto it = entries_.find(key);
    if (it == entries_.end() || it->second.folder) return std::nullopt;
    // substr clamps the count, so a large limit gives the whole text.
    return it->second.text.substr(0, maxBytes);
}

// A folder is not read, as on disk: only regular files are.
std::optional<std::string> MemoryFolder::Store::readAllText(const std::string& key) const {
    const auto it = entries_.find(key);
    if (it == entries_.end() || it->second.folder) return std::nullopt;
    return it->second.text;
}

// Into a folder that exists, over a file or nothing: a folder is never replaced by a file.
bool MemoryFolder::Store::writeAllText(const std::string& key, const std::string& text) {
    if (kind(key) == PathKind::Folder) return false;
    // The root is exempt, since its parent is outside the store and would count as missing.
    if (key != root_ && kind(parentOf(key)) != PathKind::Folder) return false;
    entries_.insert_or_assign(key, Entry{.folder = false, .text = text});
    return true;
}

bool MemoryFolder::Store::remove(const std::string& key) {
    const auto it = entries_.find(key);
    // A folder with entries stays, or they would be left without a parent.
    if (it == entries_.end() || (it->second.folder && hasEntries(key))) return false;
    entries_.erase(it);
    return true;
}

std::vector<std::string> MemoryFolder::Store::folderEntries(const std::string& key) const {
    std::vector<std::string> names;
    if (kind(key) != PathKind::Folder) return names;
    const std::string inside = insidePrefix(key);
    for (auto it = entries_.lower_bound(inside); it != entries_.end() && it->first.starts_with(inside); ++it) {
        const std::string_view name = std::string_view(it->first).substr(inside.size());
        // A slash means a deeper entry: under "/d", "/d/a/b" gives "a/b" and is skipped, while "a"
        // has its own entry.
        if (name.find('/') == std::string_view::npos) names.emplace_back(name);
    }
    return names;
}

}  // namespace eng::files
