// Grid placement, vertical scrolling with clamping and clipping, and the draw order.
#include "engine/ui/ui_fixture.h"

using eng::Vec2;
using uitest::UiWorld;

namespace {
// Screen positions come out of float arithmetic, so each component may be off by up to eps instead
// of having to match exactly.
void expectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

// The 10 x 10 size and zero position of the cells are placeholders that the grid's layout
// overwrites. Children are added in index order, which is the order they fill the grid.
eng::GridLayoutGroup* makeGrid(UiWorld& ui, Vec2 size, int children) {
    eng::RectTransform* box = ui.rect("Grid", {0, 0}, size);
    auto* grid = box->gameObject().addComponent<eng::GridLayoutGroup>();
    for (int i = 0; i < children; ++i) ui.image("Cell" + std::to_string(i), {0, 0}, {10, 10}, &box->gameObject());
    return grid;
}

// Nothing is checked for null here: i must be below the child count, inactive children included,
// and the child needs a RectTransform, which the fixture's image() gives it.
eng::RectTransform& childRect(eng::GridLayoutGroup* g, size_t i) {
    return *g->transform().child(i)->gameObject().getComponent<eng::RectTransform>();
}
}  // namespace

TEST(GridLayout, PlacesCellsRowByRowFromTheUpperLeftWithSpacingAndPadding) {
    UiWorld ui;
    eng::GridLayoutGroup* g = makeGrid(ui, {500, 400}, 5);
    g->cellSize = {100, 50};
    g->spacing = {10, 20};
    g->padding = {.left = 5, .right = 0, .top = 7, .bottom = 0};
    g->constraint = eng::GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 3;
    ui.canvas->layout();
    // The grid's upper-left corner is at (290, 1160) on the 1080 x 1920 screen.
    struct Cell {
        size_t index;
        Vec2 lowerLeft;
    };
    // Cell 0 starts at x 290 + 5 = 295 and its lower edge is at 1160 - 7 - 50 = 1103. Columns are
    // 110 apart, so cell 2 is at 295 + 220 = 515. Rows are 70 apart, which puts cells 3 and 4 at
    // 1033.
    for (Cell c : {Cell{0, {295, 1103}}, Cell{2, {515, 1103}}, Cell{3, {295, 1033}}, Cell{4, {405, 1033}}}) {
        eng::Rect r = childRect(g, c.index).screenRect();
        expectNear(r.min, c.lowerLeft);
        expectNear(r.size, {100, 50});
    }
    EXPECT_EQ(g->rowCount(), 2);
    EXPECT_FLOAT_EQ(g->preferredHeight(), 7 + 50 + 20 + 50);
}

TEST(GridLayout, AGridThatFitsItsHeightGrowsDownFromItsTopAsChildrenArrive) {
    UiWorld ui;
    eng::GridLayoutGroup* g = makeGrid(ui, {300, 100}, 1);
    g->cellSize = {300, 200};
    g->spacing = {0, 10};
    g->padding = {.left = 0, .right = 0, .top = 5, .bottom = 5};
    g->fitHeight = true;
    auto& rt = eng::rectTransformOf(g->gameObject());
    rt.setPivot({0.5f, 1});
    // Read after setPivot, because a new pivot shifts the rectangle around its anchored position:
    // the top goes from 1010 to 960 here. With the pivot on the top edge, later height changes
    // extend only downwards.
    const float top = rt.screenRect().max().y;
    ui.canvas->layout();
    EXPECT_FLOAT_EQ(rt.size().y, 5 + 200 + 5);
    ui.image("Cell1", {0, 0}, {10, 10}, &g->gameObject());
    ui.image("Cell2", {0, 0}, {10, 10}, &g->gameObject());
    ui.canvas->layout();
    EXPECT_FLOAT_EQ(rt.size().y, 5 + 3 * 200 + 2 * 10 + 5);
    EXPECT_NEAR(rt.screenRect().max().y, top, 1e-3f);
    // The box is now 630 high and the third cell ends 625 below the top, leaving the 5 units of
    // bottom padding.
    EXPECT_NEAR(childRect(g, 2).screenRect().min.y, top - (5 + 3 * 200 + 2 * 10), 1e-3f) << "the last cell ends inside";
}

