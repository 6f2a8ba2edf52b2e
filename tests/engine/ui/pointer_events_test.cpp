// Pointer-down, pointer-up and click delivery, driven frame by frame through Input.
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/ui/ui_fixture.h"

using eng::Vec2;
using uitest::UiWorld;

namespace {

// Records what it receives, as "down", "up" and "click" lines.
class Recorder : public eng::Component, public eng::IPointerDownHandler, public eng::IPointerUpHandler {
public:
    // Not owned, and used without a null check, so it must be set before the first event arrives;
    // record() does that.
    std::vector<std::string>* log = nullptr;
    std::string name;
    void OnPointerDown(eng::PointerEventData&) override { log->push_back(name + " down"); }
    void OnPointerUp(eng::PointerEventData&) override { log->push_back(name + " up"); }
};

// Handles clicks only, so its log shows whether a click was delivered without down and up lines in
// between.
class ClickRecorder : public eng::Component, public eng::IPointerClickHandler {
public:
    std::vector<std::string>* log = nullptr;
    std::string name;
    bool raise = false;
    void OnPointerClick(eng::PointerEventData&) override {
        log->push_back(name + " click");
        // Thrown after the line is logged, so the log proves that the handler ran even when it
        // fails.
        if (raise) throw std::runtime_error("broken handler");
    }
};

// T needs public log and name members. The component keeps a pointer to the caller's vector, which
// must therefore outlive every frame that can deliver an event. The returned component lets a test
// disable it or set raise.
template <class T>
T* record(eng::GameObject& obj, std::vector<std::string>& log, const std::string& name) {
    T* r = obj.addComponent<T>();
    r->log = &log;
    r->name = name;
    return r;
}

// The centre of the default 1080 x 1920 screen, where an element placed at {0, 0} under the canvas
// has its middle.
const Vec2 kCentre{540, 960};

}  // namespace

