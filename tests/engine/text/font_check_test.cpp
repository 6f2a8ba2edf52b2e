// Damaged fonts: the game's own font with one thing broken at a time (a table, a glyph's
// location, its outline, a composite glyph, the character map), each refused at load with one
// line, and a run of seeded byte damage that never crashes or hangs the atlas.
#include "engine/text/font_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <random>
#include <vector>

#include "content/content_folder.h"
#include "engine/core/log.h"
#include "engine/text/font_atlas.h"
#include "test_content.h"

using namespace eng;

namespace {

// The built font's bytes, with the places the cases damage.
struct FontBytes {
    // The whole file as loaded. Every position used below is a byte offset from its start, and the
    // helpers reach it through at(), so a wrong offset throws std::out_of_range instead of
    // touching memory outside the vector.
    std::vector<unsigned char> b;

    // Reads the file anew on each call, so a case can damage its copy without affecting the next
    // one.
    static FontBytes built() {
        std::ifstream in(sanshi::fontFile(testcontent::dir()), std::ios::binary);
        FontBytes f;
        f.b.assign(std::istreambuf_iterator<char>(in), {});
        return f;
    }
    // TrueType numbers are big-endian: bytes 0x01 0x02 read as 0x0102, or 258. The result is 32
    // bits wide so that u32 can shift it left by 16 without losing bits.
    std::uint32_t u16(size_t at) const { return std::uint32_t(b.at(at)) << 8 | b.at(at + 1); }
    std::uint32_t u32(size_t at) const { return u16(at) << 16 | u16(at + 2); }
    // Keeps only the low 16 bits of `v`; anything above them is dropped without notice.
    void put16(size_t at, std::uint32_t v) {
        b.at(at) = static_cast<unsigned char>(v >> 8);
        b.at(at + 1) = static_cast<unsigned char>(v);
    }
    void put32(size_t at, std::uint32_t v) {
        put16(at, v >> 16);
        put16(at + 2, v & 0xFFFF);
    }
    // The table record of `tag` in the directory.
    size_t record(const char* tag) const {
        // The table count sits at byte 4 and the 16-byte records start at byte 12. Within a record
        // the tag is at +0, the table's offset at +8 and its length at +12.
        for (size_t i = 0, n = u16(4); i < n; ++i) {
            const size_t r = 12 + 16 * i;
            if (std::equal(tag, tag + 4, b.begin() + static_cast<std::ptrdiff_t>(r))) return r;
        }
        ADD_FAILURE() << "the built font has no " << tag << " table";
        return 0;
    }
    // Looked up again on every call, so it follows damage already done: once a tag is overwritten,
    // its table is no longer found.
    size_t table(const char* tag) const { return u32(record(tag) + 8); }
    std::uint32_t glyphCount() const { return u16(table("maxp") + 4); }
    bool longOffsets() const { return u16(table("head") + 50) == 1; }
    // The short format stores half the offset, so a stored 100 means byte 200. `g` may equal
    // glyphCount(), because the table has one extra entry that marks the end of the last glyph.
    size_t location(std::uint32_t g) const {
        return longOffsets() ? u32(table("loca") + 4 * g) : 2 * u16(table("loca") + 2 * g);
    }
    // Moves two things at once: the start of glyph `g` and the end of glyph `g - 1`. In the short
    // format `at` has to be even, since the halving drops an odd byte.
    void setLocation(std::uint32_t g, size_t at) {
        if (longOffsets())
            put32(table("loca") + 4 * g, static_cast<std::uint32_t>(at));
        else
            put16(table("loca") + 2 * g, static_cast<std::uint32_t>(at / 2));
    }
    size_t glyph(std::uint32_t g) const { return table("glyf") + location(g); }
    size_t glyphLength(std::uint32_t g) const { return location(g + 1) - location(g); }
    // The first glyph of `contours` contours or more with room for a composite's record.
    std::uint32_t simpleGlyph(std::uint32_t contours = 1) const {
        // The length is tested first, so an empty glyph's header is never read. The contour count
        // is read as signed, which makes a composite's -1 fail the comparison instead of passing
        // as 65535.
        for (std::uint32_t g = 0; g < glyphCount(); ++g)
            if (glyphLength(g) >= 30 && static_cast<std::int16_t>(u16(glyph(g))) >= static_cast<int>(contours))
                return g;
        ADD_FAILURE() << "no glyph of " << contours << " contours";
        return 0;
    }
    // The Unicode subtable the reader picks (the last one listed).
    size_t characterMap() const {
        // Returns the position of the encoding record, not of the subtable; the subtable's offset
        // is at +4 of the record and counts from the start of `cmap`. Later matches overwrite
        // earlier ones, and 0 means none matched.
        const size_t cmap = table("cmap");
        size_t chosen = 0;
        for (size_t i = 0, n = u16(cmap + 2); i < n; ++i) {
            const size_t r = cmap + 4 + 8 * i;
            const std::uint32_t platform = u16(r), encoding = u16(r + 2);
            if ((platform == 3 && (encoding == 1 || encoding == 10)) || platform == 0) chosen = r;
        }
        return chosen;
    }
    // A composite glyph at simple glyph `g`'s place: one part, `part`, placed by `flags`.
    void makeComposite(std::uint32_t g, std::uint32_t part, std::uint32_t flags = 0x0002) {
        // Overwrites the glyph in place from byte 10, just after the header, and leaves its box
        // and length alone. Flag 0x0002 says the arguments are offsets, 0x0001 that they take two
        // bytes each, and without 0x0020 this part is the last. Callers that set 0x0001 write both
        // offsets themselves, at +14 and +16.
        const size_t at = glyph(g);
        put16(at, 0xFFFF);  // -1 contours
        put16(at + 10, flags);
        put16(at + 12, part);
        put16(at + 14, 0);  // two byte offsets
    }
};

// One case: `damage` changes a fresh copy of the built font, and `refusal` has to appear somewhere
// in the resulting fault.
struct Damage {
    const char* what;
    std::function<void(FontBytes&)> damage;
    const char* refusal;  // part of the one line
};

const std::vector<Damage>& damages() {
    static const std::vector<Damage> cases = {
        {"a table longer than the file", [](FontBytes& f) { f.put32(f.record("glyf") + 12, 0x7FFFFFFF); },
         "a table lies past the end of the file"},
        {"no glyph table", [](FontBytes& f) { f.b[f.record("glyf")] = 'x'; }, "it has no \"glyf\" table"},
        {"units per em of 0", [](FontBytes& f) { f.put16(f.table("head") + 18, 0); }, "units per em of 0"},
        {"an unknown location format", [](FontBytes& f) { f.put16(f.table("head") + 50, 2); },
         "a glyph location format of 2"},
        {"more glyphs than the locations and metrics hold", [](FontBytes& f) { f.put16(f.table("maxp") + 4, 65535); },
         "table is too short"},
        {"no horizontal metrics", [](FontBytes& f) { f.put16(f.table("hhea") + 34, 0); }, "0 horizontal metrics for"},
        {"the last glyph's end past the glyph table",
         [](FontBytes& f) { f.setLocation(f.glyphCount(), f.longOffsets() ? 0x7FFFFFF0 : 0x1FFF0); },
         "lies outside the glyph table"},
        {"a glyph that ends before it starts",
         [](FontBytes& f) {
             const std::uint32_t g = f.simpleGlyph();
             // Puts the start two bytes after the glyph's own end; a step of two survives the
             // halving of the short format.
             f.setLocation(g, f.location(g + 1) + 2);
         },
         "lies outside the glyph table"},
        {"a glyph cut short of its header",
         [](FontBytes& f) {
             const std::uint32_t g = f.simpleGlyph();
             // A glyph header takes 10 bytes, the contour count and four box values, so 8 bytes
             // cannot hold it.
             f.setLocation(g + 1, f.location(g) + 8);
         },
         "is cut short"},
        {"more points than the outline holds",
         [](FontBytes& f) {
             const std::uint32_t g = f.simpleGlyph();
             const size_t contours = f.u16(f.glyph(g));
             // The contours' end points start at byte 10, two bytes each, and the last one is the
             // index of the final point. With 3 contours it is at 10 + 2 * 2 = 14, and 4000 there
             // claims 4001 points.
             f.put16(f.glyph(g) + 10 + 2 * (contours - 1), 4000);
         },
         "outline runs past its end"},
        {"too many points",
         [](FontBytes& f) {
             const std::uint32_t g = f.simpleGlyph();
             const size_t contours = f.u16(f.glyph(g));
             // The same field as in the case before, but large enough to meet the limit on points
             // rather than the end of the outline.
             f.put16(f.glyph(g) + 10 + 2 * (contours - 1), 60000);
         },
         "has too many points"},
        {"instructions longer than the glyph",
         [](FontBytes& f) {
             const std::uint32_t g = f.simpleGlyph();
             const size_t contours = f.u16(f.glyph(g));
             // The instruction length follows the last end point, at byte 16 for a glyph of 3
             // contours.
             f.put16(f.glyph(g) + 10 + 2 * contours, 0xFFFF);
         },
         "outline runs past its end"},
        {"contours out of order",
         [](FontBytes& f) {
             const std::uint32_t g = f.simpleGlyph(2);
             // Copies the second contour's end point over the first, so equal ends must be refused
             // as well as falling ones. This is why the glyph needs two contours.
             f.put16(f.glyph(g) + 10, f.u16(f.glyph(g) + 12));
         },
         "contours do not end in order"},
        {"a contour count of -2", [](FontBytes& f) { f.put16(f.glyph(f.simpleGlyph()), 0xFFFE); },
         "contour count of -2"},
        {"a glyph box upside down",
         [](FontBytes& f) {
             const size_t at = f.glyph(f.simpleGlyph());
             // The left edge is at +2 and the right edge at +6, so the box now starts at 30000 and
             // ends at 0.
             f.put16(at + 2, 30000);
             f.put16(at + 6, 0);
         },
         "impossible box"},
        {"a composite glyph made of itself",
         [](FontBytes& f) {
             const std::uint32_t g = f.simpleGlyph();
             f.makeComposite(g, g);
         },
         "is made of itself"},
        {"a composite glyph made of a glyph that is not there",
         [](FontBytes& f) { f.makeComposite(f.simpleGlyph(), f.glyphCount()); }, "which is not there"},
        {"a composite glyph's part moved far outside the em",
         [](FontBytes& f) {
             const std::uint32_t g = f.simpleGlyph();
             f.makeComposite(g, g + 2, 0x0003);  // offsets of two bytes each
             // 20000 still fits a signed 16-bit value, so the distance from the em is what refuses
             // this glyph, not the overflow of the next case.
             f.put16(f.glyph(g) + 14, 20000);
             f.put16(f.glyph(g) + 16, 0);
         },
         "has points further than 4 em out"},
        {"a composite glyph's part moved past what 16 bits hold",
         [](FontBytes& f) {
             const std::uint32_t g = f.simpleGlyph();
             f.makeComposite(g, g + 2, 0x0003);
             // The largest signed 16-bit offset: a point of the part with a positive x lands
             // beyond what 16 bits hold.
             f.put16(f.glyph(g) + 14, 32767);
             f.put16(f.glyph(g) + 16, 0);
         },
         "parts are placed beyond what an outline can hold"},
        {"a composite glyph placed by matching points", [](FontBytes& f) { f.makeComposite(f.simpleGlyph(), 1, 0); },
         "matching points"},
        {"a composite glyph whose parts run past its end",
         [](FontBytes& f) {
             // Three parts of six bytes, each saying more follow, in a glyph of 30 bytes.
             const std::uint32_t g = f.simpleGlyph();
             // This also moves the start of glyph `g + 1` into the middle of the old outline, so
             // the parts below must name a later glyph for the fault to be theirs.
             f.setLocation(g + 1, f.location(g) + 30);
             // The parts land at bytes 10, 16 and 22. The third still announces another at byte
             // 28, where only two of the 30 bytes are left.
             for (size_t at = f.glyph(g) + 10; at < f.glyph(g) + 28; at += 6) {
                 f.put16(at, 0x0002 | 0x0020);
                 f.put16(at + 2, g + 2);  // a glyph left whole
                 f.put16(at + 4, 0);
             }
             f.put16(f.glyph(g), 0xFFFF);
         },
         "parts run past its end"},
        {"a character map outside its table", [](FontBytes& f) { f.put32(f.characterMap() + 4, 0x7FFFFFF0); },
         "character map lies outside its table"},
        {"a character map of a format that is not read",
         [](FontBytes& f) { f.put16(f.table("cmap") + f.u32(f.characterMap() + 4), 2); }, "format 2"},
        {"no Unicode character map",
         [](FontBytes& f) {
             // Platform 7 is neither 0 nor 3, so no record qualifies, whichever one would have
             // been picked.
             for (size_t i = 0, n = f.u16(f.table("cmap") + 2); i < n; ++i) f.put16(f.table("cmap") + 4 + 8 * i, 7);
         },
         "no Unicode character map"},
    };
    return cases;
}

// The characters the damage run draws: Latin, CJK, a code point the font lacks.
const char32_t kShown[] = {U'A', U'g', U'W', U'0', U'关', U'三', U'视', U'下', U'一', U'\U0001F600', 0xFFFF};

// The results are dropped on purpose: the point is to run the lookup, rasterising and measuring
// code at a small and a large size.
void drawAll(FontAtlas& font) {
    for (char32_t c : kShown) {
        font.glyph(c, 40);
        font.glyph(c, 150);
        font.advance(c, 30);
        font.hasGlyph(c);
    }
    font.baselineFromBottom(30, 36);
}

}  // namespace

