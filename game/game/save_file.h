// The small text files the game keeps in its data folder: UTF-8 with the byte-order mark in
// front, decimal numbers, no line end. Writes replace a file through a temporary file flushed
// to disk and renamed over the old one, so a crash mid-save leaves the old or the new value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "engine/app/app.h"

namespace sanshi::save {

inline constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The text without one leading byte-order mark.
std::string_view StripBom(std::string_view text);

// A 32-bit signed decimal integer with optional white space around it and an optional sign.
// Anything else (empty, letters, a second number, out of range) is nullopt.
std::optional<std::int32_t> ParseInt32(std::string_view text);

// The game writes a few dozen bytes; a file longer than this was not written by it and is read
// no further (a save followed by megabytes of padding costs nothing at start-up).
inline constexpr size_t kMaxSaveBytes = 256;

enum class ReadState {
    Missing,     // nothing at the path: a first start
    Unreadable,  // something is there but cannot be read (permissions, a folder): keep it
    TooLong,     // longer than kMaxSaveBytes: damaged
    Read,
};

struct SaveText {
    ReadState state = ReadState::Missing;
    std::string text;  // when Read: the text without its byte-order mark
};

// Reads at most kMaxSaveBytes + 1 bytes of the file.
SaveText ReadSave(const std::string& path);

// The text of a file that was read (see ReadSave), its byte-order mark removed; nullopt otherwise.
std::optional<std::string> ReadText(const std::string& path);
// Byte-order mark + text, replacing the file atomically. False when the write failed.
bool WriteText(const std::string& path, std::string_view text);

// Removes the temporary files that saves cut short by a crash left beside `file`; a save
// another live game is making at that moment is left alone.
void RemoveLeftovers(const std::string& file);
// The same for several files of one folder (`names` without the folder), by one look at it.
void RemoveLeftovers(const std::string& folder, std::initializer_list<std::string_view> names);

// What the energy file holds: the time stamp of the last recorded change and the energy then.
struct EnergyRecord {
    eng::DateTime time;
    std::int32_t energy = 0;
};

// "year month day hour minute second energy", single spaces. At least seven items are needed;
// items after the seventh are ignored. nullopt when an item is not an integer or the date and
// time are not a real moment.
std::optional<EnergyRecord> ParseEnergyRecord(std::string_view text);
std::string FormatEnergyRecord(const EnergyRecord& record);

}  // namespace sanshi::save
