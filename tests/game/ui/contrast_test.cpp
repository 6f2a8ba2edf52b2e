// Every caption of every button the game offers reads against its plate at 4.5 : 1 or better
// (relative luminance as the web's accessibility guidelines define it). The screens are built as
// the player meets them and their draw lists walked: each button caption is measured against
// whatever is drawn under its centre, see-through plates blended over what lies below them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/scenes.h"
#include "engine/ads/stand_in_ads.h"
#include "engine/ui/draw_list.h"
#include "game/core/message_manager.h"
#include "game/flow/flow_world.h"
#include "game/ui/infor_panel.h"
#include "game/ui/level_btn.h"
#include "test_content.h"

namespace {

using eng::Color;
using flowtest::DataDir;
using flowtest::FlowWorld;
using sanshi::GameManager;

constexpr float kMinContrast = 4.5f;

float Linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float Luminance(Color c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}
float Contrast(Color a, Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}
// `top` blended over an opaque `below`.
Color Over(Color top, Color below) {
    const float a = std::clamp(top.a, 0.0f, 1.0f);
    return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a), top.b * a + below.b * (1 - a), 1};
}

TEST(ContrastMeasure, MatchesTheGuidelinesKnownPairs) {
    EXPECT_NEAR(Contrast(Color::white(), Color::black()), 21.0f, 1e-3f);
    EXPECT_NEAR(Contrast(Color::hex(0x777777), Color::white()), 4.48f, 0.01f) << "just too light for body text";
    EXPECT_NEAR(Contrast(Color::hex(0x767676), Color::white()), 4.54f, 0.01f) << "the lightest grey that passes";
    EXPECT_NEAR(Contrast(Color::hex(0x3366CC), Color::hex(0x3366CC)), 1.0f, 1e-5f);
    EXPECT_EQ(Over({1, 1, 1, 0.5f}, Color::black()), (Color{0.5f, 0.5f, 0.5f, 1}));
}

bool Contains(const eng::UiDrawItem& item, eng::Vec2 p) {
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (eng::Vec2 c : item.corners) {
        x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
    }
    if (p.x < x0 || p.x > x1 || p.y < y0 || p.y > y1) return false;
    return !item.clip || item.clip->contains(p);
}

// Captions of buttons that take clicks now. A button greyed for the moment (the view buttons
// during a push, a passage or after the win) is inactive and not held to the ratio, as the
// guidelines allow; a level button is measured locked too, since its lock and its badge tell the
// player something.
bool Measured(const eng::GameObject& o) {
    for (const eng::Transform* t = &o.transform(); t; t = t->parent()) {
        const eng::GameObject& g = t->gameObject();
        if (const auto* b = g.getComponent<eng::Button>())
            return b->acceptsClicks() || g.getComponent<sanshi::LevelBtn>();
    }
    return false;
}

bool Blank(const std::string& s) {
    return s.find_first_not_of(' ') == std::string::npos;
}

struct Reading {
    std::string name;  // the caption's object and its text
    float ratio;
};

// Each button caption drawn now, with its contrast against what is drawn below its centre. The
// 3D scene (or nothing) behind the interface is taken as black and as white, the worse counts.
std::vector<Reading> ButtonCaptions(const eng::World& world) {
    eng::Canvas::layoutAll(world);
    const std::vector<eng::UiDrawItem> items = eng::buildUiDrawList(world);
    std::vector<Reading> out;
    for (size_t i = 0; i < items.size(); ++i) {
        const eng::UiDrawItem& item = items[i];
        if (!item.text || Blank(item.text->text) || !Measured(item.text->gameObject())) continue;
        const eng::Vec2 centre = (item.corners[0] + item.corners[2]) * 0.5f;
        if (item.clip && !item.clip->contains(centre)) continue;  // scrolled out of its list: not seen
        float worst = INFINITY;
        for (Color base : {Color::black(), Color::white()}) {
            for (size_t j = 0; j < i; ++j)
                if (items[j].image && Contains(items[j], centre)) base = Over(items[j].color, base);
            worst = std::min(worst, Contrast(Over(item.color, base), base));
        }
        out.push_back(
            {item.text->gameObject().transform().parent()->gameObject().name() + " \"" + item.text->text + "\"",
             worst});
    }
    return out;
}