TEST(FontCheck, TheBuiltFontPassesWithEveryGlyph) {
    const FontBytes f = FontBytes::built();
    const FontCheck check = checkFont(f.b);
    EXPECT_TRUE(check) << check.fault;
    EXPECT_EQ(check.offset, 0);
    EXPECT_EQ(check.glyphCount, static_cast<int>(f.glyphCount()));
}

TEST(FontCheck, EachDamageIsRefusedAtLoadWithOneLine) {
    for (const Damage& d : damages()) {
        SCOPED_TRACE(d.what);
        FontBytes f = FontBytes::built();
        d.damage(f);
        const FontCheck check = checkFont(f.b);
        EXPECT_NE(check.fault.find(d.refusal), std::string::npos) << check.fault;
        // Capturing starts after the direct checkFont call, so the count below covers only what
        // loading the font logs.
        log::Capture logs;
        const auto font = FontAtlas::fromBytes(f.b, "damaged.ttf");
        EXPECT_EQ(font, nullptr);
        // Reached only when a damaged font was accepted; the test has failed by then, and drawing
        // shows whether the damage also does harm.
        if (font) drawAll(*font);
        EXPECT_EQ(logs.count(log::Level::Error), 1u);
        EXPECT_TRUE(logs.contains("Font \"damaged.ttf\" is not a TrueType font that can be used", log::Level::Error));
    }
}

