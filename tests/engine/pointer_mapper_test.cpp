/*
 * Feeds window, finger, mouse, wheel and back events into a PointerMapper and checks what Input
 * reports for them. Events sent before a frame() are read after it, and a further frame() without
 * events ends one-frame states such as a release or a scroll amount. The mapper writes into the
 * Input system of the fixture's own world, so stepping that world is what moves the readings on.
 */
#include "engine/input/pointer_mapper.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

struct MapperFixture : ::testing::Test {
    // Members are built in this order: the world must exist before its Input is fetched, and Input
    // before the mapper that refers to it.
    World world;
    Input& input = world.system<Input>();
    PointerMapper map{input};
    // A 540 x 960 window drawn at twice the pixels (a high-DPI screen).
    void SetUp() override { map.setScreen({540, 960}, {1080, 1920}); }
    void frame() { world.step(1.0f / 60); }
};

}  // namespace

TEST_F(MapperFixture, PositionsBecomeDrawablePixelsFromTheBottomLeft) {
    struct Case {
        Vec2 window;
        Vec2 pixels;
    } cases[] = {
        {{0, 0}, {0, 1920}},      // top-left of the window
        {{540, 960}, {1080, 0}},  // bottom-right
        {{135, 720}, {270, 480}},
    };
    // Scale by two, then flip y: (135, 720) gives x = 270 and y = 1920 - 1440 = 480.
    for (auto& c : cases) {
        map.mouseMove(c.window);
        frame();
        EXPECT_EQ(input.pointerPosition(), c.pixels) << c.window.x << "," << c.window.y;
    }
    // Finger positions are fractions of the window, y down from the top: 0.25 * 1080 = 270 and (1
    // - 0.75) * 1920 = 480.
    map.fingerDown(7, {0.25f, 0.75f});
    frame();
    EXPECT_EQ(input.pointerPosition(), (Vec2{270, 480}));
}

TEST_F(MapperFixture, ALiftingTouchReadsReleasedWhileStillCounted) {
    map.fingerDown(1, {0.5f, 0.5f});
    frame();
    EXPECT_TRUE(input.buttonDown());
    EXPECT_EQ(input.touchCount(), 1);
    map.fingerUp(1, {0.5f, 0.5f});
    frame();
    EXPECT_TRUE(input.buttonReleased());
    EXPECT_EQ(input.touchCount(), 1);
    frame();
    EXPECT_FALSE(input.buttonReleased());
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(MapperFixture, OnlyTheFirstFingerDrivesThePointer) {
    map.fingerDown(1, {0.1f, 0.1f});
    map.fingerDown(2, {0.9f, 0.9f});
    map.fingerMove(2, {0.8f, 0.8f});
    frame();
    // 0.1 * 1080 = 108; had the second finger taken over, x would be 864.
    EXPECT_NEAR(input.pointerPosition().x, 108.0f, 1e-3f);
    map.fingerUp(2, {0.8f, 0.8f});
    frame();
    EXPECT_FALSE(input.buttonReleased());
    EXPECT_TRUE(input.buttonHeld());
    // The lift carries its own position, so the pointer ends at 0.2 * 1080 = 216 without a
    // separate move.
    map.fingerUp(1, {0.2f, 0.1f});
    frame();
    EXPECT_TRUE(input.buttonReleased());
    EXPECT_NEAR(input.pointerPosition().x, 216.0f, 1e-3f);
}

TEST_F(MapperFixture, MouseEventsMadeFromTouchesAndOtherButtonsAreIgnored) {
    map.mouseDown({10, 10}, PointerMapper::kLeftButton, /*fromTouch=*/true);
    map.mouseDown({10, 10}, 3);
    frame();
    EXPECT_FALSE(input.buttonDown());
    map.mouseDown({10, 10}, PointerMapper::kLeftButton);
    frame();
    EXPECT_TRUE(input.buttonDown());
    EXPECT_EQ(input.touchCount(), 0);  // a desktop mouse is no touch
    map.mouseUp({10, 10}, 3);
    frame();
    EXPECT_TRUE(input.buttonHeld());
}

TEST_F(MapperFixture, MouseCanPlayAFinger) {
    map.mouseAsTouch = true;
    map.mouseDown({270, 480}, PointerMapper::kLeftButton);
    frame();
    EXPECT_EQ(input.touchCount(), 1);
    map.mouseUp({270, 480}, PointerMapper::kLeftButton);
    frame();
    EXPECT_TRUE(input.buttonReleased());
    EXPECT_EQ(input.touchCount(), 1);
    frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(MapperFixture, BackReadsAsEscapeForOneFrame) {
    map.back();
    frame();
    EXPECT_TRUE(input.escapePressed());
    frame();
    EXPECT_FALSE(input.escapePressed());
}

// The wheel and Escape come without a position: the pointer stays where the last move put it.
TEST_F(MapperFixture, WheelNotchesAddUpForOneFrameWhereThePointerIs) {
    map.mouseMove({100, 100});
    map.wheel(1);
    map.wheel(0.5f);
    map.back();
    frame();
    EXPECT_FLOAT_EQ(input.scrollDelta(), 1.5f);
    EXPECT_EQ(input.pointerPosition(), (Vec2{200, 1720}));
    map.wheel(-2);
    frame();
    // Exactly -2, not -0.5: the earlier 1.5 counted for its own frame only.
    EXPECT_FLOAT_EQ(input.scrollDelta(), -2);
    frame();
    EXPECT_FLOAT_EQ(input.scrollDelta(), 0);
    EXPECT_EQ(input.pointerPosition(), (Vec2{200, 1720}));
}
