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
