// Layout and pointer hits are kept between frames while the UI does not change: every kind of
// change made after a first answer must show in the next one.
#include <functional>
#include <string>

#include "engine/ui/ui_fixture.h"

namespace {

using eng::Vec2;
using uitest::UiWorld;

// A screen of 1080 x 1920 at reference size: reference units are pixels, the canvas centre is
// (540, 960). The button sits at the centre, 200 x 100; a panel holds it.
struct Screen {
    UiWorld ui;
    eng::RectTransform* panel = nullptr;
    eng::Image* button = nullptr;
    Screen() {
        panel = ui.rect("Panel", {0, 0}, {1080, 1920});
        button = ui.image("Button", {0, 0}, {200, 100}, &panel->gameObject());
        ui.frames(2);
    }
    bool over(Vec2 p) { return ui.events().isPointerOverUI(p); }
};

constexpr Vec2 kCentre{540, 960};
constexpr Vec2 kAside{840, 960};  // 300 px right of the centre (local x 300 under the canvas)

}  // namespace

TEST(UiChanges, EveryKindOfChangeShowsInTheNextHitTest) {
    struct Case {
        const char* what;
        std::function<void(Screen&)> change;
        bool atCentre, aside;  // over the UI after the change
    } cases[] = {
        {"moved by its rectangle", [](Screen& s) { s.button->rectTransform().setAnchoredPosition({300, 0}); }, false, true},
        {"moved on its transform", [](Screen& s) { s.button->transform().setLocalPosition({300, 0, 0}); }, false, true},
        {"its parent moved", [](Screen& s) { s.panel->transform().setLocalPosition({300, 0, 0}); }, false, true},
        {"its parent moved in world space", [](Screen& s) { s.panel->transform().setPosition({840, 960, 0}); }, false, true},
        {"grown", [](Screen& s) { s.button->rectTransform().setSizeDelta({800, 100}); }, true, true},
        {"scaled", [](Screen& s) { s.button->transform().setLocalScale({4, 1, 1}); }, true, true},
        {"anchored elsewhere", [](Screen& s) { s.button->rectTransform().setAnchors({0.5f + 300.0f / 1080, 0.5f}, {0.5f + 300.0f / 1080, 0.5f}); }, false, true},
        {"pivot moved", [](Screen& s) { s.button->rectTransform().setPivot({-1, 0.5f}); }, false, true},
        {"switched off", [](Screen& s) { s.button->gameObject().setActive(false); }, false, false},
        {"its parent switched off", [](Screen& s) { s.panel->gameObject().setActive(false); }, false, false},
        {"graphic disabled", [](Screen& s) { s.button->setEnabled(false); }, false, false},
        {"takes no hits any more", [](Screen& s) { s.button->raycastTarget = false; }, false, false},
        {"destroyed", [](Screen& s) { s.ui.world.destroy(&s.button->gameObject()); }, false, false},
        {"a second one added", [](Screen& s) { s.ui.image("Second", {300, 0}, {200, 100}); }, true, true},
        {"reparented under a moved panel",
         [](Screen& s) {
             eng::RectTransform* other = s.ui.rect("Other", {300, 0}, {400, 400});
             s.button->transform().setParent(&other->transform(), false);
         },
         false, true},
        {"masked away",
         [](Screen& s) {
             s.panel->setSizeDelta({100, 100});
             s.panel->setAnchoredPosition({300, 0});
             s.panel->gameObject().addComponent<eng::RectMask>();
             s.button->rectTransform().setAnchoredPosition({0, 0});
         },
         false, true},
    };
    for (const Case& c : cases) {
        // One point asked again and again: the answer kept for it must not outlive the change.
        for (const bool centre : {true, false}) {
            Screen s;
            const Vec2 p = centre ? kCentre : kAside;
            ASSERT_EQ(s.over(p), centre) << c.what;
            ASSERT_EQ(s.over(p), centre) << c.what;
            c.change(s);
            s.ui.frames(1);
            EXPECT_EQ(s.over(p), centre ? c.atCentre : c.aside) << c.what << ", the same point again";
        }
        Screen s;
        ASSERT_TRUE(s.over(kCentre)) << c.what;
        ASSERT_FALSE(s.over(kAside)) << c.what;
        c.change(s);
        s.ui.frames(1);
        EXPECT_EQ(s.over(kCentre), c.atCentre) << c.what;
        EXPECT_EQ(s.over(kAside), c.aside) << c.what;
        // The answers stay right in later frames with nothing changing.
        s.ui.frames(2);
        EXPECT_EQ(s.over(kCentre), c.atCentre) << c.what << " (later)";
        EXPECT_EQ(s.over(kAside), c.aside) << c.what << " (later)";
    }
}

TEST(UiChanges, AHitTestBeforeTheNextFrameSeesTheChangeAtOnce) {
    Screen s;
    ASSERT_TRUE(s.over(kCentre));
    s.button->transform().setLocalPosition({300, 0, 0});
    EXPECT_FALSE(s.over(kCentre));
    EXPECT_TRUE(s.over(kAside));
    s.button->raycastTarget = false;
    EXPECT_FALSE(s.over(kAside));
}

