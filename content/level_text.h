// Checks on a level file's raw text that must come before the JSON reader sees it, and the
// shaping of every refusal line. The reader's values and the error texts of the JSON library
// can be any length and any bytes; what reaches the log is one short line of valid UTF-8.
#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace sanshi {

inline constexpr size_t kMaxLevelBytes = 1 << 20;
// A level needs four levels (file, piece list, piece, cell); the rest is room to spare.
inline constexpr int kMaxLevelNesting = 16;
inline constexpr size_t kMaxMessageChars = 200;

// What is wrong with the text as a whole (too large, a NUL byte, nested too deeply), before any
// parsing: the JSON reader would take a NUL for the end of the text and never see what follows.
// Nesting is counted over the brackets outside JSON strings, without recursion.
std::optional<std::string> checkLevelText(std::string_view text);
// What a level file over kMaxLevelBytes is refused with.
std::string levelTooLargeText();

// A refusal found while reading the text: the entry (a path such as "pieces[3]", or "(file)")
// and what is wrong.
struct TextFault {
    std::string entry;
    std::string what;
};

// Parses `text` into `out` after `checkLevelText`. Refuses broken JSON and a field given twice
// in one object (JSON readers differ on which of the two wins; a level must not depend on it).
std::optional<TextFault> readLevelJson(std::string_view text, nlohmann::json& out);

// Number of UTF-8 characters in valid UTF-8 text.
size_t utf8Length(std::string_view text);

// `text` as one line of at most `maxChars` characters: line breaks and other control
// characters become spaces, bytes that are not valid UTF-8 become \xNN, and a cut is marked
// with "…".
std::string messageLine(std::string_view text, size_t maxChars = kMaxMessageChars);

// A name or value taken from the file, in double quotes and cut to a few dozen characters.
std::string quotedText(std::string_view value);

}  // namespace sanshi
