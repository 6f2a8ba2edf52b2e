// Writes that merge with what is stored: read, merged and written under the folder's lock, and
// handed on to a platform whose own store merges again in its own transaction.
#include <filesystem>

#include "engine/app/app.h"

namespace eng::files {

bool writeMerged(const std::string& path, const Merge& merge) {
    const std::filesystem::path target(path);
    const FolderLock lock(target.has_parent_path() ? target.parent_path().string() : ".");
    std::optional<std::string> current;
    if (kind(path) == PathKind::File) current = readAtMost(path, kMergedFileBytes);
    const std::string bytes = merge.with(current, false);
    // The store is given the merge first: the write reaches it through writeObserver().
    if (mergingStore()) {
        mergingStore()(path, merge);
        return writeAllText(path, bytes);
    }
    if (!writeAllText(path, bytes)) return false;
    if (merge.stored) merge.stored(bytes);
    return true;
}

std::function<void(const std::string& path, const Merge& merge)>& mergingStore() {
    static std::function<void(const std::string&, const Merge&)> store;
    return store;
}

}  // namespace eng::files
