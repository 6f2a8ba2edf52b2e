// Canvas scaling, rectangle layout and hit-testing through them.
#include "engine/ui/ui_fixture.h"

using eng::Vec2;
using uitest::UiWorld;

namespace {
// Compares each axis on its own. Tests that multiply a scale back up to large screen sizes pass a
// looser eps of 1e-2.
void expectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}
}  // namespace

// w and h are pixels, and scale is the expected result against the 1080 x 1920 reference. match 0
// takes the width ratio and 1 the height ratio: 2160 x 1920 gives 2160 / 1080 = 2 or 1920 / 1920 =
// 1.
struct ScreenCase {
    int w, h;
    float match;
    float scale;
};

class CanvasScaling : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CanvasScaling, ScaleFactorFollowsTheScreenAndCanvasCoversIt) {
    const ScreenCase c = GetParam();
    UiWorld ui(c.w, c.h);
    ui.canvas->matchWidthOrHeight = c.match;
    ui.canvas->layout();
    EXPECT_NEAR(ui.canvas->scaleFactor(), c.scale, 1e-4f);
    // screenRect is in pixels, so it must equal the screen at every scale. At 2160 x 1920 and
    // scale 2 the canvas is 1080 x 960 units, which comes back to the full screen.
    eng::Rect r = ui.canvas->rectTransform().screenRect();
    expectNear(r.min, {0, 0}, 1e-2f);
    expectNear(r.size, {static_cast<float>(c.w), static_cast<float>(c.h)}, 1e-2f);
}

// The blend averages logarithms of the two ratios. For 2160 x 960 they are 2 and 0.5, with base 2
// logarithms 1 and -1; the mean 0 gives scale 1, where a plain average would give 1.25.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaling,
                         ::testing::Values(ScreenCase{1080, 1920, 0.5f, 1.0f},   // reference
                                           ScreenCase{540, 960, 0.5f, 0.5f},     // same shape, half
                                           ScreenCase{2160, 1920, 0.0f, 2.0f},   // by width
                                           ScreenCase{2160, 1920, 1.0f, 1.0f},   // by height
                                           ScreenCase{2160, 960, 0.5f, 1.0f},    // log blend cancels
                                           ScreenCase{1081, 2341, 0.0f, 1081.0f / 1080.0f}));

TEST(CanvasScaling, ChildPositionsAreScreenPixelsSoTheCentreIsHalfTheScreen) {
    // Odd sizes put the centre on half pixels, so any rounding to whole pixels would show.
    UiWorld ui(1081, 2341);
    eng::RectTransform* panel = ui.rect("Panel", {0, 0}, {200, 100});
    ui.canvas->layout();
    expectNear({panel->transform().position().x, panel->transform().position().y}, {540.5f, 1170.5f});
    // Placing by world position (what the dialog opener does) lands on those pixels.
    panel->transform().setPosition({540, 1170, 0});
    // A second layout must keep the new place: setPosition has to change the anchored position
    // too, or the panel would jump back to the centre.
    ui.canvas->layout();
    expectNear({panel->transform().position().x, panel->transform().position().y}, {540, 1170});
    // The panel moved half a pixel left and down from the centre; dividing by the scale turns
    // those pixels into canvas units.
    expectNear(panel->anchoredPosition(), Vec2{-0.5f, -0.5f} / ui.canvas->scaleFactor());
}

TEST(RectLayout, AnchorsAndPivotPlaceTheRectangleInsideTheParent) {
    UiWorld ui;  // canvas 1080 x 1920 at scale 1
    // With anchors and pivot all at the upper right, the position is the offset between the two
    // corners. The right edge lies at 1080 - 10 = 1070 and the left one at 970; the top lies at
    // 1900 and the bottom at 1850.
    eng::RectTransform* corner = ui.rect("TopRight", {-10, -20}, {100, 50});
    corner->setAnchors({1, 1}, {1, 1});
    corner->setPivot({1, 1});
    // Between spread anchors the size is added to the parent's: 1080 - 40 = 1040 wide, with 20
    // left free on each side by the centred pivot. The vertical anchors coincide, so 80 is the
    // plain height.
    eng::RectTransform* stretch = ui.rect("Bar", {0, 0}, {-40, 80});
    stretch->setAnchors({0, 0}, {1, 0});
    stretch->setPivot({0.5f, 0});
    ui.canvas->layout();

    eng::Rect c = corner->screenRect();
    expectNear(c.min, {1080 - 10 - 100, 1920 - 20 - 50});
    expectNear(c.size, {100, 50});
    eng::Rect s = stretch->screenRect();
    expectNear(s.min, {20, 0});
    expectNear(s.size, {1040, 80});
}

