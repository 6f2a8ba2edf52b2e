// Mirrors what stb_truetype reads of a TrueType font (its table lookup, its choice of character
// map, its outline decoding) and checks each read against the file's end; a refusal names the
// first thing wrong. Exceptions never leave this file.
#include "engine/text/font_check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace eng {

namespace {

// Thrown by refuse() and caught in checkFont(), which moves the text into FontCheck::fault. The
// checks below can therefore stop at any depth of recursion without passing an error back up.
struct Refusal {
    std::string what;
};

// Marked noreturn because callers rely on it: code after a failed test may assume the test passed,
// and functions returning a value need no return after the call.
[[noreturn]] void refuse(std::string what) {
    throw Refusal{std::move(what)};
}

// Big-endian reads that refuse instead of reading past the end.
struct Bytes {
    std::span<const unsigned char> d;

    void need(std::uint64_t at, std::uint64_t n, const char* what) const {
        // Tested in two steps so that a huge offset cannot wrap around in at + n. In a 100-byte
        // file, a 4-byte read at 98 passes the first test, then fails because 4 is more than the 2
        // bytes left.
        if (at > d.size() || n > d.size() - at) refuse(std::string(what) + " lies past the end of the file");
    }
    std::uint32_t u8(std::uint64_t at, const char* what) const {
        need(at, 1, what);
        return d[at];
    }
    std::uint32_t u16(std::uint64_t at, const char* what) const {
        need(at, 2, what);
        return std::uint32_t(d[at]) << 8 | d[at + 1];
    }
    // The cast through 16 bits restores the sign: 0xFFFE comes back as -2, not 65534.
    std::int32_t s16(std::uint64_t at, const char* what) const {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(u16(at, what)));
    }
    std::uint32_t u32(std::uint64_t at, const char* what) const { return u16(at, what) << 16 | u16(at + 2, what); }
};

// Both values come from 32-bit fields but are held in 64 bits, so end() and the offsets added to
// them cannot wrap. `start` counts from the beginning of the file, also for a face within a
// collection.
struct Table {
    std::uint64_t start = 0, length = 0;
    std::uint64_t end() const { return start + length; }
};

// Each character goes through uint8_t first, since a signed char above 127 would spread its sign
// over the higher bytes. "true" becomes 0x74727565, the value u32() gives for those four bytes.
std::uint32_t tag(const char* t) {
    return std::uint32_t(std::uint8_t(t[0])) << 24 | std::uint32_t(std::uint8_t(t[1])) << 16 |
           std::uint32_t(std::uint8_t(t[2])) << 8 | std::uint8_t(t[3]);
}

// The face's offset, as stbtt_GetFontOffsetForIndex finds face 0.
std::uint64_t faceOffset(const Bytes& b) {
    const std::uint32_t kind = b.u32(0, "the file's header");
    if (kind == tag("ttcf")) {
        const std::uint32_t version = b.u32(4, "the collection's header");
        if (version != 0x00010000 && version != 0x00020000) refuse("a font collection of an unknown version");
        if (b.u32(8, "the collection's header") == 0) refuse("a font collection without fonts");
        // Only the field is read here; check() then reads the header at this offset, which refuses
        // one beyond the file.
        return b.u32(12, "the collection's first font");
    }
    if (kind != 0x00010000 && kind != tag("true")) refuse("it does not start as a font with TrueType outlines");
    return 0;
}

class Font {
public:
    explicit Font(std::span<const unsigned char> file) : b_{file} {}

