// The pointer-over-UI test that world code asks before it reacts to a tap.
#include "engine/ui/ui_fixture.h"

namespace {

using uitest::UiWorld;

// Asks the question where game code does: in an every-frame hook, after the UI had the input.
struct Asker : eng::Component {
    std::vector<bool> answers;
    void onUpdate() override {
        if (world().system<eng::Input>().buttonReleased())
            answers.push_back(world().system<eng::EventSystem>().isPointerOverUI());
    }
};

TEST(PointerOverUi, ATapOnAButtonThatHidesItselfStillBelongsToTheUi) {
    UiWorld ui;
    eng::Button* b = ui.button("Hides", {0, 0}, {200, 100}, nullptr);
    eng::GameObject* obj = &b->gameObject();
    b->onClick.addListener([obj] { obj->setActive(false); });
    auto* asker = ui.world.createObject("Asker")->addComponent<Asker>();
    ui.frames(1);
    ui.tap({540, 960});
    EXPECT_FALSE(obj->activeSelf());
    ASSERT_EQ(asker->answers.size(), 1u);
    EXPECT_TRUE(asker->answers[0]) << "the release landed on the button before it went";
    ui.frames(1);
    EXPECT_FALSE(ui.events().isPointerOverUI()) << "the next frame asks the screen again: nothing is there";
}

// Asked every frame, as the world's pointer ray asks it.
struct EveryFrameAsker : eng::Component {
    std::vector<bool> answers;
    void onUpdate() override { answers.push_back(world().system<eng::EventSystem>().isPointerOverUI()); }
};

TEST(PointerOverUi, APressOnAnElementHoldsThePointerUntilItsReleaseWhereverItSlides) {
    UiWorld ui;
    int clicks = 0;
    ui.button("Button", {0, 0}, {200, 100}, &clicks);
    ui.frames(1);
    auto* asker = ui.world.createObject("Asker")->addComponent<EveryFrameAsker>();
    ui.input().press({540, 960});
    ui.frames(1);
    ui.input().movePointer({100, 100});  // off the button, over nothing
    ui.frames(3);
    ui.input().release({100, 100});
    ui.frames(1);
    ui.frames(1);
    EXPECT_EQ(asker->answers, (std::vector<bool>{true, true, true, true, true, false}))
        << "press, three frames held off the button, the release, then the world's again";
    EXPECT_EQ(clicks, 0);
    // A press beside every element stays the world's while it is held.
    asker->answers.clear();
    ui.input().press({100, 100});
    ui.frames(1);
    ui.input().movePointer({150, 150});
    ui.frames(1);
    EXPECT_EQ(asker->answers, (std::vector<bool>{false, false}));
}

TEST(PointerOverUi, ATapBesideEveryElementIsTheWorlds) {
    UiWorld ui;
    ui.button("Button", {0, 0}, {200, 100}, nullptr);
    auto* asker = ui.world.createObject("Asker")->addComponent<Asker>();
    ui.frames(1);
    ui.tap({100, 100});
    ASSERT_EQ(asker->answers.size(), 1u);
    EXPECT_FALSE(asker->answers[0]);
}

}  // namespace

namespace {

// Asks every frame what the world's hover ray asks.
struct BelongsAsker : eng::Component {
    std::vector<bool> answers;
    void onUpdate() override { answers.push_back(world().system<eng::EventSystem>().pointerBelongsToUI()); }
};

struct RestCase {
    const char* name;
    bool sceneLoads;  // else the button hides itself
    bool thenMoves;   // else the mouse presses again where it rests
};

// A click on a button that goes away (a dialog's button, in place of which the next level
// appears) leaves the mouse resting on the button's spot: what lies there now was never pointed
// at, until the mouse moves or presses again.
TEST(PointerOverUi, AMouseAtRestWhereItClickedAButtonThatWentStaysTheUisUntilItMovesOrPresses) {
    const RestCase cases[] = {
        {"the button hides itself, the mouse moves", false, true},
        {"the button hides itself, the mouse presses where it rests", false, false},
        {"a scene without the button loads, the mouse moves", true, true},
        {"a scene without the button loads, the mouse presses where it rests", true, false},
    };
    const eng::Vec2 spot{540, 960};
    for (const RestCase& c : cases) {
        SCOPED_TRACE(c.name);
        UiWorld ui;
        ui.world.setBuildList({[](eng::World& w) { w.createObject("Canvas")->addComponent<eng::Canvas>(); },
                               [](eng::World& w) { w.createObject("Asker")->addComponent<BelongsAsker>(); }});
        ui.world.loadSceneNow(0);
        ui.canvas = ui.world.findObjectOfType<eng::Canvas>();
        ui.world.createObject("Asker")->addComponent<BelongsAsker>();
        eng::Button* b = ui.button("Goes", {0, 0}, {200, 100}, nullptr);
        eng::GameObject* obj = &b->gameObject();
        eng::World* w = &ui.world;
        b->onClick.addListener([obj, w, load = c.sceneLoads] {
            if (load)
                w->loadScene(1);
            else
                obj->setActive(false);
        });
        ui.frames(1);
        ui.tap(spot);
        ASSERT_EQ(ui.world.activeSceneIndex(), c.sceneLoads ? 1 : 0);
        auto* asker = ui.world.findObjectOfType<BelongsAsker>();
        ASSERT_NE(asker, nullptr);
        asker->answers.clear();
        ui.frames(2);
        EXPECT_FALSE(ui.events().isPointerOverUI()) << "nothing is under the pointer any more";
        EXPECT_EQ(asker->answers, (std::vector<bool>{true, true})) << "at rest where the button was";
        if (c.thenMoves)
            ui.input().movePointer(spot + eng::Vec2{1, 0});
        else
            ui.input().press(spot);
        ui.frames(1);
        EXPECT_FALSE(asker->answers.back()) << "the world's again";
        if (!c.thenMoves) {
            ui.input().release(spot);
            ui.frames(2);
            EXPECT_FALSE(asker->answers.back()) << "a tap on the world leaves the pointer the world's";
        }
    }
}

}  // namespace
