// A TrueType font rasterised on demand into one texture atlas (stb_truetype), and the glyph
// metrics the UI lays text out with. The game ships a subset of a CJK font made at build time;
// every text the player sees is drawn from it.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "engine/ui/graphics.h"

namespace eng {

struct Glyph {
    int w = 0, h = 0;  // bitmap size in raster pixels
    float xoff = 0;    // from the pen to the bitmap's left edge, raster pixels
    float yoff = 0;    // from the baseline to the bitmap's top edge, raster pixels, downward (negative above)
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates, v = 0 at the top
    float size = 0;                        // the raster size in pixels (em) the bitmap was made at
};

class FontAtlas : public std::enable_shared_from_this<FontAtlas> {
public:
    // A .ttf, or the first face of a .ttc. Empty (with a log line) when the file cannot be used.
    static std::shared_ptr<FontAtlas> load(const std::string& path);
    // The same from the file's bytes; `name` is used only in the log line of a refusal.
    static std::shared_ptr<FontAtlas> fromBytes(std::vector<unsigned char> bytes, const std::string& name);
    ~FontAtlas();

    // The glyph rasterised near `pixelSize` (sizes are bucketed); nullptr for a code point the
    // font lacks or when the atlas is full even after starting over. A new glyph may grow the
    // atlas, which moves the v coordinates of every glyph: take all glyphs a frame needs before
    // using the coordinates of any.
    const Glyph* glyph(char32_t codePoint, float pixelSize);
    bool hasGlyph(char32_t codePoint) const;
    // Horizontal advance at `fontSize` (em size, in the caller's units).
    float advance(char32_t codePoint, float fontSize) const;
    // Where the baseline sits above the bottom of a line box `lineHeight` tall.
    float baselineFromBottom(float fontSize, float lineHeight) const;
    // Coverage only (one channel), as tall as the glyphs so far need.
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // Metrics for the UI's layout (engine/ui/graphics.h); install with setFontMetrics().
    std::shared_ptr<const FontMetrics> metrics() const;
    // Times the atlas was cleared because it filled up.
    int resets() const { return resets_; }

private:
    struct Impl;
    FontAtlas();
    int glyphIndex(char32_t codePoint) const;  // 0 for a code point the font lacks
    bool pack(int w, int h, int& x, int& y);
    bool grow();
    void reset();

    std::unique_ptr<Impl> impl_;
    std::shared_ptr<Texture> texture_;
    std::map<std::pair<char32_t, int>, Glyph> glyphs_;
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    int resets_ = 0;
};

}  // namespace eng
