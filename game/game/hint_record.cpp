/*
 * Turns a set of level numbers into one line of text and back, and keeps that line in a save file.
 * Read goes from ReadSave through Parse, and Write from Format to WriteText. No set is held
 * between calls, so Write always needs the whole set, not just the level that changed.
 */
#include "game/game/hint_record.h"

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "game/game/save_file.h"

namespace sanshi::hints {

std::string RecordFile(const std::string& dataPath) {
    return dataPath + "/" + kFileName;
}

std::optional<std::set<int>> Parse(std::string_view text) {
    std::set<int> levels;
    size_t at = 0;
    while (at < text.size()) {
        // The last number has no space after it, so the search result is capped at the text's
        // size. For "3 26" the items are 0 to 1 and 2 to 4; then `at` is 5 and the loop ends.
        const size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view item = text.substr(at, end - at);
        at = end + 1;
        if (item.empty()) continue;  // the space after the last number, or two in a row
        const auto level = save::ParseInt32(item);
        if (!level || *level < 1 || *level > kHighestLevel) return std::nullopt;
        levels.insert(*level);
    }
    return levels;
}

std::string Format(const std::set<int>& levels) {
    std::string text;
    for (int level : levels) text += (text.empty() ? "" : " ") + std::to_string(level);
    return text;
}

std::set<int> Read(const std::string& dataPath) {
    const std::string file = RecordFile(dataPath);
    const save::SaveText saved = save::ReadSave(file);
    if (saved.state == save::ReadState::Missing) return {};
    // A file that is too long is not parsed either and is reported as damaged.
    const auto levels = saved.state == save::ReadState::Read ? Parse(saved.text) : std::nullopt;
    if (levels) return *levels;
    const char* fault = saved.state == save::ReadState::Unreadable ? "\" cannot be read" : "\" is damaged";
    eng::log::warning("Hint record \"" + file + fault + "; no hint is kept as bought");
    return {};
}

bool Write(const std::string& dataPath, const std::set<int>& levels) {
    const std::string file = RecordFile(dataPath);
    if (!eng::files::directoryExists(dataPath)) eng::files::createDirectory(dataPath);
    if (save::WriteText(file, Format(levels))) return true;
    eng::log::warning("Hint record \"" + file + "\" could not be written; the bought hints hold for this run only");
    return false;
}

}  // namespace sanshi::hints
