// Reads and checks a level file. A bad file is refused with one line that names the file, the
// entry and what is wrong; nothing in here throws or crashes on any input.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "content/level_data.h"

namespace sanshi {

// The grid a level may use (inclusive). The projection planes lie at 50 world units and the
// displaced riding objects one or two cells either side of them, so a level stays well inside.
inline constexpr int kMinCellXZ = -7;
inline constexpr int kMaxCellXZ = 7;
inline constexpr int kMinCellY = 0;
inline constexpr int kMaxCellY = 7;
inline constexpr int kLevelFormat = 1;

// What the HUD can show of a level's texts on the narrowest phone (360 x 640 upright): the title
// on one line, each tutorial step on two lines at most, and two steps (the first until the gate
// opens, the second after). A Chinese character is one em wide in the game's font and the HUD's
// text column there is 1032 reference units: 21 characters at the title's size (48), 18 a line
// at a step's (56). Held by a test that lays out the longest texts in the real font.
inline constexpr size_t kMaxTitleChars = 21;
inline constexpr size_t kMaxStepChars = 36;
inline constexpr size_t kMaxTutorialSteps = 2;

struct LevelLoad {
    std::optional<LevelData> level;
    std::string error;  // one line, set when `level` is empty
    explicit operator bool() const { return level.has_value(); }
};

// `fileName` is used only in messages.
LevelLoad parseLevel(std::string_view text, std::string_view fileName);
LevelLoad loadLevelFile(const std::string& path);

// The file of level n in the content folder: <content>/levels/NN.json.
std::string levelFilePath(const std::string& contentDir, int level);

}  // namespace sanshi
