#include "engine/text/font_atlas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "content/content_folder.h"
#include "content/level_loader.h"
#include "engine/core/log.h"
#include "test_content.h"

using namespace eng;

namespace {

std::string builtFontFile() {
    return sanshi::fontFile(testcontent::dir());
}

std::shared_ptr<FontAtlas> gameFont() {
    static std::shared_ptr<FontAtlas> f = FontAtlas::load(builtFontFile());
    return f;
}

void addNonAscii(std::set<char32_t>& out, const std::string& text) {
    for (char32_t c : decodeUtf8(text))
        if (c > 0x7F) out.insert(c);
}

// Every non-ASCII character inside string literals of the sources under `folder`.
std::set<char32_t> literalCharacters(const std::filesystem::path& folder) {
    std::set<char32_t> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder, ec)) {
        const auto ext = e.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string s = ss.str();
        bool inString = false;
        std::string literal;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '"' && (i == 0 || s[i - 1] != '\\')) {
                if (inString) addNonAscii(out, literal);
                inString = !inString;
                literal.clear();
            } else if (s[i] == '\n') {
                inString = false;  // no literal spans lines; a stray quote in a comment ends here
            } else if (inString) {
                literal += s[i];
            }
        }
    }
    return out;
}

// The titles and tutorial steps of the shipped levels, as the level loader reads them.
std::set<char32_t> levelTextCharacters() {
    std::set<char32_t> out;
    for (int n = 1; n <= sanshi::shippedLevelCount(testcontent::dir()); ++n) {
        sanshi::LevelLoad load = sanshi::loadLevelFile(sanshi::levelFilePath(testcontent::dir(), n));
        EXPECT_TRUE(load) << load.error;
        if (!load) continue;
        addNonAscii(out, load.level->title);
        for (const std::string& step : load.level->tutorial) addNonAscii(out, step);
    }
    return out;
}

}  // namespace

// The engine draws texts of its own (the stand-in advertisement's "广告" and "跳过"), the game
// and its screens theirs, the levels their titles and tutorial steps: every one needs a glyph.
TEST(FontAtlas, TheBuiltFontHoldsEveryCharacterTheGameShows) {
    auto font = gameFont();
    ASSERT_TRUE(font) << builtFontFile();
    const std::filesystem::path source = SANSHI_SOURCE_DIR;
    struct Texts {
        std::string where;
        std::set<char32_t> characters;
    };
    const Texts texts[] = {
        {"engine/", literalCharacters(source / "engine")},          {"game/", literalCharacters(source / "game")},
        {"content/", literalCharacters(source / "content")},        {"app/", literalCharacters(source / "app")},
        {"level titles and tutorial steps", levelTextCharacters()},
    };
    for (const Texts& t : texts) {
        EXPECT_FALSE(t.characters.empty()) << t.where << " shows Chinese texts";
        for (char32_t c : t.characters)
            EXPECT_TRUE(font->hasGlyph(c)) << t.where << ": U+" << std::hex << static_cast<unsigned>(c);
    }
    for (char32_t c = 0x21; c < 0x7F; ++c) EXPECT_TRUE(font->hasGlyph(c)) << static_cast<char>(c);
}

TEST(FontAtlas, GlyphsAreRasterisedIntoTheAtlasWithTheirMetrics) {
    auto font = gameFont();
    ASSERT_TRUE(font);
    const Glyph* g = font->glyph(U'关', 32);
    ASSERT_NE(g, nullptr);
    EXPECT_GT(g->w, 16);
    EXPECT_GT(g->h, 16);
    EXPECT_LT(g->yoff, 0);  // drawn above the baseline
    // The bitmap landed in the atlas where its coordinates say.
    const Texture& t = *font->texture();
    int covered = 0;
    for (int y = static_cast<int>(g->v0 * static_cast<float>(t.height));
         y < static_cast<int>(g->v1 * static_cast<float>(t.height)); ++y)
        for (int x = static_cast<int>(g->u0 * static_cast<float>(t.width));
             x < static_cast<int>(g->u1 * static_cast<float>(t.width)); ++x)
            covered += t.getPixel(x, y).a > 0.5f;
    EXPECT_GT(covered, 40);
    EXPECT_EQ(font->glyph(U'关', 32), g);  // cached
    // CJK characters are square; Latin ones narrower and of differing widths.
    EXPECT_NEAR(font->advance(U'关', 40), 40.0f, 2.0f);
    EXPECT_LT(font->advance(U'i', 40), font->advance(U'W', 40));
    EXPECT_EQ(font->glyph(U'\U0001F600', 32), nullptr);
}

TEST(FontAtlas, MetricsMeasureWithTheFontAndFallBackForMissingCharacters) {
    auto font = gameFont();
    ASSERT_TRUE(font);
    auto metrics = font->metrics();
    EXPECT_FLOAT_EQ(metrics->advance(U'W', 30), font->advance(U'W', 30));
    FontMetrics fixed;
    EXPECT_FLOAT_EQ(metrics->advance(U'\U0001F600', 30), fixed.advance(U'\U0001F600', 30));
    const float base = font->baselineFromBottom(30, 36);
    EXPECT_GT(base, 0.0f);
    EXPECT_LT(base, 18.0f);
}