TEST(PointerEvents, AClickIsAPressAndAReleaseOnTheSameElement) {
    UiWorld ui;
    int a = 0, b = 0;
    ui.button("A", {0, 0}, {200, 100}, &a);
    ui.button("B", {0, 300}, {200, 100}, &b);
    ui.tap(kCentre);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);

    // Pressed on A, released on B: neither clicks.
    ui.input().press(kCentre);
    // The press gets a frame of its own, so that the system fixes the pressed element before the
    // pointer turns up elsewhere.
    ui.frames(1);
    // B is 300 units above the centre at scale 1, so its middle is at 960 + 300 = 1260.
    ui.input().release({540, 1260});
    ui.frames(1);
    // Pressed on nothing, released on A: no click either.
    ui.input().press({10, 10});
    ui.frames(1);
    ui.input().release(kCentre);
    ui.frames(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST(PointerEvents, ClickFiresOnTheReleaseFrameNotThePress) {
    UiWorld ui;
    int clicks = 0;
    ui.button("A", {0, 0}, {200, 100}, &clicks);
    ui.input().press(kCentre);
    ui.frames(1);
    EXPECT_EQ(clicks, 0);
    // Three frames with the button held check that the click is not repeated or fired early by
    // time passing.
    ui.frames(3);  // held
    EXPECT_EQ(clicks, 0);
    ui.input().release(kCentre);
    ui.frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST(PointerEvents, OnlyTheTopmostElementClicks) {
    UiWorld ui;
    int under = 0, over = 0;
    ui.button("Under", {0, 0}, {400, 400}, &under);
    // Created later under the same parent, so it lies above the first button. It covers x 490 to
    // 590, while the one below covers 340 to 740, which leaves x 690 to the lower one alone.
    eng::Button* top = ui.button("Over", {0, 0}, {100, 100}, &over);
    ui.tap(kCentre);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    // Outside the small one, the big one below gets it.
    ui.tap({540 + 150, 960});
    EXPECT_EQ(under, 1);
    // An element that is not a raycast target lets the tap through.
    top->targetGraphic->raycastTarget = false;
    ui.tap(kCentre);
    // The upper button is still enabled and interactable; switching off its graphic's
    // raycastTarget is enough to take it out of the hit test.
    EXPECT_EQ(under, 2);
    EXPECT_EQ(over, 1);
}

TEST(PointerEvents, DownAndUpReachTheNearestParentThatHandlesThem) {
    UiWorld ui;
    std::vector<std::string> log;
    eng::Image* button = ui.image("Button", {0, 0}, {300, 100});
    record<Recorder>(button->gameObject(), log, "button");
    eng::Image* label = ui.image("Label", {0, 0}, {100, 50}, &button->gameObject());
    ui.tap(kCentre);  // lands on the label, a child without handlers
    EXPECT_EQ(log, (std::vector<std::string>{"button down", "button up"}));
    // Makes sure the label could be hit. Otherwise the tap would reach the button directly and the
    // walk up to the parent would go untested.
    EXPECT_TRUE(label->raycastTarget);
}

TEST(PointerEvents, UpGoesToThePressedElementWhereverThePointerIsReleased) {
    UiWorld ui;
    std::vector<std::string> log;
    record<Recorder>(ui.image("A", {0, 0}, {100, 100})->gameObject(), log, "A");
    record<Recorder>(ui.image("B", {0, 300}, {100, 100})->gameObject(), log, "B");
    ui.input().press(kCentre);
    ui.frames(1);
    ui.input().release({540, 1260});
    ui.frames(1);
    // B logs neither line: an up belongs to the element that took the down, not to the one under
    // the pointer.
    EXPECT_EQ(log, (std::vector<std::string>{"A down", "A up"}));
}

TEST(PointerEvents, DisabledHandlersReceiveNothing) {
    UiWorld ui;
    std::vector<std::string> log;
    eng::Image* img = ui.image("A", {0, 0}, {100, 100});
    Recorder* r = record<Recorder>(img->gameObject(), log, "A");
    // Only the handler is disabled; the image under the pointer stays active and can still be hit.
    r->setEnabled(false);
    ui.tap(kCentre);
    EXPECT_TRUE(log.empty());
    r->setEnabled(true);
    ui.tap(kCentre);
    EXPECT_EQ(log.size(), 2u);
}

TEST(PointerEvents, ButtonsThatAreNotInteractableOrDisabledIgnoreClicks) {
    UiWorld ui;
    int clicks = 0;
    eng::Button* b = ui.button("A", {0, 0}, {200, 100}, &clicks);
    // Interactable, enabled and active are three separate switches. Each one is restored before
    // the next is tried, so a missing click has a single cause, and the tap after setEnabled(true)
    // shows that the button does work.
    b->setInteractable(false);
    ui.tap(kCentre);
    EXPECT_EQ(clicks, 0);
    b->setInteractable(true);
    b->setEnabled(false);
    ui.tap(kCentre);
    EXPECT_EQ(clicks, 0);
    b->setEnabled(true);
    ui.tap(kCentre);
    EXPECT_EQ(clicks, 1);
    b->gameObject().setActive(false);
    ui.tap(kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST(PointerEvents, ButtonTintShowsPressedAndDisabledWithoutTouchingTheImageColour) {
    UiWorld ui;
    eng::Button* b = ui.button("A", {0, 0}, {200, 100}, nullptr);
    eng::Graphic* img = b->targetGraphic.get();
    ASSERT_NE(img, nullptr);
    img->color = {0.5f, 0.5f, 0.5f, 1};  // the game greys it itself
    ui.input().press(kCentre);
    ui.frames(1);
    EXPECT_TRUE(b->pressed());
    EXPECT_EQ(img->tint, b->pressedColor);
    ui.input().release(kCentre);
    ui.frames(1);
    EXPECT_EQ(img->tint, b->normalColor);
    b->setInteractable(false);
    // No frame runs after setInteractable, so the tint has to change within the call itself.
    EXPECT_EQ(img->tint, b->disabledColor);
    EXPECT_EQ(img->color, (eng::Color{0.5f, 0.5f, 0.5f, 1}));
    // The drawn alpha is the image's own alpha times the tint's; with an own alpha of 1, the
    // tint's alpha is left.
    EXPECT_NEAR(img->drawColor().a, b->disabledColor.a, 1e-6f);
}

TEST(PointerEvents, ListenersRunInOrderAndCanBeRemoved) {
    UiWorld ui;
    std::vector<int> order;
    eng::Button* b = ui.button("A", {0, 0}, {200, 100}, nullptr);
    // Kept in a variable so that the same action can be handed to removeListener later. The first
    // listener is passed as a bare lambda and leaves nothing to remove it by.
    eng::Action<> second([&] { order.push_back(2); });
    b->onClick.addListener([&] { order.push_back(1); });
    b->onClick.addListener(second);
    ui.tap(kCentre);
    b->onClick.removeListener(second);
    ui.tap(kCentre);
    // The first tap adds 1 and 2, the second only 1.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 1}));
}

TEST(PointerEvents, AHandlerThatRaisesIsReportedAndTheOthersStillRun) {
    UiWorld ui;
    std::vector<std::string> log;
    eng::GameObject& obj = ui.image("A", {0, 0}, {100, 100})->gameObject();
    record<ClickRecorder>(obj, log, "first")->raise = true;
    record<ClickRecorder>(obj, log, "second");
    // Has to exist before the tap, since the error is logged while the click is being delivered.
    eng::log::Capture capture;
    ui.tap(kCentre);
    EXPECT_EQ(log, (std::vector<std::string>{"first click", "second click"}));
    EXPECT_TRUE(capture.contains("broken handler", eng::log::Level::Error));
    ui.tap(kCentre);  // the system keeps working
    EXPECT_EQ(log.size(), 4u);
}

TEST(PointerEvents, ElementDestroyedBetweenPressAndReleaseGetsNothing) {
    UiWorld ui;
    int clicks = 0;
    eng::Button* b = ui.button("A", {0, 0}, {200, 100}, &clicks);
    ui.input().press(kCentre);
    ui.frames(1);
    // The button goes while the pointer is still held on it. From here on b must not be used, and
    // the frame that follows lets the system meet the missing element before the release comes.
    ui.world.destroy(&b->gameObject());
    ui.frames(1);
    ui.input().release(kCentre);
    ui.frames(1);
    EXPECT_EQ(clicks, 0);
}

TEST(PointerEvents, PanelCreatedLaterOnTopTakesTheTap) {
    UiWorld ui;
    int below = 0, dialog = 0;
    ui.button("Below", {0, 0}, {200, 100}, &below);
    // Gives the system a frame with the lower button alone, so the panel has to show up in hit
    // results that already had an answer.
    ui.frames(1);
    eng::Image* panel = ui.image("Panel", {0, 0}, {600, 600});
    ui.button("Ok", {0, 0}, {100, 100}, &dialog, &panel->gameObject());
    ui.tap({540 + 80, 960});  // over both the lower button and the panel's backdrop
    // The panel has no handler, yet its image blocks the tap: a hit goes up to parents but never
    // through to a sibling behind.
    EXPECT_EQ(below, 0);
    ui.tap(kCentre);
    EXPECT_EQ(dialog, 1);
}

TEST(PointerEvents, AClickThatLoadsAnotherSceneAtOnceEndsDeliverySafely) {
    UiWorld ui;
    std::vector<std::string> log;
    int loads = 0;
    ui.world.setBuildList({[&](eng::World& w) {
                               auto* canvas = w.createObject("SceneCanvas")->addComponent<eng::Canvas>();
                               eng::GameObject* o = w.createObject("Button", &canvas->transform());
                               eng::rectTransformOf(*o).setSizeDelta({200, 200});
                               o->addComponent<eng::Image>();
                               auto* b = o->addComponent<eng::Button>();
                               b->onClick.addListener([&] {
                                   ++loads;
                                   // The load comes last in the listener because it destroys the
                                   // button whose click is still being delivered; nothing of the
                                   // old scene may be used after it.
                                   ui.world.loadSceneNow(1);
                               });
                               // Sits on the same object after the Button, so it would be next in
                               // line for the click. An empty log shows that delivery stopped once
                               // the load had freed it.
                               record<ClickRecorder>(*o, log, "after");  // freed by the load
                           },
                           [](eng::World&) {}});
    // ui.canvas dangles after this, so the fixture helpers that use it as the default parent
    // cannot be called in the rest of the test.
    ui.world.loadSceneNow(0);  // the fixture's own canvas goes with the first load
    ui.tap(kCentre);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ui.world.activeSceneIndex(), 1);
    ui.tap(kCentre);  // nothing left to hit, nothing breaks
    EXPECT_EQ(loads, 1);
}
