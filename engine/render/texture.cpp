#include "engine/render/texture.h"

#include <algorithm>

namespace eng {

namespace {
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

Texture::Texture(std::string n, int w, int h)
    : name(std::move(n)),
      width(std::max(w, 0)),
      height(std::max(h, 0)),
      pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0) {}

Color Texture::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || !valid()) return Color::clear();
    const std::uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height || !valid()) return;
    std::uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
    touch();
}

bool Texture::opaque() const {
    if (opaqueVersion_ != version) {
        opaque_ = valid();
        for (size_t i = 3; opaque_ && i < pixels.size(); i += 4) opaque_ = pixels[i] == 255;
        opaqueVersion_ = version;
    }
    return opaque_;
}

void Texture::fill(Color c) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) setPixel(x, y, c);
}

}  // namespace eng
