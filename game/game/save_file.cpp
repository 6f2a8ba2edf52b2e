/*
 * Reads a small save file into text plus a state that says how the read went, writes text back
 * behind a byte-order mark, and converts between text and numbers. ReadText is ReadSave with the
 * reason for a failure dropped. ParseEnergyRecord cuts its text with SplitAtSpaces and gives the
 * pieces to ParseInt32, which alone decides what counts as a number.
 */
#include "game/game/save_file.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <vector>

namespace sanshi::save {

namespace {
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Empty pieces are kept: two spaces in a row give an empty item, which ParseInt32 refuses, so a
// doubled space among the first seven items fails an energy record. The loop runs one past the
// last character to push the final item.
std::vector<std::string_view> SplitAtSpaces(std::string_view s) {
    std::vector<std::string_view> items;
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == ' ') {
            items.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    return items;
}
}  // namespace

std::string_view StripBom(std::string_view text) {
    if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
    return text;
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    text = Trim(text);
    // from_chars accepts a minus but no plus, so the plus is taken off by hand. Without the check
    // after it, "+-5" would be read as -5.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return std::nullopt;  // one sign only
    }
    if (text.empty()) return std::nullopt;
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing must also reach the end of the text: "12 3" stops after 12 and is refused.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

SaveText ReadSave(const std::string& path) {
    // The extra byte tells a file of exactly 256 bytes, which is accepted, from a longer one. The
    // byte-order mark counts toward the limit, which leaves 253 bytes for the text.
    auto text = eng::files::readAtMost(path, kMaxSaveBytes + 1);
    if (!text) {
        // Only a file that could not be read is asked after: missing, or there and unreadable.
        return {eng::files::kind(path) == eng::files::PathKind::Missing ? ReadState::Missing : ReadState::Unreadable,
                {}};
    }
    if (text->size() > kMaxSaveBytes) return {ReadState::TooLong, {}};
    return {ReadState::Read, std::string(StripBom(*text))};
}

std::optional<std::string> ReadText(const std::string& path) {
    SaveText saved = ReadSave(path);
    if (saved.state != ReadState::Read) return std::nullopt;
    return std::move(saved.text);
}

bool WriteText(const std::string& path, std::string_view text) {
    std::string content(kBom);
    content += text;
    return eng::files::writeAllText(path, content);
}

void RemoveLeftovers(const std::string& file) {
    const std::filesystem::path target(file);
    const std::string name = target.filename().string();
    eng::files::removeLeftovers(target.parent_path().string(), {name});
}

void RemoveLeftovers(const std::string& folder, std::initializer_list<std::string_view> names) {
    eng::files::removeLeftovers(folder, names);
}

std::optional<EnergyRecord> ParseEnergyRecord(std::string_view text) {
    auto items = SplitAtSpaces(StripBom(text));
    if (items.size() < 7) return std::nullopt;
    std::int32_t n[7];
    for (int i = 0; i < 7; ++i) {
        auto v = ParseInt32(items[static_cast<size_t>(i)]);
        if (!v) return std::nullopt;
        n[i] = *v;
    }
    EnergyRecord r{{n[0], n[1], n[2], n[3], n[4], n[5]}, n[6]};
    if (!r.time.valid()) return std::nullopt;
    return r;
}

std::string FormatEnergyRecord(const EnergyRecord& r) {
    const eng::DateTime& t = r.time;
    std::string s;
    // Numbers are not padded, so a record looks like "2024 5 1 9 3 0 5", the energy last.
    for (int v : {t.year, t.month, t.day, t.hour, t.minute, t.second}) s += std::to_string(v) + " ";
    return s + std::to_string(r.energy);
}

}  // namespace sanshi::save
