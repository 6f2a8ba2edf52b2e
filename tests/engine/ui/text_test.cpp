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
    EXPECT_EQ(t->preferredSize(), (Vec2{4 * 20.0f + 2 * 40.0f, 48}));
    t->text = "退出游戏？\n是的";
    EXPECT_EQ(t->preferredSize(), (Vec2{200, 96}));
}

namespace {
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