// A character map may name any glyph index; one past the glyphs is a character the font lacks
// (its advance would be read past the metrics).
TEST(FontCheck, ACharacterMappedPastTheGlyphsIsMissing) {
    FontBytes f = FontBytes::built();
    const size_t map = f.table("cmap") + f.u32(f.characterMap() + 4);
    ASSERT_EQ(f.u16(map), 4u) << "the built font's Unicode map is of format 4";
    // Format 4 stores twice the segment count at +6, then four parallel arrays from +14, with two
    // padding bytes after the first. For 100 segments the starts are at map + 216, the deltas at
    // map + 416 and the offsets at map + 616.
    const size_t segments = f.u16(map + 6) / 2, ends = map + 14, starts = ends + 2 * segments + 2;
    const size_t deltas = starts + 2 * segments, offsets = deltas + 2 * segments;
    size_t k = 0;
    while (k < segments && f.u16(ends + 2 * k) < U'关') ++k;
    ASSERT_LT(k, segments);
    ASSERT_LE(f.u16(starts + 2 * k), U'关');
    // Only with a range offset of 0 is the glyph index simply the character plus the delta, modulo
    // 65536, which the next step relies on.
    ASSERT_EQ(f.u16(offsets + 2 * k), 0u) << "mapped by a delta";
    // Solves for the delta that gives glyphCount + 100. With 1000 glyphs and U+5173 (20851), 1100
    // - 20851 wraps to 45785, and 20851 + 45785 wraps back to 1100.
    f.put16(deltas + 2 * k, (f.glyphCount() + 100 - U'关') & 0xFFFF);
    const auto font = FontAtlas::fromBytes(f.b, "remapped.ttf");
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->hasGlyph(U'关'));
    EXPECT_EQ(font->glyph(U'关', 40), nullptr);
    EXPECT_FLOAT_EQ(font->advance(U'关', 30), font->advance(U'\U0001F600', 30)) << "the advance of a missing one";
    EXPECT_TRUE(font->hasGlyph(U'A'));
}

