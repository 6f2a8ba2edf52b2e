/*
 * Finds the directory that holds the game's data and checks that it has the files needed to start.
 * findContentFolder walks the ordered candidates, settles on the first that exists and takes its
 * problem text from checkContentFolder, so a damaged folder is reported and later candidates are
 * not tried. The path helpers at the end define the layout that the check and the level count rely
 * on.
 */
#include "content/content_folder.h"

#include <cstdlib>
#include <filesystem>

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
    // A given folder or a set variable is the sole candidate, so a mistyped one is reported
    // instead of being replaced by an installed folder.
    if (!given.empty()) return {given};
    if (const char* env = std::getenv("SANSHI_CONTENT"); env && *env) return {env};
    if (executable.empty()) return {};
    // For /opt/g/bin/sanshi this yields /opt/g/share/sanshi and then /opt/g/content.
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
    // The message so far ends in "does not exist", so the other candidates extend that sentence.
    for (size_t i = 1; i < candidates.size(); ++i) found.problem += ", nor does " + candidates[i];
    return found;
}

std::string checkContentFolder(const std::string& dir) {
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

// Files 01, 02 and 04 give 2, because counting stops at the missing 03.
int shippedLevelCount(const std::string& dir) {
    int n = 0;
    while (n < kMaxLevels && isFile(levelFilePath(dir, n + 1))) ++n;
    return n;
}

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
