// A picture in memory: RGBA8 pixels, rows from the top, as image files store them. Sprites of the
// UI and textures of materials are both this; a draw backend uploads it on first use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

class Texture {
public:
    Texture() = default;
    Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
        : name(std::move(name)), width(width), height(height), pixels(std::move(rgba)) {}

    std::string name;  // asset path or a label, for log lines
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes, top row first

    bool valid() const {
        return width > 0 && height > 0 && pixels.size() == static_cast<size_t>(width) * height * 4;
    }
};

}  // namespace eng