TEST(RectLayout, AnchoredElementsFollowTheScreenWhenItsSizeChanges) {
    UiWorld ui;
    eng::RectTransform* corner = ui.rect("TopRight", {0, 0}, {100, 100});
    corner->setAnchors({1, 1}, {1, 1});
    corner->setPivot({1, 1});
    ui.canvas->layout();
    // Both ratios are 4/3, so the result does not depend on the canvas's match value. The corner
    // stays attached while its 100 units grow to about 133.3 pixels.
    ui.world.app().setScreenSize(1440, 2560);  // same shape, scale 4/3
    ui.canvas->layout();
    eng::Rect r = corner->screenRect();
    expectNear(r.max(), {1440, 2560}, 1e-2f);
    expectNear(r.size, {100 * 4.0f / 3.0f, 100 * 4.0f / 3.0f}, 1e-2f);
}

TEST(RectLayout, ChangingThePivotKeepsTheAnchoredPosition) {
    UiWorld ui;
    eng::RectTransform* r = ui.rect("R", {100, 50}, {200, 100});
    // The position is kept and the rectangle moves instead: its lower-left corner goes from (540,
    // 960) to (640, 1010). The rectangle is read without a call to layout().
    r->setPivot({0, 0});
    EXPECT_EQ(r->anchoredPosition(), (Vec2{100, 50}));
    expectNear(r->screenRect().min, {540 + 100, 960 + 50});
}

struct HitCase {
    const char* what;
    int w, h;
    Vec2 screen;  // where the pointer is, pixels
    bool hit;
};

class HitThroughScaling : public ::testing::TestWithParam<HitCase> {};

// A 200 x 100 button at anchored (100, 0) from the centre, on three screens.
TEST_P(HitThroughScaling, ButtonIsHitExactlyWhereItIsDrawn) {
    // The button keeps the same canvas units in every case; only the screen and the pointer
    // change. The point (740, 1010) is the exact upper-right corner and counts as a hit.
    const HitCase c = GetParam();
    UiWorld ui(c.w, c.h);
    // By width alone the scale is w / 1080, which gives the 1, 0.5 and 2 the cases are worked out
    // for.
    ui.canvas->matchWidthOrHeight = 0;
    eng::Image* img = ui.image("Button", {100, 0}, {200, 100});
    ui.canvas->layout();
    auto hits = ui.events().raycastAll(c.screen);
    EXPECT_EQ(!hits.empty(), c.hit) << c.what;
    // An expected hit that is absent has already been reported, and front() must not be called on
    // an empty vector.
    if (c.hit && !hits.empty()) {
        EXPECT_EQ(hits.front().graphic, img);
    }
}

// Scale 1: the button spans x 540..740, y 910..1010. Scale 0.5 (540 wide): x 270..370,
// y 455..505 on a 540 x 960 screen. Scale 2 (2160 wide, 3840 high): x 1080..1480, y 1820..2020.
INSTANTIATE_TEST_SUITE_P(Screens, HitThroughScaling,
                         ::testing::Values(HitCase{"centre, scale 1", 1080, 1920, {640, 960}, true},
                                           HitCase{"edge, scale 1", 1080, 1920, {740, 1010}, true},
                                           HitCase{"left of it, scale 1", 1080, 1920, {539, 960}, false},
                                           HitCase{"centre, scale 0.5", 540, 960, {320, 480}, true},
                                           HitCase{"where scale 1 would be", 540, 960, {640, 960}, false},
                                           HitCase{"above, scale 0.5", 540, 960, {320, 506}, false},
                                           HitCase{"centre, scale 2", 2160, 3840, {1280, 1920}, true},
                                           HitCase{"right end, scale 2", 2160, 3840, {1479, 1920}, true},
                                           HitCase{"past the end, scale 2", 2160, 3840, {1490, 1920}, false}));

