#include "engine/text/font_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/text/font_check.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace eng {

namespace {
// One byte a pixel, 2048 wide; it starts a few shelves tall and doubles its height as glyphs
// arrive, so it holds what the game shows rather than every size it might.
constexpr int kAtlasWidth = 2048;
constexpr int kFirstHeight = 128;
constexpr int kMaxHeight = 2048;
constexpr int kPad = 1;

// Sizes are rounded so that a label scaling by a few percent reuses its glyphs.
int bucket(float pixelSize) {
    return std::clamp(static_cast<int>(std::lround(pixelSize / 2.0f)) * 2, 8, 160);
}
}  // namespace

struct FontAtlas::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    int glyphCount = 0;
    float emScale(float size) const { return stbtt_ScaleForMappingEmToPixels(&info, size); }
};

FontAtlas::FontAtlas() : impl_(std::make_unique<Impl>()) {}
FontAtlas::~FontAtlas() = default;

std::shared_ptr<FontAtlas> FontAtlas::load(const std::string& path) {
    // Only a regular file under the size of a whole CJK font is read: a FIFO would never end.
    files::FileRead file = files::readFile(path, kMaxFontBytes);
    if (!file) {
        log::error("Font \"" + path + "\" " + file.problem + "; texts will not be drawn");
        return nullptr;
    }
    return fromBytes(std::vector<unsigned char>(file.text.begin(), file.text.end()), path);
}

std::shared_ptr<FontAtlas> FontAtlas::fromBytes(std::vector<unsigned char> bytes, const std::string& name) {
    // stb_truetype trusts the file's own offsets and counts: every read it will make is checked
    // first, once.
    const FontCheck check = checkFont(bytes);
    std::shared_ptr<FontAtlas> f(new FontAtlas());
    f->impl_->data = std::move(bytes);
    if (!check || !stbtt_InitFont(&f->impl_->info, f->impl_->data.data(), check.offset)) {
        log::error("Font \"" + name + "\" is not a TrueType font that can be used (" +
                   (check ? "stb_truetype refused it" : check.fault) + "); texts will not be drawn");
        return nullptr;
    }
    f->impl_->glyphCount = check.glyphCount;
    f->texture_ = std::make_shared<Texture>("FontAtlas", kAtlasWidth, kFirstHeight, 1);
    return f;
}

int FontAtlas::glyphIndex(char32_t cp) const {
    // The character map may name any glyph; only those the check read have an outline and metrics.
    const int index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
    return index > 0 && index < impl_->glyphCount ? index : 0;
}

bool FontAtlas::hasGlyph(char32_t cp) const {
    return glyphIndex(cp) != 0;
}

float FontAtlas::advance(char32_t cp, float fontSize) const {
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, glyphIndex(cp), &adv, &lsb);
    return static_cast<float>(adv) * impl_->emScale(fontSize);
}

float FontAtlas::baselineFromBottom(float fontSize, float lineHeight) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    const float s = impl_->emScale(fontSize);
    const float a = static_cast<float>(ascent) * s, d = static_cast<float>(descent) * s;  // d <= 0
    return (lineHeight - (a - d)) * 0.5f - d;
}

bool FontAtlas::pack(int w, int h, int& x, int& y) {
    if (w + kPad > kAtlasWidth || h + kPad > kMaxHeight) return false;
    if (shelfX_ + w + kPad > kAtlasWidth) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    while (shelfY_ + h + kPad > texture_->height)
        if (!grow()) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + kPad;
    shelfH_ = std::max(shelfH_, h + kPad);
    return true;
}

// Twice as tall: rows keep their place (new ones below), so only the v coordinates rescale.
bool FontAtlas::grow() {
    Texture& t = *texture_;
    if (t.height >= kMaxHeight) return false;
    const float shrink = static_cast<float>(t.height) / static_cast<float>(t.height * 2);
    t.height *= 2;
    t.pixels.resize(static_cast<size_t>(t.width) * static_cast<size_t>(t.height), 0);
    t.touch();
    for (auto& [key, g] : glyphs_) {
        g.v0 *= shrink;
        g.v1 *= shrink;
    }
    return true;
}

void FontAtlas::reset() {
    glyphs_.clear();
    std::fill(texture_->pixels.begin(), texture_->pixels.end(), 0);
    texture_->touch();
    shelfX_ = shelfY_ = shelfH_ = 0;
    ++resets_;
}

const Glyph* FontAtlas::glyph(char32_t cp, float pixelSize) {
    const int size = bucket(pixelSize);
    if (auto it = glyphs_.find({cp, size}); it != glyphs_.end()) return &it->second;
    const int index = glyphIndex(cp);
    if (index == 0) return nullptr;
    const float s = impl_->emScale(static_cast<float>(size));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&impl_->info, index, s, s, &x0, &y0, &x1, &y1);
    Glyph g;
    g.w = x1 - x0;
    g.h = y1 - y0;
    g.xoff = static_cast<float>(x0);
    g.yoff = static_cast<float>(y0);
    g.size = static_cast<float>(size);
    if (g.w > 0 && g.h > 0) {
        int px = 0, py = 0;
        if (!pack(g.w, g.h, px, py)) {
            // Full: start over; the glyphs still needed come back on their next use.
            reset();
            if (!pack(g.w, g.h, px, py)) return nullptr;
        }
        Texture& t = *texture_;
        // Straight into the atlas's rows: one coverage byte a pixel, as the atlas keeps them.
        stbtt_MakeGlyphBitmap(&impl_->info, &t.pixels[static_cast<size_t>(py) * kAtlasWidth + static_cast<size_t>(px)],
                              g.w, g.h, kAtlasWidth, s, s, index);
        t.touch({px, py, g.w, g.h});
        g.u0 = static_cast<float>(px) / kAtlasWidth;
        g.v0 = static_cast<float>(py) / static_cast<float>(t.height);
        g.u1 = static_cast<float>(px + g.w) / kAtlasWidth;
        g.v1 = static_cast<float>(py + g.h) / static_cast<float>(t.height);
    }
    return &glyphs_.emplace(std::pair{cp, size}, g).first->second;
}

namespace {
class AtlasMetrics : public FontMetrics {
public:
    explicit AtlasMetrics(std::shared_ptr<const FontAtlas> f) : font_(std::move(f)) {}
    float advance(char32_t cp, float fontSize) const override {
        // A character the font lacks keeps the layout's fixed advance, so lines still measure.
        return font_->hasGlyph(cp) ? font_->advance(cp, fontSize) : FontMetrics::advance(cp, fontSize);
    }

private:
    std::shared_ptr<const FontAtlas> font_;
};
}  // namespace

std::shared_ptr<const FontMetrics> FontAtlas::metrics() const {
    // The metrics keep the font alive; the atlas itself is shared by the renderer.
    return std::make_shared<AtlasMetrics>(shared_from_this());
}

}  // namespace eng
