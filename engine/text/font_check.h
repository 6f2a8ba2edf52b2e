// The check a font file passes, once, before stb_truetype may read it. stb_truetype trusts every
// offset and count in the file; the font comes from the content folder, which anyone can point
// anywhere. So every read the atlas makes later (the tables, the character map, the horizontal
// metrics, each glyph's outline and the glyphs a composite glyph is made of) is checked here to
// lie inside the file, and the counts to be sane.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace eng {

// Bounds a glyph outline is held to (the game's CJK subset stays far below them).
inline constexpr int kMaxGlyphPoints = 4096;    // a glyph's points, composites counted out
inline constexpr int kMaxGlyphComponents = 64;  // parts of one composite glyph
inline constexpr int kMaxComponentDepth = 8;    // composites within composites
// A glyph's box, and how far its points lie from the origin, in em.
inline constexpr int kMaxGlyphExtentEm = 4;
inline constexpr size_t kMaxFontBytes = 32 << 20;  // a whole CJK font fits; the subset is far smaller

struct FontCheck {
    int offset = -1;     // where the font's tables start (a collection's first face)
    int glyphCount = 0;  // glyph indices below this have an outline and metrics
    std::string fault;   // what is wrong, empty when the font may be used
    explicit operator bool() const { return fault.empty(); }
};

FontCheck checkFont(std::span<const unsigned char> file);

}  // namespace eng