// Seeded damage all over the file, a few bytes at a time: whatever loads is drawn, and nothing
// crashes, reads past the file (the sanitiser's build) or hangs.
TEST(FontCheck, SeededByteDamageNeverCrashesTheAtlas) {
    const FontBytes whole = FontBytes::built();
    // A fixed seed repeats the same damage on every run with the same standard library; the
    // distributions may give other values under another one.
    std::mt19937 random(20270104u);
    std::uniform_int_distribution<size_t> where(0, whole.b.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255), count(1, 4);
    eng::log::Capture logs;
    int loaded = 0;
    for (int round = 0; round < 400; ++round) {
        // Starts from the whole font each round, so damage does not add up and a failing round
        // stands by itself.
        std::vector<unsigned char> damaged = whole.b;
        // Half the rounds strike the directory and the small tables near the start, where one
        // byte changes what everything else is read as.
        std::uniform_int_distribution<size_t> early(0, std::min<size_t>(damaged.size() - 1, 1024));
        // count(random) is drawn once, giving 1 to 4 strikes. Odd rounds use `early`, even rounds
        // the whole file.
        for (int i = count(random); i > 0; --i)
            damaged[(round % 2 ? early : where)(random)] = static_cast<unsigned char>(byte(random));
        // A refusal is a fine outcome here, so a null font is simply passed over.
        if (const auto font = FontAtlas::fromBytes(std::move(damaged), "damaged.ttf")) {
            ++loaded;
            drawAll(*font);
        }
    }
    // Without this the test would pass even if every round were refused and nothing were ever
    // drawn.
    EXPECT_GT(loaded, 0) << "some damage leaves a usable font";
}