    // The order matters: the directory fills the tables, readHead() sets unitsPerEm_, longOffsets_
    // and glyphs_, and the later steps divide up their tables by those values.
    FontCheck check() {
        offset_ = faceOffset(b_);
        // FontCheck::offset is an int, so anything larger would change in the cast at the end.
        if (offset_ > static_cast<std::uint64_t>(INT32_MAX)) refuse("the font's tables lie past the end of the file");
        // For a collection this is the first look at the face's own header; the earlier test saw
        // only the collection's.
        if (b_.u32(offset_, "the font's header") != 0x00010000 && b_.u32(offset_, "the font's header") != tag("true"))
            refuse("it does not start as a font with TrueType outlines");
        readDirectory();
        readHead();
        readMetrics();
        readCharacterMap();
        readOutlines();
        // `fault` stays empty, and that alone makes the result convert to true.
        FontCheck ok;
        ok.offset = static_cast<int>(offset_);
        ok.glyphCount = static_cast<int>(glyphs_);
        return ok;
    }

private:
    // Every table of the directory lies inside the file; the ones stb_truetype reads are found as
    // it finds them (the first of a tag) and must be there.
    void readDirectory() {
        const std::uint32_t count = b_.u16(offset_ + 4, "the table directory");
        // The directory is a 12-byte header and 16 bytes a record: 10 tables need 172 bytes from
        // the face's offset.
        b_.need(offset_ + 12, std::uint64_t(count) * 16, "the table directory");
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t record = offset_ + 12 + std::uint64_t(i) * 16;
            const Table t{b_.u32(record + 8, "a table record"), b_.u32(record + 12, "a table record")};
            // This covers tables that are not looked up below as well, so one bad record refuses
            // the whole font. An empty table starting exactly at the file's end passes.
            b_.need(t.start, t.length, "a table");
        }
        const char* names[] = {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"};
        // Runs parallel to `names`: the two lists must keep the same order and length, or a
        // table's position lands in the wrong field.
        Table* tables[] = {&cmap_, &head_, &hhea_, &hmtx_, &loca_, &glyf_, &maxp_};
        for (size_t n = 0; n < std::size(names); ++n) {
            bool found = false;
            for (std::uint32_t i = 0; i < count && !found; ++i) {
                const std::uint64_t record = offset_ + 12 + std::uint64_t(i) * 16;
                if (b_.u32(record, "a table record") != tag(names[n])) continue;
                *tables[n] = {b_.u32(record + 8, "a table record"), b_.u32(record + 12, "a table record")};
                found = true;
            }
            if (!found) refuse(std::string("it has no \"") + names[n] + "\" table");
        }
    }

    // readDirectory() has already placed the whole table inside the file, so comparing lengths is
    // enough to keep a fixed field inside its own table.
    void needIn(const Table& t, std::uint64_t length, const char* what) const {
        if (t.length < length) refuse(std::string("the \"") + what + "\" table is too short");
    }

    void readHead() {
        needIn(head_, 54, "head");
        // The em scale divides by this value, so zero must not get through. It also sets the limit
        // in font units for a glyph's box and reach.
        unitsPerEm_ = b_.u16(head_.start + 18, "head");
        if (unitsPerEm_ < 16 || unitsPerEm_ > 16384)
            refuse("units per em of " + std::to_string(unitsPerEm_) + " (16 to 16384 are sane)");
        // 0 means 2-byte location entries holding half the offset, 1 means 4-byte entries holding
        // it whole.
        longOffsets_ = b_.u16(head_.start + 50, "head");
        if (longOffsets_ > 1) refuse("a glyph location format of " + std::to_string(longOffsets_));
        needIn(maxp_, 6, "maxp");
        glyphs_ = b_.u16(maxp_.start + 4, "maxp");
        if (glyphs_ == 0) refuse("it has no glyphs");
    }

    void readMetrics() {
        needIn(hhea_, 36, "hhea");
        const std::uint32_t longMetrics = b_.u16(hhea_.start + 34, "hhea");
        // Glyphs past the last long metric reuse its advance, so there must be at least one. The
        // upper limit also keeps the unsigned subtraction below from wrapping.
        if (longMetrics == 0 || longMetrics > glyphs_)
            refuse(std::to_string(longMetrics) + " horizontal metrics for " + std::to_string(glyphs_) + " glyphs");
        // A long metric takes 4 bytes and each remaining glyph 2: 3 long metrics for 5 glyphs need
        // 12 + 4 = 16 bytes.
        needIn(hmtx_, 4ull * longMetrics + 2ull * (glyphs_ - longMetrics), "hmtx");
    }

