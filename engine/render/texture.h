// A picture in memory: RGBA8 pixels, rows from the top, as image files store them. Sprites of the
// UI, the font atlas and textures of materials are all this; a draw backend uploads it on first
// use and again after `version` changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/vec.h"

namespace eng {

class Texture {
public:
    Texture() = default;
    Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
        : name(std::move(name)), width(width), height(height), pixels(std::move(rgba)) {}
    // Filled with transparent black.
    Texture(std::string name, int width, int height);

    std::string name;  // asset path or a label, for log lines
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes, top row first

    bool valid() const { return width > 0 && height > 0 && pixels.size() == static_cast<size_t>(width) * height * 4; }

    // Pixels outside the picture read as transparent black; writes there are ignored.
    Color getPixel(int x, int y) const;
    void setPixel(int x, int y, Color c);
    void fill(Color c);
    // Whether every pixel has alpha 255 (read once per version).
    bool opaque() const;

    // Raised by setPixel and fill; call touch() after writing `pixels` directly so that a backend
    // uploads the picture again.
    std::uint64_t version = 1;
    void touch() { ++version; }

private:
    mutable std::uint64_t opaqueVersion_ = 0;
    mutable bool opaque_ = false;
};

}  // namespace eng
