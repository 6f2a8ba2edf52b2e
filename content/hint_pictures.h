// Which moments of a level's recorded solution become its hint pictures, and the caption of
// each: the picture maker draws them, the hint screen writes the captions over them.
#pragma once

#include <string>
#include <vector>

#include "content/replay.h"

namespace sanshi {

struct HintPicture {
    size_t afterStep = 0;  // drawn once this step of the solution has played out
    std::string caption;   // "第2步：点右视": the player's step (taps and view presses) it shows
};

inline constexpr size_t kMaxHintPictures = 4;

// A picture after each turn to an axis view (the picture to walk in), after the last tap in the
// oblique view before such a turn (where the character must stand for it), and after the last
// step. Past kMaxHintPictures the first ones and the last are kept.
std::vector<HintPicture> hintPictures(const Solution& solution);

// The captions of the level's pictures in order, from its solution file beside the level file
// ("NN.json" → "NN.solution.json"); none when there is no such file or it cannot be read.
std::vector<std::string> hintCaptions(const std::string& levelFile);

}  // namespace sanshi
