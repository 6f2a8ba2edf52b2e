// A picture in memory: RGBA8 (or coverage-only) pixels, rows from the top, as image files store them. Sprites of the
// UI, the font atlas and textures of materials are all this; a draw backend uploads it on first
// use and again after `version` changes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/vec.h"

namespace eng {

// A part of a picture, in pixels from the top-left corner.
struct PixelRegion {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRegion&) const = default;
};

class Texture {
public:
    Texture() = default;
    Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
        : name(std::move(name)), width(width), height(height), pixels(std::move(rgba)) {}
    // Filled with transparent black (`channels` 1: coverage only, see below).
    Texture(std::string name, int width, int height, int channels = 4);

    std::string name;  // asset path or a label, for log lines
    int width = 0;
    int height = 0;
    // 4: RGBA8. 1: one coverage byte a pixel, which reads as white of that alpha (a glyph atlas
    // needs no colour, and a quarter of the memory).
    int channels = 4;
    std::vector<std::uint8_t> pixels;  // width * height * channels bytes, top row first

    bool valid() const {
        return width > 0 && height > 0 && (channels == 4 || channels == 1) &&
               pixels.size() ==
                   static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels);
    }

    // Pixels outside the picture read as transparent black; writes there are ignored.
    Color getPixel(int x, int y) const;
    void setPixel(int x, int y, Color c);
    void fill(Color c);
    // Whether every pixel has alpha 255 (read once per version).
    bool opaque() const;

    // Raised by setPixel and fill; call touch() after writing `pixels` directly so that a backend
    // uploads the picture again, or touch(region) when only that part changed.
    std::uint64_t version = 1;
    void touch();
    void touch(PixelRegion changed);
    // What changed after `since` (a version a backend uploaded): the regions, none when nothing
    // did, or nothing to go by (the whole picture changed, or too long ago to remember).
    std::optional<std::vector<PixelRegion>> changesSince(std::uint64_t since) const;

private:
    static constexpr size_t kRememberedChanges = 256;
    struct Change {
        std::uint64_t version;
        PixelRegion region;
    };
    std::vector<Change> changes_;     // each a part changed after wholeVersion_
    std::uint64_t wholeVersion_ = 1;  // the last version at which the whole picture changed
    mutable std::uint64_t opaqueVersion_ = 0;
    mutable bool opaque_ = false;
};

}  // namespace eng
