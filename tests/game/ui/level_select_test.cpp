// Level select with as many levels as the content holds: won levels carry a badge, decided from
// the saved progress with the locks; a grid taller than its view scrolls by wheel, mouse drag
// and touch swipe, and a swipe that starts on a level button starts no level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "game/flow/flow_world.h"
#include "game/ui/level_btn.h"

namespace {

using flowtest::DataDir;
using flowtest::FlowWorld;
using flowtest::kBom;
using sanshi::GameManager;

constexpr int kLevels = 30;
constexpr int kSwipeFrom = 17;  // a button of the lowest row that the view shows whole at first

// Scene 0 (manager), the real level select with 30 levels, then a marker scene per level.
std::vector<eng::SceneBuilder> SelectScenes() {
    auto list = flowtest::MarkerScenes(kLevels + 2);
    list[1] = [](eng::World& w) { sanshi::screens::BuildLevelSelect(w, kLevels); };
    return list;
}

struct Select {
    DataDir data;
    std::unique_ptr<FlowWorld> f;
    explicit Select(int levelMax) {
        data.write("data.da", std::string(kBom) + std::to_string(levelMax));
        f = std::make_unique<FlowWorld>(data);
        flowtest::StartGame(*f, SelectScenes());
        GameManager::LoadLevel(0);
        f->settle();
    }
    eng::GameObject& Button(int level) { return *f->world.find("Level_" + std::to_string(level)); }
    sanshi::LevelBtn& Level(int level) { return *Button(level).getComponent<sanshi::LevelBtn>(); }
    eng::Rect View() {
        eng::Canvas::layoutAll(f->world);
        return eng::rectTransformOf(*f->world.find("ScrollView")).screenRect();
    }
    bool WholeInView(int level) {
        const eng::Rect view = View();
        const eng::Rect r = eng::rectTransformOf(Button(level)).screenRect();
        constexpr float kPixel = 0.5f;
        return r.min.y >= view.min.y - kPixel && r.max().y <= view.max().y + kPixel;
    }
    // From a button low in the view to near its top in ten moves. True when the press landed on
    // the button (it grew as pressed).
    bool Swipe(bool touch) {
        const eng::Rect view = View();
        const eng::Vec2 from = eng::rectTransformOf(Button(kSwipeFrom)).screenRect().center();
        const float to = view.max().y - 2;
        const float scale = Button(kSwipeFrom).transform().localScale().x;
        f->input().press(from, touch);
        f->frames(1);
        const bool pressed = Button(kSwipeFrom).transform().localScale().x > scale;
        for (int i = 1; i <= 10; ++i) {
            f->input().movePointer({from.x, from.y + (to - from.y) * static_cast<float>(i) / 10});
            f->frames(1);
        }
        f->input().release({from.x, to}, touch);
        f->frames(2);
        return pressed;
    }
};

TEST(LevelSelectProgress, WonLevelsCarryTheBadgeOpenOnesTheirNumberAndTheRestTheLock) {
    struct Case {
        int levelMax;  // from the progress file
        int won;       // levels 1..won are won
    };
    for (const Case c : {Case{1, 0}, Case{4, 3}, Case{kLevels, kLevels - 1}, Case{kLevels + 1, kLevels}}) {
        SCOPED_TRACE("progress " + std::to_string(c.levelMax));
        Select s(c.levelMax);
        for (int level = 1; level <= kLevels; ++level) {
            sanshi::LevelBtn& b = s.Level(level);
            ASSERT_TRUE(b.wonMark) << level;
            EXPECT_EQ(b.wonMark->activeSelf(), level <= c.won) << level;
            EXPECT_EQ(b.lockImgObj->activeSelf(), level > c.levelMax) << level;
            EXPECT_EQ(b.levelText->gameObject().activeSelf(), level <= c.levelMax) << level;
            ASSERT_TRUE(b.lockedText) << level;
            EXPECT_EQ(b.lockedText->text, std::to_string(level)) << "the lock shows the number";
        }
    }
}

// What is drawn under a level button, read from the frame's draw list: texts and images.
struct Drawn {
    std::vector<std::string> texts;
    std::vector<const eng::UiDrawItem*> images;
};
bool Under(const eng::GameObject& o, const eng::GameObject& root) {
    for (const eng::Transform* t = &o.transform(); t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

// A locked level shows its number with the lock; a won level's badge is a drawn check mark (two
// strokes at a slant, no glyph) that stays clear of a two-digit number.
TEST(LevelSelectLooks, ALockedLevelShowsItsNumberAndTheWonBadgeIsACheckClearOfTheNumber) {
    Select s(12);
    s.f->frames(1);
    eng::Canvas::layoutAll(s.f->world);
    const auto items = eng::buildUiDrawList(s.f->world);
    auto drawnUnder = [&](const eng::GameObject& root) {
        Drawn d;
        for (const eng::UiDrawItem& item : items) {
            if (!Under(item.graphic->gameObject(), root)) continue;
            if (item.text)
                d.texts.push_back(item.text->text);
            else
                d.images.push_back(&item);
        }
        return d;
    };
    const Drawn locked = drawnUnder(s.Button(20));
    EXPECT_NE(std::find(locked.texts.begin(), locked.texts.end(), "锁"), locked.texts.end());
    EXPECT_NE(std::find(locked.texts.begin(), locked.texts.end(), "20"), locked.texts.end()) << "the number shows";

    for (int level : {3, 11}) {
        eng::GameObject& won = *s.Level(level).wonMark;
        const Drawn badge = drawnUnder(won);
        EXPECT_TRUE(badge.texts.empty()) << "no glyph stands in for the mark";
        int slanted = 0;
        for (const eng::UiDrawItem* item : badge.images) {
            const auto& c = item->corners;  // lower-left, upper-left, upper-right, lower-right
            if (std::abs(c[0].x - c[1].x) > 1 && std::abs(c[0].y - c[3].y) > 1) ++slanted;
        }
        EXPECT_EQ(slanted, 2) << "two slanted strokes, level " << level;

        // The number's line box on screen, from its layout, against the badge.
        eng::Text& number = *s.Level(level).levelText;
        const eng::Rect local = number.rectTransform().rect();
        const eng::Rect screen = number.rectTransform().screenRect();
        const float scale = screen.width() / local.width();
        const auto lines = number.layoutLines();
        ASSERT_EQ(lines.size(), 1u);
        const eng::Vec2 min = screen.min + (lines[0].origin - local.min) * scale;
        const eng::Rect box{min, eng::Vec2{lines[0].width, eng::fontMetrics().lineHeight(number.fontSize)} * scale};
        const eng::Rect mark = eng::rectTransformOf(won).screenRect();
        const bool apart = mark.min.x >= box.max().x || mark.min.y >= box.max().y;
        EXPECT_TRUE(apart) << "level " << level << ": the badge touches the number";
    }
}

TEST(LevelSelectScroll, TheWheelBringsTheLastLevelIntoViewAndBackToTheFirst) {
    Select s(kLevels);
    ASSERT_TRUE(s.WholeInView(1));
    ASSERT_FALSE(s.WholeInView(kLevels)) << "thirty levels do not fit";
    s.f->input().movePointer(s.View().center());
    auto wheel = [&](float notch) {
        for (int i = 0; i < 40; ++i) {
            s.f->input().scroll(notch);
            s.f->frames(1);
        }
    };
    wheel(-1);
    EXPECT_TRUE(s.WholeInView(kLevels));
    EXPECT_FALSE(s.WholeInView(1));
    wheel(1);
    EXPECT_TRUE(s.WholeInView(1));
    EXPECT_FALSE(s.WholeInView(kLevels));
}

TEST(LevelSelectScroll, ADragOrASwipeFromALevelButtonScrollsAndStartsNoLevel) {
    for (const bool touch : {false, true}) {
        SCOPED_TRACE(touch ? "touch swipe" : "mouse drag");
        Select s(kLevels);
        ASSERT_TRUE(s.WholeInView(kSwipeFrom));
        const eng::Vec3 scale = s.Button(kSwipeFrom).transform().localScale();
        EXPECT_TRUE(s.Swipe(touch)) << "the swipe began on a level button";
        EXPECT_TRUE(s.WholeInView(kLevels));
        EXPECT_EQ(s.Button(kSwipeFrom).transform().localScale(), scale) << "the pressed button let go";
        s.f->settle();
        EXPECT_EQ(s.f->world.activeSceneIndex(), 1) << "still in level select";
        EXPECT_EQ(GameManager::CurLevel, 0);
        // A plain tap on the same kind of button still starts its level.
        s.f->tap(s.Button(kLevels));
        s.f->settle();
        EXPECT_EQ(GameManager::CurLevel, kLevels);
    }
}

}  // namespace
