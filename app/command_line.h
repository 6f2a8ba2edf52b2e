// Pieces of the executables' command lines: strict numbers (a typo is an unknown option, not
// level 0) and the views by name.
#pragma once

#include <optional>
#include <string_view>

#include "game/world/camera_look.h"

namespace sanshi::cli {

std::optional<int> parseInt(std::string_view text);
std::optional<float> parseSeconds(std::string_view text);        // a finite number, 0 or more
std::optional<CameraLook> parseAxisView(std::string_view name);  // "right", "top" or "forward"

struct Size {
    int width = 0, height = 0;
};
// "WxH" with both sides from 1 to 16384 pixels.
std::optional<Size> parseSize(std::string_view text);

}  // namespace sanshi::cli
