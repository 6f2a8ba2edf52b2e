// The loader's limits on a level's texts are what the HUD shows, measured in the game's own font:
// on the narrowest phone the longest title the loader reads takes one line and one character
// more would take two; the longest step takes two lines and one more would take three. Laid out
// at every screen shape, the longest texts cross no other text or button and the level stays
// clear of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "content/content_folder.h"
#include "content/level_loader.h"
#include "engine/text/font_atlas.h"
#include "engine/ui/ui.h"
#include "game/game/game_manager.h"
#include "game/ui/hud_layout.h"
#include "game/world/level_world.h"
#include "screen_check.h"
#include "test_content.h"

namespace {

std::string repeat(const std::string& s, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += s;
    return out;
}

// The character of the game's texts that the font draws widest: a level made of it is the
// longest a title or step of that many characters can be.
std::string widestCharacter(const eng::FontAtlas& font) {
    const char* candidates[] = {"题", "门", "—", "“", "，", "W", "M", "@", "0"};
    std::string widest = candidates[0];
    for (const char* c : candidates)
        if (font.advance(eng::decodeUtf8(c)[0], 56) > font.advance(eng::decodeUtf8(widest)[0], 56)) widest = c;
    return widest;
}

// A small level of two islands with the given title and tutorial steps, built with its HUD in
// the game's font.
class LongTexts : public ::testing::Test {
protected:
    void SetUp() override {
        font_ = eng::FontAtlas::load(sanshi::fontFile(testcontent::dir()));
        ASSERT_TRUE(font_) << "the built font";
        widest_ = widestCharacter(*font_);
    }

    void Build(size_t titleChars, size_t stepChars) {
        const std::string step = repeat(widest_, stepChars);
        const std::string text = R"({ "format": 1, "title": ")" + repeat(widest_, titleChars) +
                                 R"(", "player": [0, 1, 0], "camera": { "pivot": [1, 0, 1], "size": 12 },
            "tutorial": [")" + step +
                                 R"(", ")" + step + R"("], "pieces": [
            { "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [1, 0, 0] },
            { "kind": "ground", "cell": [3, 0, 2] }, { "kind": "coin", "cell": [3, 1, 2] },
            { "kind": "gate", "cell": [1, 1, 0] } ] })";
        sanshi::GameManager::CurLevel = 12;
        world_.reset();
        world_ = std::make_unique<leveltest::LevelWorld>(text, leveltest::Options{.hud = true});
        eng::setFontMetrics(font_->metrics());  // after the world's clean start, which installs the default
        world_->Frames(2);
    }

    void ShowAt(int w, int h) {
        world_->world.app().setScreenSize(w, h);
        world_->Frames(1);
        world_->world.findObjectOfType<sanshi::HudLayout>()->Layout(true);
        eng::Canvas::layoutAll(world_->world);
    }

    size_t Lines(const char* name) {
        eng::GameObject* o = world_->world.find(name);
        if (!o) {
            ADD_FAILURE() << "no " << name;
            return 0;
        }
        return o->getComponent<eng::Text>()->layoutLines().size();
    }

    void Lengthen(const char* name) {
        if (eng::GameObject* o = world_->world.find(name)) o->getComponent<eng::Text>()->text += widest_;
    }

    leveltest::LevelWorld& W() { return *world_; }

private:
    std::shared_ptr<eng::FontAtlas> font_;
    std::string widest_;
    std::unique_ptr<leveltest::LevelWorld> world_;
};

TEST_F(LongTexts, TheLongestAllowedTitleAndStepsTakeTheirLinesOnTheNarrowestPhoneAndNoMore) {
    const screencheck::Shape narrowest = screencheck::kShapes.front();
    ASSERT_EQ(narrowest.Name(), "360x640");
    Build(sanshi::kMaxTitleChars, sanshi::kMaxStepChars);
    ShowAt(narrowest.w, narrowest.h);
    EXPECT_EQ(Lines("LevelTitle"), 1u);
    EXPECT_EQ(Lines("TutorialStep1"), 2u);
    // One character more than the loader reads (put in past the loader) takes one line more:
    // the limits are where the lines end.
    Lengthen("LevelTitle");
    Lengthen("TutorialStep1");
    ShowAt(narrowest.w, narrowest.h);
    EXPECT_EQ(Lines("LevelTitle"), 2u);
    EXPECT_EQ(Lines("TutorialStep1"), 3u);
}

TEST_F(LongTexts, TheLongestAllowedTextsFitEveryScreenShapeClearOfEachOtherAndOfTheLevel) {
    Build(sanshi::kMaxTitleChars, sanshi::kMaxStepChars);
    for (const bool second : {false, true}) {
        if (second) sanshi::MessageManager::Run(sanshi::MsgKey::OpenGate);  // the second step in the first's place
        for (const screencheck::Shape& s : screencheck::kShapes) {
            ShowAt(s.w, s.h);
            const eng::Vec2 screen{static_cast<float>(s.w), static_cast<float>(s.h)};
            const std::string where = s.Name() + (second ? " with the second step" : " with the first step");
            const screencheck::UiParts ui = screencheck::CollectUi(W().world, nullptr);
            screencheck::Findings f;
            screencheck::CheckUi(ui, screen, where, f);
            screencheck::CheckLevel(W().world, ui, screen, where, f);
            for (const std::string& fault : f.faults) ADD_FAILURE() << fault;
            const bool shown = std::any_of(ui.texts.begin(), ui.texts.end(), [&](const auto& t) {
                return t.name == (second ? "TutorialStep2" : "TutorialStep1");
            });
            EXPECT_TRUE(shown) << where << ": the step is drawn";
        }
    }
}

}  // namespace
