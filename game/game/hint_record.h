// The levels whose hint the player has bought and not yet won, kept in a small file of its own
// in the data folder: the level numbers in increasing order, single spaces ("3 26"). A bought
// hint is shown again without a new video through restarts of the level and of the game, and
// is given up when the level is won.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace sanshi::hints {

inline constexpr const char* kFileName = "hints.da";
inline constexpr int kHighestLevel = 999;  // a level number beyond any level a file can hold

std::string RecordFile(const std::string& dataPath);

// The level numbers of a record; nullopt when an item is not a level number (1 to kHighestLevel).
// An empty record holds none.
std::optional<std::set<int>> Parse(std::string_view text);
std::string Format(const std::set<int>& levels);

// The levels in the file; none when it is missing. A damaged or unreadable file is reported by
// name and read as none (the worst it costs is a video); it is replaced at the next write.
std::set<int> Read(const std::string& dataPath);
// False when the write failed (reported).
bool Write(const std::string& dataPath, const std::set<int>& levels);

}  // namespace sanshi::hints
