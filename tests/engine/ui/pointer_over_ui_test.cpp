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
