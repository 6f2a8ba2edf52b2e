/*
 * Reads, writes and tracks changes to pictures in memory. Writes through setPixel become bytes and
 * log a one-pixel region under a new version, while a whole-picture touch empties that log and
 * moves wholeVersion_ up. changesSince compares a caller's version with that mark to choose
 * between listing regions and giving up. The opacity answer is cached under the same version
 * number, so it goes stale if pixels change without a touch.
 */
#include "engine/render/texture.h"

#include <algorithm>

namespace eng {

namespace {
std::uint8_t toByte(float v) {
    // Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

Texture::Texture(std::string n, int w, int h, int ch)
    : name(std::move(n)),
      width(std::max(w, 0)),
      height(std::max(h, 0)),
      channels(ch),
      pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(ch), 0) {}

Color Texture::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || !valid()) return Color::clear();
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    if (channels == 1) return {1, 1, 1, pixels[at] / 255.0f};
    const std::uint8_t* p = &pixels[at * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height || !valid()) return;
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
    if (channels == 1) {
        pixels[at] = toByte(c.a);
    } else {
        std::uint8_t* p = &pixels[at * 4];
        p[0] = toByte(c.r);
        p[1] = toByte(c.g);
        p[2] = toByte(c.b);
        p[3] = toByte(c.a);
    }
    touch({x, y, 1, 1});
}

void Texture::touch() {
    ++version;
    changes_.clear();
    wholeVersion_ = version;
}

void Texture::touch(PixelRegion changed) {
    // A full list turns the next change into a whole-picture one, which keeps the list bounded.
    if (changes_.size() >= kRememberedChanges) return touch();
    ++version;
    changes_.push_back({version, changed});
}

std::optional<std::vector<PixelRegion>> Texture::changesSince(std::uint64_t since) const {
    if (since < wholeVersion_) return std::nullopt;
    std::vector<PixelRegion> out;
    for (const Change& c : changes_)
        if (c.version > since) out.push_back(c.region);
    return out;
}

bool Texture::opaque() const {
    if (opaqueVersion_ != version) {
        opaque_ = valid();
        const size_t step = static_cast<size_t>(channels);
        // Starts at the first alpha byte: 3, 7, 11 for RGBA, or each byte for coverage.
        for (size_t i = step - 1; opaque_ && i < pixels.size(); i += step) opaque_ = pixels[i] == 255;
        opaqueVersion_ = version;
    }
    return opaque_;
}

void Texture::fill(Color c) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) setPixel(x, y, c);
    // Replaces the regions logged pixel by pixel with one whole-picture change.
    touch();
}

}  // namespace eng
