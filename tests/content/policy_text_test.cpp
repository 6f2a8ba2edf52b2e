// The consent's text as the game's own font lays it out: no paragraph ends on a lone mark or
// one or two characters ("策。" alone) at any screen shape, and the refusal notice fits its line.
#include "engine/text/font_atlas.h"
#include "game/flow/flow_world.h"
#include "screen_check.h"
#include "test_content.h"

namespace {

// The built font's measures for as long as it lives, the fixed ones again after.
struct GameFontMetrics {
    GameFontMetrics() {
        font = eng::FontAtlas::load(sanshi::fontFile(testcontent::dir()));
        if (font) eng::setFontMetrics(font->metrics());
    }
    ~GameFontMetrics() { eng::setFontMetrics(nullptr); }
    std::shared_ptr<eng::FontAtlas> font;
};

TEST(PolicyText, EveryParagraphEndsOnAtLeastThreeCharactersAtEveryScreenShape) {
    for (const screencheck::Shape& shape : screencheck::kShapes) {
        SCOPED_TRACE(shape.Name());
        flowtest::DataDir data;
        flowtest::FlowWorld f(data);
        GameFontMetrics metrics;
        ASSERT_TRUE(metrics.font) << "the built font";
        f.world.app().setScreenSize(shape.w, shape.h);
        flowtest::StartGame(f, {[](eng::World& w) { sanshi::screens::BuildStartScreen(w, 0); }});
        f.frames(2);
        eng::Canvas::layoutAll(f.world);
        auto* text = f.find("Policy")->getComponent<eng::Text>();
        const auto lines = text->layoutLines();
        ASSERT_GT(lines.size(), 3u);
        for (size_t i = 0; i < lines.size(); ++i) {
            const bool endsParagraph = i + 1 == lines.size() || lines[i + 1].codePoints.empty();
            if (endsParagraph && !lines[i].codePoints.empty()) {
                EXPECT_GE(lines[i].codePoints.size(), 3u) << "line " << i << " ends its paragraph too short";
            }
        }
        f.tap(*f.find("DontAgree"));
        auto* notice = f.find("Notice")->getComponent<eng::Text>();
        EXPECT_EQ(notice->layoutLines().size(), 1u) << "the notice is one line";
        EXPECT_FALSE(f.world.app().quitRequested());
    }
}

}  // namespace