struct FlexCase {
    float width, cell, spacing;
    int children, columns, rows;
};
class GridFlexible : public ::testing::TestWithParam<FlexCase> {};

// n columns need n * cell + (n - 1) * spacing, with at least one column. For width 500, cell 100
// and spacing 10, four columns take 430 and a fifth would need 540.
TEST_P(GridFlexible, FitsAsManyColumnsAsTheWidthAllows) {
    FlexCase c = GetParam();
    UiWorld ui;
    eng::GridLayoutGroup* g = makeGrid(ui, {c.width, 100}, c.children);
    g->cellSize = {c.cell, 100};
    g->spacing = {c.spacing, 0};
    // No layout or frame has run at this point, so the counts have to come straight from the
    // fields, the rectangle and the children.
    EXPECT_EQ(g->columnCount(), c.columns);
    EXPECT_EQ(g->rowCount(), c.rows);
    EXPECT_FLOAT_EQ(g->preferredHeight(), 100.0f * c.rows);
}

// Rows round up: 12 children in 5 columns fill 5 + 5 + 2, hence 3 rows. The empty grid still
// reports its 5 columns but has no rows and no height.
INSTANTIATE_TEST_SUITE_P(Widths, GridFlexible,
                         ::testing::Values(FlexCase{500, 100, 0, 12, 5, 3},   // exact fit
                                           FlexCase{500, 100, 10, 12, 4, 3},  // spacing only between
                                           FlexCase{530, 100, 10, 8, 4, 2},   // 4 cells + 3 gaps = 430
                                           FlexCase{50, 100, 0, 3, 1, 3},     // narrower than a cell
                                           FlexCase{500, 100, 0, 0, 5, 0}));  // empty

TEST(GridLayout, InactiveChildrenTakeNoCell) {
    UiWorld ui;
    // No cell size is set, so the position expected below relies on the default one: the grid's
    // top is at 1110, and a first cell 100 high has its lower edge at 1010.
    eng::GridLayoutGroup* g = makeGrid(ui, {300, 300}, 3);
    g->transform().child(0)->gameObject().setActive(false);
    ui.canvas->layout();
    EXPECT_EQ(g->rowCount(), 1);
    // Child 1 takes the first cell.
    expectNear(childRect(g, 1).screenRect().min, {390, 1010});
}

namespace {
// A 400 x 400 viewport at the screen centre with a clipped content 1000 high, anchored at its top.
struct ScrollSetup {
    UiWorld ui;
    eng::ScrollRect* scroll = nullptr;
    eng::RectTransform* content = nullptr;
    // The button listeners keep pointers to these counters, so a ScrollSetup must stay where it
    // was built and not be copied or moved.
    int topClicks = 0, bottomClicks = 0;

    explicit ScrollSetup(float contentHeight = 1000, int w = 1080, int h = 1920) : ui(w, h) {
        eng::Image* view = ui.image("Viewport", {0, 0}, {400, 400});
        view->gameObject().addComponent<eng::RectMask>();
        scroll = view->gameObject().addComponent<eng::ScrollRect>();
        content = ui.rect("Content", {0, 0}, {0, contentHeight}, &view->gameObject());
        // The anchors span the viewport's top edge, so a width delta of 0 means the full viewport
        // width. With the pivot at the top too, the anchored y is exactly the distance scrolled.
        content->setAnchors({0, 1}, {1, 1});
        content->setPivot({0.5f, 1});
        content->setAnchoredPosition({0, 0});
        scroll->content = content;
        // One button near the content's top, one near its bottom (out of view at first).
        ui.button("Top", {0, -50}, {100, 50}, &topClicks, &content->gameObject())
            ->gameObject()
            .getComponent<eng::RectTransform>()
            ->setAnchors({0.5f, 1}, {0.5f, 1});
        // Moving the anchors to the content's bottom edge turns the y of 50 into a distance above
        // that edge, whatever the content height.
        ui.button("Bottom", {0, 50}, {100, 50}, &bottomClicks, &content->gameObject())
            ->gameObject()
            .getComponent<eng::RectTransform>()
            ->setAnchors({0.5f, 0}, {0.5f, 0});
        ui.frames(1);
    }
    // 0 shows the top of the content and larger values move it up; with the default sizes the end
    // is at 1000 - 400 = 600.
    float offset() { return content->anchoredPosition().y; }
};
}  // namespace