struct ButtonContrast : ::testing::Test {
    DataDir data;
    FlowWorld f{data};
    int levels = 0;

    void SetUp() override {
        data.write("data.da", std::string(flowtest::kBom) + "3");  // levels 1 and 2 won, 3 open
        flowtest::StartGame(f, sanshi::buildList(testcontent::options()));
        levels = static_cast<int>(f.world.sceneCount()) - 3;
        ASSERT_GE(levels, 4) << "won, open and locked levels to show";
    }
    void Load(int level) {
        GameManager::LoadLevel(level);
        f.settle();
    }
    // Every caption on screen reads; at least `expected` of them were measured.
    void ExpectReadable(const std::string& screen, size_t expected) {
        SCOPED_TRACE(screen);
        const std::vector<Reading> captions = ButtonCaptions(f.world);
        EXPECT_GE(captions.size(), expected);
        for (const Reading& r : captions) EXPECT_GE(r.ratio, kMinContrast) << r.name;
    }
    sanshi::InforPanel* Dialog() { return f.world.findObjectOfType<sanshi::InforPanel>(); }
};

TEST_F(ButtonContrast, StartScreenWithThePolicyPanelLevelSelectAndTheQuitDialog) {
    ExpectReadable("start screen, first start", 5);  // start, quit, sound, agree, decline
    f.tap(*f.find("Agree"));
    ExpectReadable("start screen", 3);
    Load(0);
    // Each level button in view shows its number or its lock, won ones their badge too; and
    // sound, quit. The first two rows of four (won, open and locked ones) are always in view.
    ExpectReadable("level select", static_cast<size_t>(std::min(levels, 8) + 2 + 2));
    f.tap(*f.find("QuitButton"));
    f.settle();
    ASSERT_NE(Dialog(), nullptr);
    ExpectReadable("quit dialog", 2);
}

TEST_F(ButtonContrast, TheEnergyOfferAndTheVideoItLeadsTo) {
    eng::AdsSettings settings;
    settings.gameId = "1234567";
    settings.videoSeconds = 30;
    auto* video = f.world.system<eng::Ads>().setService(std::make_unique<eng::StandInAds>(f.world, settings));
    Load(0);
    GameManager::Energy = 0;
    f.tap(*f.find("Level_1"));
    f.settle();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->msgText->text, "体力用完了\n观看广告获得10体力");
    ExpectReadable("energy offer", 2);
    f.tap(Dialog()->button1->gameObject());
    f.settle();
    ASSERT_TRUE(video->showing());
    ExpectReadable("video", 1);  // skip
}

TEST_F(ButtonContrast, TheLevelHudInBothViewGroupsTheHintDialogAndPictures) {
    Load(1);
    ASSERT_EQ(f.world.activeSceneIndex(), 2);
    ExpectReadable("level HUD", 6);  // restart, back, hint, three views
    f.tap(*f.find("Right"));
    f.seconds(1.2f);
    ExpectReadable("level HUD in an axis view", 4);
    f.tap(*f.find("Hint"));
    f.settle();
    ASSERT_NE(Dialog(), nullptr);
    ExpectReadable("hint dialog", 2);
    f.tap(Dialog()->button1->gameObject());
    f.settle();
    f.ads->finish(eng::ShowResult::Finished);
    f.settle();
    ASSERT_TRUE(f.find("AnswerPanel")->activeInHierarchy());
    ExpectReadable("hint pictures", 1);  // close
}

TEST_F(ButtonContrast, TheWinDialogAndTheEndScreen) {
    Load(1);
    sanshi::MessageManager::Run(sanshi::MsgKey::Win);
    f.seconds(1.5f);
    f.settle();
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Dialog()->msgText->text, "胜利");
    ExpectReadable("win dialog", 2);
    Load(levels + 1);
    ExpectReadable("end screen", 1);
}

}  // namespace
