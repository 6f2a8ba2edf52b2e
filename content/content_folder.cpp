/*
 * Picks the folder the game loads from and reports, as one line of text, what is wrong with it or
 * its numbered level files. Candidate paths are tried in order, and the chosen one is checked for
 * its required files. Level files are gathered into two bit sets, from which both the playable
 * count and the explanation of where the list ends are read. The three public queries first ask
 * the current holder, reached through a file-wide pointer, and go to the disk only when it holds a
 * different folder.
 */
#include "content/content_folder.h"

#include <bitset>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

#include "content/level_loader.h"

namespace sanshi {

namespace {

constexpr int kMaxLevels = 99;  // two digits in the file names

// The error_code overload keeps a path that cannot be looked at from throwing; it simply counts as
// no directory.
bool isDirectory(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

bool isFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// A given folder or a non-empty environment variable is the sole candidate, so a mistyped one is
// reported rather than replaced by another. Otherwise /opt/g/bin/sanshi yields
// /opt/g/share/sanshi, then /opt/g/content.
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
        // Existence alone decides: a damaged folder is still chosen, with its problem filled in,
        // and later candidates are not tried.
        if (!isDirectory(c)) continue;
        found.dir = c;
        found.problem = checkContentFolder(c);
        return found;
    }
    // None exists: the first is the one to name (the given folder, or the installed layout).
    if (!candidates.empty()) found.dir = candidates.front();
    // With no candidates the name is still empty here, which the check answers with its own
    // message.
    found.problem = checkContentFolder(found.dir);
    for (size_t i = 1; i < candidates.size(); ++i) found.problem += ", nor does " + candidates[i];
    return found;
}

namespace {
// Newest living holder; the older ones hang behind it through outer_.
const HeldContentFolder* held = nullptr;

// Compares the text of the path, so the same folder spelled differently is looked at on disk.
const HeldContentFolder* heldFolder(const std::string& dir) {
    return held && held->dir == dir ? held : nullptr;
}

std::string lookAtContentFolder(const std::string& dir);
int countShippedLevels(const std::string& dir);
std::string lookAtLevelList(const std::string& dir);
}  // namespace

// The members are filled straight from the disk, not through the public queries, which could
// answer from an older holder. This one becomes current only once all its answers are ready.
HeldContentFolder::HeldContentFolder(std::string folder)
    : dir(std::move(folder)),
      problem(lookAtContentFolder(dir)),
      levelCount(countShippedLevels(dir)),
      levelProblem(lookAtLevelList(dir)),
      outer_(held) {
    held = this;
}

// Puts back the holder that was current at construction, so holders must end in the reverse order
// of their making.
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

std::string levelListProblem(const std::string& dir) {
    if (const HeldContentFolder* h = heldFolder(dir)) return h->levelProblem;
    return lookAtLevelList(dir);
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
    // Only the first level is required here; gaps further on are left to the level list's check.
    need(isFile(levelFilePath(dir, 1)), "levels/01.json (no level files)");
    need(isFile(configFile(dir)), "config.json");
    need(isFile(fontFile(dir)), "font/sanshi.ttf");
    return missing.empty() ? std::string() : "content folder " + dir + " is damaged: missing " + missing;
}

// The level files numbered 01 to 99 in `levelsDir` by one look at the folder: those that are
// regular files, and those there under such a name as anything else (a FIFO, a folder, a link
// that leads nowhere or in a loop); nothing when the folder cannot be listed.
struct ListedLevels {
    // One extra bit lets the level number be the index; bit 0 stays unset.
    std::bitset<kMaxLevels + 1> files, others;
};

// An error partway through also gives nothing, so a partial listing is not mistaken for a gap.
std::optional<ListedLevels> listedLevels(const std::string& levelsDir) {
    ListedLevels listed;
    std::error_code ec;
    std::filesystem::directory_iterator it(levelsDir, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != 7 || name.compare(2, 5, ".json") != 0 || !std::isdigit(static_cast<unsigned char>(name[0])) ||
            !std::isdigit(static_cast<unsigned char>(name[1])))
            continue;
        const auto level = static_cast<size_t>((name[0] - '0') * 10 + (name[1] - '0'));
        if (level == 0) continue;
        // Kept apart from ec, which the loop tests: one unreadable entry lands in others instead
        // of ending the listing.
        std::error_code typeError;
        (it->is_regular_file(typeError) ? listed.files : listed.others).set(level);
    }
    if (ec) return std::nullopt;
    return listed;
}

// Level files one by one, where the folder cannot be listed.
ListedLevels lookedAtLevels(const std::string& dir) {
    ListedLevels looked;
    for (int level = 1; level <= kMaxLevels; ++level) {
        const std::string file = levelFilePath(dir, level);
        std::error_code ec;
        // Does not follow links, so a link that leads nowhere still counts as there; isFile does
        // follow it and sends it to others.
        const auto status = std::filesystem::symlink_status(file, ec);
        if (ec || !std::filesystem::exists(status)) continue;
        (isFile(file) ? looked.files : looked.others).set(static_cast<size_t>(level));
    }
    return looked;
}

ListedLevels levelsIn(const std::string& dir) {
    // Asked at every game start (each replay of a check run): one listing of the folder instead
    // of a question per file, unless the folder cannot be listed.
    if (std::optional<ListedLevels> listed = listedLevels(dir + "/levels")) return *listed;
    return lookedAtLevels(dir);
}

// Levels 1, 2 and 5 give 2. The bound is tested first, keeping the index inside the bit set.
int firstGap(const ListedLevels& levels) {
    int n = 0;
    while (n < kMaxLevels && levels.files.test(static_cast<size_t>(n + 1))) ++n;
    return n;
}

int countShippedLevels(const std::string& dir) {
    return firstGap(levelsIn(dir));
}

std::string levelName(int level) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d.json", level);
    return name;
}

std::string lookAtLevelList(const std::string& dir) {
    const ListedLevels levels = levelsIn(dir);
    const int count = firstGap(levels);
    // Past this point next is at most 99, a valid bit.
    if (count == kMaxLevels) return {};
    const std::string played =
        count == 0 ? "no level is played" : "levels 1 to " + std::to_string(count) + " are played";
    const int next = count + 1;
    if (levels.others.test(static_cast<size_t>(next))) {
        std::error_code ec;
        (void)std::filesystem::status(levelFilePath(dir, next), ec);
        const std::string why = ec ? "cannot be read (" + ec.message() + ")" : "is not a regular file";
        return "level file " + levelFilePath(dir, next) + " " + why + "; " + played;
    }
    // With levels 1, 2 and 5, next is 3 and the search stops at 5, naming 03.json as missing. If
    // nothing follows, the list just ends and there is no problem to tell.
    for (int later = next + 1; later <= kMaxLevels; ++later) {
        const auto bit = static_cast<size_t>(later);
        if (levels.files.test(bit) || levels.others.test(bit))
            return "level file " + levelFilePath(dir, next) + " is missing, though levels/" + levelName(later) +
                   " follows it; " + played;
    }
    return {};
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
