#include "content/content_folder.h"

#include <bitset>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

#include "content/level_loader.h"

namespace sanshi {

namespace {

constexpr int kMaxLevels = 99;  // two digits in the file names

bool isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

bool isFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::vector<std::string> contentFolderCandidates(const std::string& given, const std::string& executable) {
    if (!given.empty()) return {given};
    if (const char* env = std::getenv("SANSHI_CONTENT"); env && *env) return {env};
    if (executable.empty()) return {};
    const std::filesystem::path bin = std::filesystem::path(executable).parent_path();
    return {(bin.parent_path() / "share" / "sanshi").string(), (bin.parent_path() / "content").string()};
}

ContentFolder findContentFolder(const std::string& given, const std::string& executable) {
    const std::vector<std::string> candidates = contentFolderCandidates(given, executable);
    ContentFolder found;
    for (const std::string& c : candidates) {
        if (!isDirectory(c)) continue;
        found.dir = c;
        found.problem = checkContentFolder(c);
        return found;
    }
    // None exists: the first is the one to name (the given folder, or the installed layout).
    if (!candidates.empty()) found.dir = candidates.front();
    found.problem = checkContentFolder(found.dir);
    for (size_t i = 1; i < candidates.size(); ++i) found.problem += ", nor does " + candidates[i];
    return found;
}

namespace {
const HeldContentFolder* held = nullptr;

const HeldContentFolder* heldFolder(const std::string& dir) {
    return held && held->dir == dir ? held : nullptr;
}

std::string lookAtContentFolder(const std::string& dir);
int countShippedLevels(const std::string& dir);
}  // namespace

HeldContentFolder::HeldContentFolder(std::string folder)
    : dir(std::move(folder)), problem(lookAtContentFolder(dir)), levelCount(countShippedLevels(dir)), outer_(held) {
    held = this;
}

HeldContentFolder::~HeldContentFolder() {
    held = outer_;
}

std::string checkContentFolder(const std::string& dir) {
    if (const HeldContentFolder* h = heldFolder(dir)) return h->problem;
    return lookAtContentFolder(dir);
}

int shippedLevelCount(const std::string& dir) {
    if (const HeldContentFolder* h = heldFolder(dir)) return h->levelCount;
    return countShippedLevels(dir);
}

namespace {
std::string lookAtContentFolder(const std::string& dir) {
    if (dir.empty())
        return "no content folder is known (the program's own path cannot be read); give one with --content DIR";
    if (!isDirectory(dir)) return "content folder " + dir + " does not exist";
    std::string missing;
    auto need = [&](bool present, const std::string& what) {
        if (!present) missing += (missing.empty() ? "" : ", ") + what;
    };
    need(isFile(levelFilePath(dir, 1)), "levels/01.json (no level files)");
    need(isFile(configFile(dir)), "config.json");
    need(isFile(fontFile(dir)), "font/sanshi.ttf");
    return missing.empty() ? std::string() : "content folder " + dir + " is damaged: missing " + missing;
}

// The levels numbered 01 to 99 present in `levelsDir` as regular files, by one look at the
// folder; nothing when the folder cannot be listed.
std::optional<std::bitset<kMaxLevels + 1>> listedLevels(const std::string& levelsDir) {
    std::bitset<kMaxLevels + 1> present;
    std::error_code ec;
    std::filesystem::directory_iterator it(levelsDir, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != 7 || name.compare(2, 5, ".json") != 0 || !std::isdigit(static_cast<unsigned char>(name[0])) ||
            !std::isdigit(static_cast<unsigned char>(name[1])))
            continue;
        const int level = (name[0] - '0') * 10 + (name[1] - '0');
        std::error_code typeError;
        if (level >= 1 && it->is_regular_file(typeError)) present.set(static_cast<size_t>(level));
    }
    if (ec) return std::nullopt;
    return present;
}

int countShippedLevels(const std::string& dir) {
    // Asked at every game start (each replay of a check run): one listing of the folder instead
    // of a question per file, unless the folder cannot be listed.
    const std::optional<std::bitset<kMaxLevels + 1>> listed = listedLevels(dir + "/levels");
    auto present = [&](int level) {
        return listed ? listed->test(static_cast<size_t>(level)) : isFile(levelFilePath(dir, level));
    };
    int n = 0;
    while (n < kMaxLevels && present(n + 1)) ++n;
    return n;
}
}  // namespace

std::string picturesFolder(const std::string& dir) {
    return dir + "/pictures";
}
std::string configFile(const std::string& dir) {
    return dir + "/config.json";
}
std::string fontFile(const std::string& dir) {
    return dir + "/font/sanshi.ttf";
}

}  // namespace sanshi