TEST(ScrollRect, DraggingMovesTheContentAndIsClampedAtBothEnds) {
    ScrollSetup s;
    s.ui.drag({540, 900}, {540, 1100});
    EXPECT_NEAR(s.offset(), 200, 1e-3f);
    // The normalized position runs the other way from the offset: 1 at the top, 0 at the end.
    EXPECT_NEAR(s.scroll->verticalNormalizedPosition(), 1 - 200.0f / 600.0f, 1e-4f);
    s.ui.drag({540, 800}, {540, 1150});  // 350 more, but only 400 remain
    // The first drag reached 550; this one would give 900 and stops at 600.
    s.ui.drag({540, 800}, {540, 1150});
    EXPECT_NEAR(s.offset(), 600, 1e-3f);
    EXPECT_NEAR(s.scroll->verticalNormalizedPosition(), 0, 1e-4f);
    // Each drag goes down 390: 600 becomes 210, then the second is cut off at 0.
    s.ui.drag({540, 1150}, {540, 760});
    s.ui.drag({540, 1150}, {540, 760});
    EXPECT_NEAR(s.offset(), 0, 1e-3f);
}

TEST(ScrollRect, ContentShorterThanTheViewportStaysAtTheTop) {
    ScrollSetup s(300);
    s.ui.drag({540, 900}, {540, 1100});
    EXPECT_NEAR(s.offset(), 0, 1e-3f);
    EXPECT_FLOAT_EQ(s.scroll->scrollRange(), 0);
    // Moved out of range by code, it is put back by the next layout.
    s.content->setAnchoredPosition({0, -120});
    s.ui.frames(1);
    EXPECT_NEAR(s.offset(), 0, 1e-3f);
}

TEST(ScrollRect, DragDistanceFollowsTheCanvasScale) {
    ScrollSetup s(1000, 540, 960);  // scale 0.5: 100 pixels are 200 units
    // At half scale the viewport covers y 380 to 580 on the screen, so the press at 450 lands on
    // it.
    s.ui.drag({270, 450}, {270, 550});
    EXPECT_NEAR(s.offset(), 200, 1e-2f);
}

TEST(ScrollRect, ContentOutsideTheViewportIsNotHitUntilScrolledIn) {
    ScrollSetup s;
    // The bottom button sits 1000 - 50 below the content top: far under the viewport.
    eng::Rect b = s.content->transform().child(1)->gameObject().getComponent<eng::RectTransform>()->screenRect();
    Vec2 p = b.center();
    EXPECT_LT(p.y, 760);  // below the viewport's bottom edge
    s.ui.tap(p);
    EXPECT_EQ(s.bottomClicks, 0);
    // At the end of the range the button's centre is at 1160 + 600 - 950 = 810, inside the
    // viewport.
    s.scroll->setVerticalNormalizedPosition(0);
    s.ui.frames(1);
    // The rectangle is read again because p is a copy of the position before the scroll.
    p = s.content->transform().child(1)->gameObject().getComponent<eng::RectTransform>()->screenRect().center();
    EXPECT_GT(p.y, 760);
    s.ui.tap(p);
    EXPECT_EQ(s.bottomClicks, 1);
}

