// A tap that belongs to the user interface never reaches the world: no walk, no push, no block
// picked under the pointer, whichever of the press or the release was on the interface.
#include <gtest/gtest.h>

#include "content/screens/templates.h"
#include "game/ui/infor_panel.h"
#include "tests/game/puzzle/puzzle_world.h"

namespace puzzletest {
namespace {

// A 5 x 1 floor with the character at its left end.
std::string Floor(const std::string& more = "") {
    return Row(-2, 2) + more;
}

eng::Vec2 CentreOf(PuzzleWorld& w, const char* name) {
    eng::Canvas::layoutAll(w.world);
    eng::GameObject* o = w.world.find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? eng::rectTransformOf(*o).screenRect().center() : eng::Vec2{};
}

struct SlideCase {
    const char* name;
    bool pressOnButton;  // else the press is over the block and the release on the button
    bool touch;
};

TEST(UiTapGuard, APressAndReleaseOfWhichEitherIsOnAButtonNeitherWalksNorPicksTheBlock) {
    const SlideCase cases[] = {
        {"press on a button, slide off, release over a block", true, false},
        {"the same by touch", true, true},
        {"press over a block, slide onto a button, release there", false, false},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.name);
        PuzzleWorld w(Level(Floor(), Cell(-2, 1, 0)));
        sanshi::GameManager::instance->PC = !c.touch;
        w.Frames(2);
        eng::GameObject& block = *w.At(2, 0, 0);
        const eng::Vec2 overBlock = w.ScreenOf(block.transform().position() + Vec3{0, 1.5f, 0});
        const eng::Vec2 onButton = CentreOf(w, "Right");
        w.Input().press(c.pressOnButton ? onButton : overBlock, c.touch);
        w.Frames(1);
        w.Input().movePointer(c.pressOnButton ? overBlock : onButton);
        w.Frames(2);
        if (c.pressOnButton) {
            EXPECT_EQ(sanshi::LevelManager::ChooseBlock.get(), nullptr) << "held from the button";
        }
        w.Input().release(c.pressOnButton ? overBlock : onButton, c.touch);
        w.Frames(3);
        EXPECT_EQ(w.Plays("Button1"), 0);
        EXPECT_FALSE(w.Player().IsWalking());
        EXPECT_FALSE(w.Registry().cameraMoving) << "the button got no click either";
        // The interface lets go with the release: the next tap on the block walks.
        w.TapTop(block, c.touch);
        EXPECT_EQ(w.Plays("Button1"), 1);
        EXPECT_TRUE(w.Player().IsWalking());
    }
}

TEST(UiTapGuard, ATapOnTheQuitDialogsDimmerOverAStonePushesNothing) {
    PuzzleWorld w(Level(Floor(", " + Piece("stone", 0, 1, 0)), Cell(-2, 1, 0)));
    eng::GameObject& stone = *w.At(0, 1, 0);
    w.Frames(2);
    MessageManager::Run(MsgKey::Quit);
    w.Seconds(sanshi::screens::kDialogOpenSeconds + 0.1f);
    ASSERT_NE(w.world.findObjectOfType<sanshi::InforPanel>(), nullptr);
    w.Push(stone);
    EXPECT_FALSE(w.Player().IsPushing());
    EXPECT_TRUE(w.bus.Keys().empty());
    EXPECT_EQ(w.Plays("Button1"), 0);
    ExpectNear(stone.transform().position(), {0, 3, 0});
    // With the dialog answered, the same tap pushes.
    auto* dialog = w.world.findObjectOfType<sanshi::InforPanel>();
    w.Input().tap(eng::rectTransformOf(dialog->button2->gameObject()).screenRect().center());
    w.Seconds(sanshi::screens::kDialogCloseSeconds + 0.1f);
    ASSERT_EQ(w.world.findObjectOfType<sanshi::InforPanel>(), nullptr);
    w.Push(stone);
    ExpectNear(stone.transform().position(), {3, 3, 0});
    EXPECT_EQ(w.bus.Keys(), (std::vector<std::string>{"PushStone:true", "PushStone:false"}));
}

// The stone may read the block chosen in the frame before the release, when the pointer was
// still on it.
TEST(UiTapGuard, AReleaseOnAButtonAfterAPressOnAStonePushesNothing) {
    PuzzleWorld w(Level(Floor(", " + Piece("stone", 0, 1, 0)), Cell(-2, 1, 0)));
    eng::GameObject& stone = *w.At(0, 1, 0);
    w.Frames(2);
    w.Input().press(w.ScreenOf(stone.transform().position()));
    w.Frames(2);
    ASSERT_EQ(sanshi::LevelManager::ChooseBlock.get(), &stone);
    const eng::Vec2 onButton = CentreOf(w, "Right");
    w.Input().movePointer(onButton);
    w.Input().release(onButton);
    w.Seconds(3);
    EXPECT_FALSE(w.Player().IsPushing());
    EXPECT_TRUE(w.bus.Keys().empty());
    ExpectNear(stone.transform().position(), {0, 3, 0});
}

// The hint pictures cover the whole screen; until the first frame hid them, a press there would
// count as the interface's and a level could not be played from its first frame.
TEST(UiTapGuard, ATapInTheLevelsVeryFirstFrameWalks) {
    PuzzleWorld w(Level(Floor(), Cell(-2, 1, 0)));
    eng::GameObject* answer = w.Hud().answerPanel.get();
    ASSERT_NE(answer, nullptr);
    EXPECT_FALSE(answer->activeSelf());
    w.TapTop(*w.At(2, 0, 0));
    EXPECT_EQ(w.Plays("Button1"), 1);
    EXPECT_TRUE(w.Player().IsWalking());
}

}  // namespace
}  // namespace puzzletest
