// UTF-8 decoding, text measurement through the font metrics hook, and line layout.
#include "engine/ui/ui_fixture.h"

using eng::Vec2;
using uitest::UiWorld;

TEST(Utf8, DecodesChineseAndReplacesMalformedBytes) {
    EXPECT_EQ(eng::decodeUtf8("胜利ab"), (std::u32string{U'胜', U'利', U'a', U'b'}));
    EXPECT_EQ(eng::decodeUtf8("\xF0\x9F\x98\x80"), std::u32string{U'\U0001F600'});
    struct Bad {
        const char* bytes;
        std::u32string want;
    };
    for (Bad b : {Bad{"a\xFF"
                      "b",
                      U"a\uFFFDb"},                            // not a lead byte
                  Bad{"\xE8\x83", U"\uFFFD\uFFFD"},            // cut short
                  Bad{"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong '/'
                  Bad{"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
                  Bad{"\xE8"
                      "a",
                      U"\uFFFDa"}})  // broken continuation keeps the next char
        EXPECT_EQ(eng::decodeUtf8(b.bytes), b.want) << b.bytes;
}

TEST(TextMeasure, FixedAdvanceHeadlessWideForChineseHalfForAscii) {
    UiWorld ui;
    auto* t = ui.rect("Label", {0, 0}, {400, 100})->gameObject().addComponent<eng::Text>();
    t->fontSize = 40;
    t->text = "-第12关-";
    // Four ASCII characters at half the font size and two Chinese ones at the full size give 160.
    // One line is 1.2 * 40 = 48 high.
    EXPECT_EQ(t->preferredSize(), (Vec2{4 * 20.0f + 2 * 40.0f, 48}));
    t->text = "退出游戏？\n是的";
    // The width is that of the longest line, five full-width characters including the question
    // mark; the height counts both lines.
    EXPECT_EQ(t->preferredSize(), (Vec2{200, 96}));
}

namespace {
// Every glyph gets the same advance, and both values differ from the built-in ones, so a result
// shows which metrics were used.
struct Monospace : eng::FontMetrics {
    float advance(char32_t, float fontSize) const override { return fontSize * 0.75f; }
    float lineHeight(float fontSize) const override { return fontSize; }
};
}  // namespace

TEST(TextMeasure, InstalledFontMetricsReplaceTheFixedAdvance) {
    UiWorld ui;
    auto* t = ui.rect("Label", {0, 0}, {400, 100})->gameObject().addComponent<eng::Text>();
    t->fontSize = 40;
    t->text = "ab胜";
    eng::setFontMetrics(std::make_shared<Monospace>());
    Vec2 measured = t->preferredSize();
    // The metrics are global, so they are reset before anything is checked and cannot leak into
    // other tests. The values expected are 3 * 30 = 90 before the reset and 20 + 20 + 40 = 80
    // after it.
    eng::setFontMetrics(nullptr);
    EXPECT_EQ(measured, (Vec2{90, 40}));
    EXPECT_EQ(t->preferredSize(), (Vec2{80, 48}));
}

TEST(TextLayout, WrapsAtTheRectangleWidthAndAlignsTheBlock) {
    UiWorld ui;
    auto* t = ui.rect("Label", {0, 0}, {100, 200})->gameObject().addComponent<eng::Text>();
    t->fontSize = 40;  // 2.5 wide glyphs per line: breaks after 2
    t->text = "观看广告获";
    t->alignment = eng::TextAnchor::UpperLeft;
    auto lines = t->layoutLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].codePoints, U"观看");
    EXPECT_EQ(lines[2].codePoints, U"获");
    // Rectangle spans local (-50, -100) .. (50, 100); lines of height 48 from the top.
    EXPECT_EQ(lines[0].origin, (Vec2{-50, 100 - 48}));
    EXPECT_EQ(lines[2].origin, (Vec2{-50, 100 - 3 * 48}));

    t->alignment = eng::TextAnchor::MiddleCenter;
    lines = t->layoutLines();
    EXPECT_FLOAT_EQ(lines[2].origin.x, -20);      // one glyph, centred
    EXPECT_FLOAT_EQ(lines[0].origin.y + 48, 72);  // block of 144 centred in 200: top at 72

    t->alignment = eng::TextAnchor::LowerRight;
    t->wrap = false;
    lines = t->layoutLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].origin, (Vec2{50 - 200, -100}));
}