TEST(UiChanges, TheLayoutStandsUntilSomethingChangesAndFollowsTheScreen) {
    Screen s;
    EXPECT_TRUE(s.ui.events().laidOut()) << "two quiet frames: the layout stands";
    // A rectangle anchored to the panel's right edge follows the panel's new size.
    eng::RectTransform* edge = s.ui.rect("Edge", {0, 0}, {10, 10}, &s.panel->gameObject());
    edge->setAnchors({1, 0.5f}, {1, 0.5f});
    edge->setAnchoredPosition({0, 0});
    EXPECT_FALSE(s.ui.events().laidOut());
    s.ui.frames(1);
    EXPECT_NEAR(edge->screenRect().center().x, 1080, 1e-3f);
    s.panel->setSizeDelta({540, 1920});
    EXPECT_FALSE(s.ui.events().laidOut());
    s.ui.frames(1);
    EXPECT_NEAR(edge->screenRect().center().x, 810, 1e-3f);
    s.ui.frames(1);
    EXPECT_TRUE(s.ui.events().laidOut());
    // A new screen size fits the canvas again: half as wide and high, half the scale.
    s.ui.world.app().setScreenSize(540, 960);
    EXPECT_FALSE(s.ui.events().laidOut());
    s.ui.frames(1);
    EXPECT_NEAR(edge->screenRect().center().x, 405, 1e-3f);
    EXPECT_TRUE(s.over({270, 480}));
    EXPECT_FALSE(s.over({540, 960}));
}

TEST(UiChanges, ChangesOutsideTheUiLeaveTheLayoutStanding) {
    Screen s;
    ASSERT_TRUE(s.ui.events().laidOut());
    // A world object beside the UI: made, given parts, switched, moved, destroyed.
    eng::GameObject* block = s.ui.world.createObject("Block");
    eng::GameObject* part = s.ui.world.createObject("Part", &block->transform());
    auto* img = part->addComponent<eng::Image>();  // a UI part outside any canvas shows nothing
    s.ui.frames(1);
    block->setActive(false);
    block->setActive(true);
    img->setEnabled(false);
    block->transform().setLocalPosition({3, 0, 0});
    part->transform().setAsLastSibling();
    EXPECT_TRUE(s.ui.events().laidOut()) << "nothing of the UI changed";
    s.ui.world.destroy(part);
    s.ui.frames(1);  // the destruction comes after the frame's layout
    EXPECT_TRUE(s.ui.events().laidOut()) << "nothing of the UI was destroyed";
    EXPECT_TRUE(s.over(kCentre));
    // Moved under the canvas, the same kind of object is UI at once, and so is what it holds.
    eng::GameObject* holder = s.ui.world.createObject("Holder");
    eng::GameObject* inner = s.ui.world.createObject("Inner", &holder->transform());
    inner->addComponent<eng::RectTransform>()->setSizeDelta({200, 100});
    inner->addComponent<eng::Image>();
    inner->setActive(false);
    holder->transform().setParent(&s.ui.canvas->transform(), false);
    holder->transform().setLocalPosition({300, 0, 0});
    EXPECT_FALSE(s.ui.events().laidOut());
    s.ui.frames(1);
    EXPECT_FALSE(s.over(kAside)) << "the inner image is off";
    inner->setActive(true);
    EXPECT_TRUE(s.over(kAside)) << "switched on after the last hit test";
    EXPECT_FALSE(s.ui.events().laidOut());
}

TEST(UiChanges, WhatIsPutIntoTheUiCountsBeforeAnyLayoutSawIt) {
    // Each change is made after a hit test that has not walked the new object yet.
    struct Case {
        const char* what;
        std::function<void(Screen&, eng::GameObject&)> change;
    } cases[] = {
        {"switched on", [](Screen&, eng::GameObject& o) { o.setActive(true); }},
        {"its image enabled", [](Screen&, eng::GameObject& o) { o.getComponent<eng::Image>()->setEnabled(true); }},
        {"given its image", [](Screen&, eng::GameObject& o) { o.addComponent<eng::Image>(); }},
    };
    for (const Case& c : cases) {
        Screen s;
        eng::GameObject* o = s.ui.world.createObject("New", &s.ui.canvas->transform());
        auto* rt = o->addComponent<eng::RectTransform>();
        rt->setSizeDelta({200, 100});
        rt->setAnchoredPosition({300, 0});
        if (std::string(c.what) == "switched on") {
            o->addComponent<eng::Image>();
            o->setActive(false);
        } else if (std::string(c.what) == "its image enabled") {
            o->addComponent<eng::Image>()->setEnabled(false);
        }
        ASSERT_FALSE(s.over(kAside)) << c.what;
        c.change(s, *o);
        EXPECT_TRUE(s.over(kAside)) << c.what;
        s.ui.frames(1);
        EXPECT_TRUE(s.over(kAside)) << c.what << " (next frame)";
    }
}

TEST(UiChanges, ACanvasMadeOnAnObjectWithChildrenTakesThemIntoTheUi) {
    UiWorld ui;
    ui.frames(1);
    eng::GameObject* root = ui.world.createObject("Overlay");
    eng::GameObject* child = ui.world.createObject("Cover", &root->transform());
    auto* rt = child->addComponent<eng::RectTransform>();
    rt->setSizeDelta({200, 100});
    child->addComponent<eng::Image>();
    ui.frames(1);
    EXPECT_FALSE(ui.events().isPointerOverUI(kCentre)) << "no canvas above it yet";
    root->addComponent<eng::Canvas>();
    ui.frames(1);
    EXPECT_TRUE(ui.events().isPointerOverUI(kCentre));
    child->setActive(false);
    EXPECT_FALSE(ui.events().isPointerOverUI(kCentre));
}