    // The subtable stb_truetype picks: the last Unicode one of the list.
    void readCharacterMap() {
        needIn(cmap_, 4, "cmap");
        const std::uint32_t count = b_.u16(cmap_.start + 2, "cmap");
        needIn(cmap_, 4 + 8ull * count, "cmap");
        // Zero stands for "none found". There is no break in the loop, so a later match replaces
        // an earlier one.
        std::uint64_t chosen = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t record = cmap_.start + 4 + 8ull * i;
            const std::uint32_t platform = b_.u16(record, "cmap"), encoding = b_.u16(record + 2, "cmap");
            if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0)
                chosen = cmap_.start + b_.u32(record + 4, "cmap");
        }
        if (chosen == 0) refuse("it has no Unicode character map");
        if (chosen >= cmap_.end()) refuse("the character map lies outside its table");
        readSubtable(chosen, cmap_.end() - chosen);
    }

    void readSubtable(std::uint64_t at, std::uint64_t room) {
        // `room` is what the table has left from the subtable's start. Each format first asks for
        // its fixed header, then for the size worked out from a count in that header.
        auto need = [&](std::uint64_t n) {
            if (n > room) refuse("the character map runs past its table");
        };
        need(2);
        const std::uint32_t format = b_.u16(at, "cmap");
        switch (format) {
            case 0:
                need(6);
                need(b_.u16(at + 2, "cmap"));
                return;
            case 6:
                need(10);
                need(10 + 2ull * b_.u16(at + 8, "cmap"));
                return;
            case 12:
            case 13:
                need(16);
                // The group count is a full 32-bit number, so the product is taken in 64 bits; in
                // 32 bits a large count could wrap to a small size and pass.
                need(16 + 12ull * b_.u32(at + 12, "cmap"));
                return;
            case 4:
                readSegments(at, room);
                return;
            default:
                refuse("a character map of format " + std::to_string(format) + ", which is not read");
        }
    }

    // Format 4: the binary search stb_truetype makes trusts the search fields, and each segment's
    // glyph list trusts its offset.
    void readSegments(std::uint64_t at, std::uint64_t room) {
        if (room < 14) refuse("the character map runs past its table");
        // The field holds twice the number of segments.
        const std::uint32_t segments = b_.u16(at + 6, "cmap") >> 1;
        if (segments == 0) refuse("a character map without segments");
        // 14 bytes of header, four 2-byte arrays and 2 bytes of padding after the first array: 5
        // segments need 56 bytes.
        if (16 + 8ull * segments > room) refuse("the character map runs past its table");
        // Finds the largest power of two not above the segment count. For 5 segments the selector
        // is 2, the range 8 and the last field 10 - 8 = 2.
        std::uint32_t selector = 0;
        while ((2u << selector) <= segments) ++selector;
        const std::uint32_t range = 2u << selector;
        if (b_.u16(at + 8, "cmap") != range || b_.u16(at + 10, "cmap") != selector ||
            b_.u16(at + 12, "cmap") != 2 * segments - range)
            refuse("the character map's search fields do not match its segments");
        // The arrays follow one another: ends, 2 bytes of padding, starts, deltas, offsets. The
        // step of 4 bytes a segment passes over both starts and deltas.
        const std::uint64_t ends = at + 14, starts = ends + 2ull * segments + 2, offsets = starts + 4ull * segments;
        for (std::uint32_t k = 0; k < segments; ++k) {
            const std::uint32_t first = b_.u16(starts + 2ull * k, "cmap"), last = b_.u16(ends + 2ull * k, "cmap");
            const std::uint32_t offset = b_.u16(offsets + 2ull * k, "cmap");
            // With an offset of zero the glyph comes from the delta alone and no list is read. A
            // segment with first above last matches no character, and last - first would wrap.
            if (offset == 0 || first > last) continue;
            // The offset counts from its own slot in the array. A slot at 100 with offset 8, for
            // characters 0x41 to 0x45, reads its last glyph at 100 + 8 + 8 = 116.
            const std::uint64_t lastRead = offsets + 2ull * k + offset + 2ull * (last - first);
            if (lastRead + 2 > at + room) refuse("a character map segment's glyphs lie outside its table");
        }
    }

    // What is remembered of a glyph once it has been walked, so that a part shared by many
    // composites is decoded once. `Reading` marks the glyphs on the current chain of parts.
    struct Outline {
        enum class State : std::uint8_t { Unread, Reading, Read } state = State::Unread;
        int points = 0;          // composites counted out
        int height = 0;          // composites within it, one below the other
        std::int32_t reach = 0;  // the largest |coordinate| of a point
    };

    void readOutlines() {
        const std::uint64_t entry = longOffsets_ ? 4 : 2;
        // One entry more than there are glyphs, because a glyph ends where the next one starts.
        needIn(loca_, (glyphs_ + 1) * entry, "loca");
        outlines_.assign(glyphs_, {});
        for (std::uint32_t g = 0; g < glyphs_; ++g) outline(g, 0);
    }

    std::uint64_t location(std::uint32_t g) const {
        if (longOffsets_) return b_.u32(loca_.start + 4ull * g, "loca");
        return 2ull * b_.u16(loca_.start + 2ull * g, "loca");
    }

    // Walks a glyph and, through compositeGlyph(), its parts, depth first. `depth` counts the
    // composites above it on this path and is 0 when called from readOutlines().
    const Outline& outline(std::uint32_t g, int depth) {
        Outline& o = outlines_[g];
        if (o.state == Outline::State::Read) return o;
        // Meeting a glyph still being read means the chain has come back to it, as when A uses B
        // and B uses A; without this the recursion would only stop at the depth limit.
        if (o.state == Outline::State::Reading) refuse("glyph " + std::to_string(g) + " is made of itself");
        if (depth > kMaxComponentDepth)
            refuse("composite glyphs nested deeper than " + std::to_string(kMaxComponentDepth));
        o.state = Outline::State::Reading;
        const std::uint64_t from = location(g), to = location(g + 1);
        // Equal offsets are allowed and mean a glyph without an outline, such as a space. A start
        // above its end would make the length wrap.
        if (from > to || to > glyf_.length) refuse("glyph " + std::to_string(g) + " lies outside the glyph table");
        Outline read;
        if (to > from) read = glyph(g, glyf_.start + from, to - from, depth);
        // Points far outside the em would be cut into a great many edges at a large size.
        if (read.reach > std::int64_t(kMaxGlyphExtentEm) * unitsPerEm_)
            refuse("glyph " + std::to_string(g) + " has points further than " + std::to_string(kMaxGlyphExtentEm) +
                   " em out");
        read.state = Outline::State::Read;
        o = read;  // the list is never resized while glyphs are read: `o` still refers into it
        return o;
    }

    Outline glyph(std::uint32_t g, std::uint64_t at, std::uint64_t length, int depth) {
        const std::string name = "glyph " + std::to_string(g);
        if (length < 10) refuse(name + " is cut short");
        const std::int32_t contours = b_.s16(at, "a glyph");
        const std::int32_t x0 = b_.s16(at + 2, "a glyph"), y0 = b_.s16(at + 4, "a glyph");
        const std::int32_t x1 = b_.s16(at + 6, "a glyph"), y1 = b_.s16(at + 8, "a glyph");
        const std::int64_t extent = std::int64_t(kMaxGlyphExtentEm) * unitsPerEm_;
        // The box decides the bitmap's size: 4 em at the atlas's largest raster size of 160 is
        // about 640 pixels a side.
        if (x0 > x1 || y0 > y1 || x1 - x0 > extent || y1 - y0 > extent) refuse(name + " has an impossible box");
        if (contours > 0) return simpleGlyph(name, at, length, static_cast<std::uint32_t>(contours));
        if (contours == -1) return compositeGlyph(name, at, length, depth);
        if (contours < 0) refuse(name + " has a contour count of " + std::to_string(contours));
        return {};
    }

    Outline simpleGlyph(const std::string& name, std::uint64_t at, std::uint64_t length, std::uint32_t contours) {
        const std::uint64_t end = at + length;
        auto inside = [&](std::uint64_t p) {
            if (p > end) refuse(name + "'s outline runs past its end");
        };
        // Covers the contour ends and the 2-byte instruction length after them, which are both
        // read next.
        inside(at + 10 + 2ull * contours + 2);
        std::vector<std::uint32_t> ends(contours);
        for (std::uint32_t c = 0; c < contours; ++c) {
            ends[c] = b_.u16(at + 10 + 2ull * c, "a glyph");
            // With the ends strictly rising, the last is the largest, so each of them is a valid
            // index into `flags`.
            if (c > 0 && ends[c] <= ends[c - 1]) refuse(name + "'s contours do not end in order");
        }
        const std::uint32_t points = ends.back() + 1;
        if (points > static_cast<std::uint32_t>(kMaxGlyphPoints)) refuse(name + " has too many points");
        std::uint64_t p = at + 10 + 2ull * contours;
        // Steps over the instructions, which are not decoded, to the first flag.
        p += 2 + b_.u16(p, "a glyph");
        inside(p);
        // Flags as stb_truetype reads them: a repeat count after a flag with bit 3.
        std::vector<std::uint8_t> flags(points);
        // A flag with bit 3 followed by a count of 3 fills four entries. `repeat` starts at 0, so
        // the first flag is read from the file and flags[i - 1] exists when a repeat is used up.
        for (std::uint32_t i = 0, repeat = 0; i < points; ++i) {
            if (repeat == 0) {
                inside(p + 1);
                flags[i] = static_cast<std::uint8_t>(b_.u8(p++, "a glyph"));
                if (flags[i] & 8) {
                    inside(p + 1);
                    repeat = b_.u8(p++, "a glyph");
                }
            } else {
                flags[i] = flags[i - 1];
                --repeat;
            }
        }
        Outline o;
        o.points = static_cast<int>(points);
        // reach() moves `p`, so the x list must be finished before the y call starts; that is why
        // this is a statement of its own.
        const std::int32_t xReach = reach(p, end, flags, 2, 16, name);  // the x list comes first
        o.reach = std::max(xReach, reach(p, end, flags, 4, 32, name));
        // A contour of one point off the curve makes stb_truetype read the point after it.
        for (std::uint32_t c = 0, first = 0; c < contours; first = ends[c] + 1, ++c)
            if (ends[c] == first && !(flags[first] & 1)) refuse(name + " has a contour of a single control point");
        return o;
    }

    // Decodes one coordinate list (x: short bit 2, same bit 16; y: 4 and 32) from `p`, which it
    // moves past it, and gives the largest |coordinate|.
    std::int32_t reach(std::uint64_t& p, std::uint64_t end, const std::vector<std::uint8_t>& flags, unsigned shortBit,
                       unsigned sameBit, const std::string& name) const {
        std::int32_t v = 0, most = 0;
        for (std::uint8_t f : flags) {
            // A short step is one byte whose sign is the same bit: for x, byte 5 gives +5 with bit
            // 16 set and -5 without. When the step is not short, the same bit means the coordinate
            // stays put and takes no bytes.
            if (f & shortBit) {
                if (p + 1 > end) refuse(name + "'s outline runs past its end");
                const std::int32_t d = static_cast<std::int32_t>(b_.u8(p++, "a glyph"));
                v += (f & sameBit) ? d : -d;
            } else if (!(f & sameBit)) {
                if (p + 2 > end) refuse(name + "'s outline runs past its end");
                v += b_.s16(p, "a glyph");
                p += 2;
            }
            v = static_cast<std::int16_t>(v);  // stb_truetype keeps each coordinate in 16 bits
            most = std::max(most, std::abs(v));
        }
        return most;
    }

    Outline compositeGlyph(const std::string& name, std::uint64_t at, std::uint64_t length, int depth) {
        const std::uint64_t end = at + length;
        std::uint64_t p = at + 10;
        Outline o;
        double reach = 0;
        for (int parts = 1;; ++parts) {
            // The file decides through a flag whether another part follows, so the count needs a
            // limit of its own.
            if (parts > kMaxGlyphComponents) refuse(name + " is made of too many glyphs");
            if (p + 4 > end) refuse(name + "'s parts run past its end");
            const std::uint32_t flags = b_.u16(p, "a glyph"), part = b_.u16(p + 2, "a glyph");
            p += 4;
            if (!(flags & 2)) refuse(name + " places a part by matching points, which is not read");
            const std::uint64_t args = (flags & 1) ? 4 : 2;
            // The flags are tested in the same order as in the chain that reads the matrix; if the
            // two differed, `p` would advance by a size that does not fit what was read.
            const std::uint64_t scales = (flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
            if (p + args + scales > end) refuse(name + "'s parts run past its end");
            // A one-byte offset is signed too: 0xFB means -5.
            const double dx = (flags & 1) ? b_.s16(p, "a glyph") : static_cast<std::int8_t>(b_.u8(p, "a glyph"));
            const double dy =
                (flags & 1) ? b_.s16(p + 2, "a glyph") : static_cast<std::int8_t>(b_.u8(p + 1, "a glyph"));
            p += args;
            // The matrix [a c; b d] in 2.14 fixed point, read as stb_truetype reads it.
            double a = 1, b = 0, c = 0, d = 1;
            // 0x4000 is 1.0, 0x2000 is 0.5 and 0xC000 is -1.0.
            auto scale = [&](std::uint64_t at) { return b_.s16(at, "a glyph") / 16384.0; };
            if (flags & 8) {
                a = d = scale(p);
            } else if (flags & 0x40) {
                a = scale(p);
                d = scale(p + 2);
            } else if (flags & 0x80) {
                a = scale(p);
                b = scale(p + 2);
                c = scale(p + 4);
                d = scale(p + 6);
            }
            p += scales;
            // Must come before the call below, which uses the index in outlines_ and the location
            // table.
            if (part >= glyphs_) refuse(name + " is made of glyph " + std::to_string(part) + ", which is not there");
            const Outline& inner = outline(part, depth + 1);
            // A part used twice counts twice, as its points are copied each time. Testing after
            // each part keeps the sum small enough for an int.
            o.points += inner.points;
            o.height = std::max(o.height, inner.height + 1);
            if (o.points > kMaxGlyphPoints) refuse(name + " has too many points");
            // outline() returns a glyph it has already read before looking at the depth, so
            // nesting beneath such a part is caught only here.
            if (o.height > kMaxComponentDepth)
                refuse("composite glyphs nested deeper than " + std::to_string(kMaxComponentDepth));
            // stb_truetype moves a part's points by the matrix and the offset, then scales them
            // by the length of each column, and keeps the result in 16 bits.
            const double r = inner.reach;
            // An upper bound, taking both coordinates at their farthest. With a = d = 0.5, b = c =
            // 0, r = 1000 and dx = 100 it gives 0.5 * (500 + 100) = 300.
            reach = std::max(reach, std::hypot(a, b) * ((std::abs(a) + std::abs(c)) * r + std::abs(dx)));
            reach = std::max(reach, std::hypot(c, d) * ((std::abs(b) + std::abs(d)) * r + std::abs(dy)));
            if (!(flags & 0x20)) break;
        }
        // Tested before the cast, while the value is still a double. Rounding up then keeps the
        // stored reach from being less than the bound.
        if (reach > 32767) refuse(name + "'s parts are placed beyond what an outline can hold");
        o.reach = static_cast<std::int32_t>(std::ceil(reach));
        return o;
    }

    Bytes b_;
    std::uint64_t offset_ = 0;
    Table cmap_, head_, hhea_, hmtx_, loca_, glyf_, maxp_;
    std::uint32_t unitsPerEm_ = 0, longOffsets_ = 0, glyphs_ = 0;
    // Indexed by glyph and sized once in readOutlines(), since outline() holds references into it
    // while it recurses.
    std::vector<Outline> outlines_;
};

}  // namespace

// On a refusal the result keeps offset -1 and glyph count 0 beside the fault. The bytes are only
// viewed during the call; nothing returned points into them.
FontCheck checkFont(std::span<const unsigned char> file) {
    try {
        return Font(file).check();
    } catch (const Refusal& r) {
        FontCheck refused;
        refused.fault = r.what;
        return refused;
    }
}

}  // namespace eng