// A wrapped paragraph does not end on a line of one or two characters: the line before gives it
// enough to make three, unless that would leave the line before shorter than three itself.
TEST(TextLayout, AWrappedParagraphEndsOnAtLeastThreeCharacters) {
    struct Case {
        const char* text;
        float width;  // 40 per glyph at font size 40
        std::vector<std::u32string> want;
    };
    const Case cases[] = {
        {"点击同意即表示你已阅读并同意本政策。", 640, {U"点击同意即表示你已阅读并同意本", U"政策。"}},  // 16 + 2
        {"一二三四五六七八", 200, {U"一二三四五", U"六七八"}},                 // three left: untouched
        {"一二三四五六七", 240, {U"一二三四", U"五六七"}},                     // 6 + 1
        {"一二三\n四五六七八九十", 240, {U"一二三", U"四五六七", U"八九十"}},  // per paragraph
        {"一二三四五\n六", 240, {U"一二三四五", U"六"}},                       // a line of its own by "\n" stays
        {"观看广告获", 100, {U"观看", U"广告", U"获"}},                        // the line before is too short to give
    };
    UiWorld ui;
    for (const Case& c : cases) {
        auto* t = ui.rect("Label", {0, 0}, {c.width, 400})->gameObject().addComponent<eng::Text>();
        t->fontSize = 40;
        t->text = c.text;
        std::vector<std::u32string> got;
        for (const eng::TextLine& l : t->layoutLines()) got.push_back(l.codePoints);
        EXPECT_EQ(got, c.want) << c.text;
    }
}

// Chinese line breaking: a closing mark never starts a line (it takes the character before it
// along) and an opening mark never ends one (it goes down with what it opens). Five wide glyphs
// fit a line.
TEST(TextLayout, NoLineStartsWithAClosingMarkOrEndsWithAnOpeningOne) {
    UiWorld ui;
    auto* t = ui.rect("Label", {0, 0}, {100, 200})->gameObject().addComponent<eng::Text>();
    t->fontSize = 20;
    const struct {
        const char* text;
        std::vector<std::u32string> lines;
    } cases[] = {
        {"一二三四五六七八", {U"一二三四五", U"六七八"}},                   // no mark: breaks where it overflows
        {"一二三四五，六", {U"一二三四", U"五，六"}},                       // a comma at the break
        {"一二三四五。”六", {U"一二三四", U"五。”六"}},                     // two closing marks at the break
        {"一二三四“五”", {U"一二三四", U"“五”"}},                           // an opening quote at the line's end
        {"按“右视”，再按“还原”。", {U"按“右", U"视”，再按", U"“还原”。"}},  // ...and through a whole text
        {"，，，，，，", {U"，", U"，，，，，"}},                           // only marks: one character stays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        t->text = c.text;
        std::vector<std::u32string> got;
        std::u32string all;
        for (const eng::TextLine& line : t->layoutLines()) {
            got.push_back(line.codePoints);
            all += line.codePoints;
            EXPECT_LE(line.width, 100.0f) << "within the rectangle";
        }
        EXPECT_EQ(all, eng::decodeUtf8(c.text)) << "nothing lost or moved out of order";
        EXPECT_EQ(got, c.lines);
    }
}

// With phrase breaks a wrapped line ends after its last pause mark when that keeps half of it;
// a pause too early in the line, or none, leaves the break where it was.
TEST(TextLayout, PhraseBreaksEndALineAfterItsLastPauseWhenThatKeepsHalfOfIt) {
    UiWorld ui;
    auto* t = ui.rect("Label", {0, 0}, {200, 300})->gameObject().addComponent<eng::Text>();
    t->fontSize = 20;  // ten wide glyphs a line
    const struct {
        const char* text;
        bool phrases;
        std::vector<std::u32string> lines;
    } cases[] = {
        {"沙地只能走一次；石头进车库，机关出现", false, {U"沙地只能走一次；石头", U"进车库，机关出现"}},
        {"沙地只能走一次；石头进车库，机关出现", true, {U"沙地只能走一次；", U"石头进车库，机关出现"}},
        {"一二，三四五六七八九十百千", true, {U"一二，三四五六七八九", U"十百千"}},  // too early: kept 3 of 10
        {"一二三四五六七八九十百千万", true, {U"一二三四五六七八九十", U"百千万"}},  // no pause at all
        {"一二三四，五六七八九十百", true, {U"一二三四，", U"五六七八九十百"}},  // half of ten kept
        {"一二三四五六七八九十，百", true, {U"一二三四五六七八九", U"十，百"}},  // never in front of a mark
        {"一二三四，五六七八九十，百", true, {U"一二三四，", U"五六七八九十，百"}},  // a mark next
        {"一二三四五六。”七八九十百", true, {U"一二三四五六。”", U"七八九十百"}},    // after the whole pause
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.phrases ? " by phrases" : ""));
        t->text = c.text;
        t->phraseBreaks = c.phrases;
        std::vector<std::u32string> got;
        for (const eng::TextLine& line : t->layoutLines()) got.push_back(line.codePoints);
        EXPECT_EQ(got, c.lines);
    }
}