TEST(HitTest, TopmostIsTheLaterSiblingAndItsChildren) {
    UiWorld ui;
    eng::Image* back = ui.image("Back", {0, 0}, {400, 400});
    eng::Image* front = ui.image("Front", {0, 0}, {200, 200});
    // Drawing goes parent, its children, then the next sibling: Back, BackChild, Front. Hits come
    // in the reverse order, topmost first.
    eng::Image* child = ui.image("BackChild", {0, 0}, {50, 50}, &back->gameObject());
    auto hits = ui.events().raycastAll({540, 960});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].graphic, front);
    EXPECT_EQ(hits[1].graphic, child);
    EXPECT_EQ(hits[2].graphic, back);

    // Moving Back to the end takes its child along, so both now lie above Front.
    back->gameObject().transform().setAsLastSibling();
    hits = ui.events().raycastAll({540, 960});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].graphic, child);
    EXPECT_EQ(hits[2].graphic, front);
}

TEST(HitTest, HigherSortingOrderCanvasLiesAbove) {
    UiWorld ui;
    eng::Image* low = ui.image("Low", {0, 0}, {100, 100});
    auto* overlay = ui.world.createObject("Overlay")->addComponent<eng::Canvas>();
    overlay->sortingOrder = 10;
    // Both images cover the screen centre, so only the order of their canvases decides which is
    // hit first.
    eng::Image* high = ui.image("High", {0, 0}, {100, 100}, &overlay->gameObject());
    ui.canvas->sortingOrder = 5;  // still below the overlay, though created first
    auto hits = ui.events().raycastAll({540, 960});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].graphic, high);
    EXPECT_EQ(hits[1].graphic, low);
}

TEST(HitTest, InactiveDisabledAndNonTargetElementsAreNotHit) {
    UiWorld ui;
    eng::Image* a = ui.image("Inactive", {0, 0}, {100, 100});
    eng::Image* parentOff = ui.image("Parent", {300, 0}, {100, 100});
    ui.image("UnderInactiveParent", {0, 0}, {100, 100}, &parentOff->gameObject());
    eng::Image* b = ui.image("Disabled", {0, 300}, {100, 100});
    eng::Image* c = ui.image("PassThrough", {0, -300}, {100, 100});
    a->gameObject().setActive(false);
    parentOff->gameObject().setActive(false);
    b->setEnabled(false);
    c->raycastTarget = false;
    // Each point is the centre of one element, and the second also lies on the child under the
    // inactive parent.
    for (Vec2 p : {Vec2{540, 960}, Vec2{840, 960}, Vec2{540, 1260}, Vec2{540, 660}})
        EXPECT_TRUE(ui.events().raycastAll(p).empty()) << p.x << "," << p.y;
    // Switching one back on yields a hit at the same point, so the empty results did not come from
    // misplaced points.
    a->gameObject().setActive(true);
    EXPECT_EQ(ui.events().raycastAll({540, 960}).size(), 1u);
}

TEST(HitTest, RotatedAndSquashedRectanglesAreHitByTheirShape) {
    UiWorld ui;
    eng::Image* bar = ui.image("Bar", {0, 0}, {400, 20});
    // The turned bar covers x 530..550 and y 760..1160. The first point, y 1110, is inside; the
    // second, x 690, would be hit only if the rotation were ignored.
    bar->transform().setLocalEulerAngles({0, 0, 90});  // now a tall thin bar
    EXPECT_TRUE(ui.events().isPointerOverUI({540, 960 + 150}));
    EXPECT_FALSE(ui.events().isPointerOverUI({540 + 150, 960}));
    // Without height the rectangle has no area, so even its own centre must miss.
    bar->transform().setLocalScale({1, 0, 0});  // a tween squashing it to nothing
    EXPECT_FALSE(ui.events().isPointerOverUI({540, 960}));
}