TEST(ScrollRect, ADragStartedOnAButtonScrollsInsteadOfClicking) {
    ScrollSetup s;
    Vec2 top = s.content->transform().child(0)->gameObject().getComponent<eng::RectTransform>()->screenRect().center();
    // A small wobble under the drag threshold is still a tap.
    s.ui.drag(top, top + Vec2{0, 4}, 2);
    EXPECT_EQ(s.topClicks, 1);
    EXPECT_NEAR(s.offset(), 0, 1e-3f);
    s.ui.drag(top, top + Vec2{0, -100});  // downwards: clamped, so nothing moves, still no click
    s.ui.drag(top, top + Vec2{0, 60});
    EXPECT_EQ(s.topClicks, 1);
    EXPECT_NEAR(s.offset(), 60, 1e-3f);
}

TEST(ScrollRect, TheWheelOverTheViewportScrollsByNotchesAndIsClampedAtBothEnds) {
    ScrollSetup s;
    const float notch = s.scroll->scrollSensitivity;
    s.ui.input().movePointer({540, 960});
    s.ui.input().scroll(-2);  // toward the player: what lies below comes up
    s.ui.frames(1);
    EXPECT_NEAR(s.offset(), 2 * notch, 1e-3f);
    s.ui.input().scroll(1);
    s.ui.frames(1);
    EXPECT_NEAR(s.offset(), notch, 1e-3f);
    // One notch of offset is already there, so this passes the end only if 101 * notch is at least
    // 600.
    s.ui.input().scroll(-100);
    s.ui.frames(1);
    EXPECT_NEAR(s.offset(), 600, 1e-3f);
    s.ui.input().scroll(100);
    s.ui.frames(1);
    EXPECT_NEAR(s.offset(), 0, 1e-3f);
    // Beside the viewport the wheel moves nothing.
    s.ui.input().movePointer({100, 100});
    // The content is at its top, so only a negative scroll could show a wrong move; a positive one
    // would be clamped to 0 anyway.
    s.ui.input().scroll(-2);
    s.ui.frames(1);
    EXPECT_NEAR(s.offset(), 0, 1e-3f);
}

TEST(DrawList, FollowsHierarchyOrderAndSkipsWhatIsSwitchedOff) {
    UiWorld ui;
    eng::Image* a = ui.image("A", {0, 0}, {100, 100});
    eng::Image* b = ui.image("B", {0, 0}, {100, 100});
    // Created after B yet expected before it: a child follows its parent directly, whatever the
    // order of creation.
    eng::Image* aChild = ui.image("AChild", {0, 0}, {10, 10}, &a->gameObject());
    eng::Image* off = ui.image("Off", {0, 0}, {10, 10});
    off->gameObject().setActive(false);
    auto names = [&] {
        std::vector<std::string> out;
        for (auto& item : eng::buildUiDrawList(ui.world)) out.push_back(item.graphic->gameObject().name());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "AChild", "B"}));
    a->transform().setAsLastSibling();
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "A", "AChild"}));
    (void)b;
    (void)aChild;
}

TEST(DrawList, CarriesTintedColourAndTheClipOfTheMaskAbove) {
    ScrollSetup s;
    s.ui.image("Outside", {0, 500}, {10, 10});
    auto items = eng::buildUiDrawList(s.ui.world);
    // The count guards the indexing below. The bottom button is included although it lies wholly
    // outside the clip, and Content has no graphic, so it adds no item.
    ASSERT_EQ(items.size(), 4u);  // viewport, two buttons, the image beside it
    EXPECT_FALSE(items[3].clip.has_value());
    ASSERT_TRUE(items[1].clip.has_value());
    expectNear(items[1].clip->min, {340, 760});
    expectNear(items[1].clip->size, {400, 400});
    // The items hold values from when the list was built, so the new tint shows only after
    // building it again. The alpha of 0.5 is that of the button's default disabled tint.
    s.content->transform().child(0)->gameObject().getComponent<eng::Button>()->setInteractable(false);
    items = eng::buildUiDrawList(s.ui.world);
    EXPECT_FLOAT_EQ(items[1].color.a, 0.5f);
}