TEST(FontAtlas, AFullAtlasStartsOverAndKeepsServingGlyphs) {
    auto font = FontAtlas::load(builtFontFile());
    ASSERT_TRUE(font);
    const Glyph* g = nullptr;
    for (int round = 0; round < 40 && font->resets() == 0; ++round)
        for (char32_t c = U'A'; c <= U'Z'; ++c) g = font->glyph(c, 150.0f - static_cast<float>(round) * 2);
    EXPECT_GE(font->resets(), 1);
    ASSERT_NE(g, nullptr);
    EXPECT_GT(g->w, 0);
}

TEST(FontAtlas, AFileThatIsNoFontIsReported) {
    auto path = std::filesystem::temp_directory_path() / "sanshi_not_a_font.ttf";
    std::ofstream(path) << "plain text";
    log::Capture logs;
    EXPECT_EQ(FontAtlas::load(path.string()), nullptr);
    EXPECT_EQ(FontAtlas::load("/nonexistent/font.ttf"), nullptr);
    EXPECT_EQ(logs.count(log::Level::Error), 2u);
}

// A damaged content folder may hold an empty font, or one cut off in the middle of a copy.
TEST(FontAtlas, AnEmptyOrCutOffFontIsRefusedWithoutReadingPastIt) {
    std::ifstream in(builtFontFile(), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(whole.size(), 1000u);
    const size_t lengths[] = {0, 3, 11, 40, whole.size() / 2};
    for (size_t n : lengths) {
        auto path = std::filesystem::temp_directory_path() / ("sanshi_cut_font_" + std::to_string(n) + ".ttf");
        std::ofstream(path, std::ios::binary) << whole.substr(0, n);
        log::Capture logs;
        EXPECT_EQ(FontAtlas::load(path.string()), nullptr) << n << " bytes";
        EXPECT_TRUE(logs.contains("is not a TrueType font", log::Level::Error)) << n << " bytes";
        std::filesystem::remove(path);
    }
}

// One byte a glyph pixel, and no taller than the glyphs so far need: a few labels fit in the
// first shelves, many large glyphs make it grow, and glyphs taken before still read right.
TEST(FontAtlas, IsOneChannelAndGrowsWithWhatItHoldsKeepingEarlierGlyphs) {
    auto font = FontAtlas::load(builtFontFile());
    ASSERT_TRUE(font);
    const Texture& t = *font->texture();
    EXPECT_EQ(t.channels, 1);
    EXPECT_TRUE(t.valid());
    EXPECT_EQ(t.pixels.size(), static_cast<size_t>(t.width) * static_cast<size_t>(t.height));
    const Glyph* first = font->glyph(U'关', 32);
    ASSERT_NE(first, nullptr);
    const int firstHeight = t.height;
    EXPECT_LE(static_cast<size_t>(t.width) * static_cast<size_t>(t.height), 512u * 1024u);
    auto coverage = [&](const Glyph& g) {
        int covered = 0;
        for (int y = static_cast<int>(g.v0 * static_cast<float>(t.height));
             y < static_cast<int>(g.v1 * static_cast<float>(t.height)); ++y)
            for (int x = static_cast<int>(g.u0 * static_cast<float>(t.width));
                 x < static_cast<int>(g.u1 * static_cast<float>(t.width)); ++x)
                covered += t.getPixel(x, y).a > 0.5f;
        return covered;
    };
    const int before = coverage(*first);
    EXPECT_GT(before, 40);
    for (char32_t c = U'A'; c <= U'z'; ++c) font->glyph(c, 150);
    EXPECT_GT(t.height, firstHeight);
    EXPECT_EQ(font->resets(), 0);
    EXPECT_EQ(t.pixels.size(), static_cast<size_t>(t.width) * static_cast<size_t>(t.height));
    EXPECT_EQ(font->glyph(U'关', 32), first);
    EXPECT_EQ(coverage(*first), before);  // its coordinates followed the growth
    EXPECT_NEAR((first->v1 - first->v0) * static_cast<float>(t.height), static_cast<float>(first->h), 1e-3f);
}

// A new glyph reports only its own rectangle as changed, so a backend uploads just that.
TEST(FontAtlas, ANewGlyphChangesOnlyItsOwnRectangle) {
    auto font = FontAtlas::load(builtFontFile());
    ASSERT_TRUE(font);
    const Texture& t = *font->texture();
    font->glyph(U'关', 32);
    const std::uint64_t uploaded = t.version;
    const Glyph* g = font->glyph(U'卡', 40);
    ASSERT_NE(g, nullptr);
    const auto changes = t.changesSince(uploaded);
    ASSERT_TRUE(changes.has_value());
    ASSERT_EQ(changes->size(), 1u);
    const PixelRegion r = changes->front();
    EXPECT_EQ(r.width, g->w);
    EXPECT_EQ(r.height, g->h);
    EXPECT_NEAR(static_cast<float>(r.x), g->u0 * static_cast<float>(t.width), 1e-3f);
    EXPECT_NEAR(static_cast<float>(r.y), g->v0 * static_cast<float>(t.height), 1e-3f);
    EXPECT_TRUE(t.changesSince(t.version)->empty());  // a cached glyph changes nothing
}