TEST(HitTest, PointerOverUiFollowsTheCurrentPointer) {
    UiWorld ui;
    ui.image("Panel", {0, 0}, {100, 100});
    ui.input().movePointer({540, 960});
    // The call without a point is checked after a frame has taken in the pointer move. The panel
    // covers x 490..590 and y 910..1010, so (10, 10) is outside.
    ui.frames(1);
    EXPECT_TRUE(ui.events().isPointerOverUI());
    ui.input().movePointer({10, 10});
    ui.frames(1);
    EXPECT_FALSE(ui.events().isPointerOverUI());
}

// What opening a dialog does: build a template off-canvas, put it under the canvas keeping its
// world pose, place it at the screen centre in pixels, reset its scale, bring it to the front.
TEST(RectLayout, ATemplateMovedUnderTheCanvasByWorldPositionIsHitWhereItLands) {
    UiWorld ui(1081, 2341);  // scale by the blend: a little above 1
    int below = 0, ok = 0;
    ui.button("Below", {0, 0}, {1000, 1000}, &below);
    eng::Prefab dialog{"Dialog", [](eng::GameObject& root) {
                           auto& rt = eng::rectTransformOf(root);
                           rt.setSizeDelta({600, 400});
                           root.addComponent<eng::Image>();
                           eng::GameObject* b = root.world().createObject("Ok", &root.transform());
                           auto& brt = eng::rectTransformOf(*b);
                           brt.setAnchors({1, 0}, {1, 0});  // lower-right corner of the dialog
                           brt.setPivot({1, 0});
                           brt.setSizeDelta({200, 100});
                           b->addComponent<eng::Image>();
                           b->addComponent<eng::Button>();
                       }};
    eng::GameObject* d = ui.world.instantiate(dialog);
    d->transform().setParent(&ui.canvas->transform());
    // Integer division gives (540, 1170), half a pixel short of the true centre on each axis; the
    // last check carries that offset along.
    d->transform().setPosition({1081 / 2, 2341 / 2, 0});
    // Keeping the world pose under a scaled canvas leaves a local scale that cancels the canvas's.
    // Setting it to 1 lets the dialog grow with the canvas, to 600 * s pixels wide; without this
    // it would stay at 600.
    d->transform().setLocalScale({1, 1, 1});
    // Below is an earlier child of the same canvas and lies under the dialog's centre, so the
    // dialog has to come last to take the taps.
    d->transform().setAsLastSibling();
    d->transform().find("Ok")->gameObject().getComponent<eng::Button>()->onClick.addListener([&] { ++ok; });
    ui.frames(1);

    // The pixel positions below are derived from the actual scale, so they hold for any blend.
    const float s = ui.canvas->scaleFactor();
    eng::Rect r = d->getComponent<eng::RectTransform>()->screenRect();
    expectNear(r.center(), {540, 1170}, 1e-2f);
    expectNear(r.size, Vec2{600, 400} * s, 1e-2f);
    // Just inside the dialog's lower-right corner is its button; just left of the button, the
    // dialog's own backdrop takes the tap, so the button below the dialog gets nothing.
    ui.tap({540 + 300 * s - 5, 1170 - 200 * s + 5});
    EXPECT_EQ(ok, 1);
    // The button reaches 200 * s left from the dialog's right edge, so 205 * s is just past it.
    // Below spans 500 * s each way from the centre and would get this tap if the backdrop let it
    // through.
    ui.tap({540 + 300 * s - 205 * s, 1170 - 200 * s + 5});
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(below, 0);
    // The screen turns (a new size): the dialog keeps its anchored place at the centre.
    ui.world.app().setScreenSize(2341, 1081);
    ui.frames(1);
    // The anchored offset is fixed in canvas units, so the half pixel from the placement is
    // rescaled by new scale over old before it is added to the new centre.
    expectNear(d->getComponent<eng::RectTransform>()->screenRect().center(),
               Vec2{2341 / 2.0f, 1081 / 2.0f} + (Vec2{540, 1170} - Vec2{540.5f, 1170.5f}) * (ui.canvas->scaleFactor() / s), 1e-2f);
}
