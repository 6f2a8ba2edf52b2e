// The web build's render scale, fed frame intervals by hand: it steps down a step for each
// second whose frames run long, never below its floor, and back up after seconds of room; a
// step up that proves too much is taken back and tried again only after a longer wait.
#include "engine/core/render_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using eng::RenderScale;

namespace {

constexpr double kFast = 1.0 / 60, kSlow = 1.0 / 30;

// `seconds` of frames at `interval`; the scale after each whole second.
std::vector<float> run(RenderScale& r, double seconds, double interval) {
    std::vector<float> after;
    double t = 0, next = 1;
    while (t + 1e-9 < seconds) {
        r.frame(interval);
        t += interval;
        if (t + 1e-9 >= next) {
            after.push_back(r.scale());
            next += 1;
        }
    }
    return after;
}

}  // namespace

TEST(RenderScale, StepsDownEachSlowSecondToItsFloorAndStaysThere) {
    struct Case {
        const char* name;
        float device;
        std::vector<float> afterEachSecond;  // of 8 slow seconds
    };
    const Case cases[] = {
        {"a phone at 3", 3.0f, {2.75f, 2.5f, 2.25f, 2.0f, 1.75f, 1.5f, 1.5f, 1.5f}},
        {"a phone at 2", 2.0f, {1.75f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f}},
        {"a screen at 1: its own ratio is the floor", 1.0f, {1, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        RenderScale r(c.device);
        EXPECT_FLOAT_EQ(r.scale(), c.device) << c.name;
        EXPECT_EQ(run(r, 8, kSlow), c.afterEachSecond) << c.name;
        EXPECT_FLOAT_EQ(r.floor(), std::min(1.5f, c.device)) << c.name;
    }
}

TEST(RenderScale, HoldsWhileFramesKeepTheirBudgetOrOnlyAFewRunLong) {
    RenderScale r(3.0f);
    EXPECT_EQ(run(r, 5, kFast), std::vector<float>(5, 3.0f));
    // One long frame in ten is a hitch, not a GPU too slow for the screen.
    for (int second = 0; second < 5; ++second)
        for (int i = 0; i < 60; ++i) r.frame(i % 10 == 0 ? kSlow : kFast);
    EXPECT_FLOAT_EQ(r.scale(), 3.0f);
    // A page hidden for two seconds is not a slow frame.
    r.frame(2.0);
    EXPECT_FLOAT_EQ(r.scale(), 3.0f);
}

TEST(RenderScale, StepsBackUpAfterSecondsOfRoomAndBacksOffAStepThatFails) {
    RenderScale r(3.0f);
    run(r, 2, kSlow);
    ASSERT_FLOAT_EQ(r.scale(), 2.5f);
    // Three seconds of room: one step back up, at the third.
    EXPECT_EQ(run(r, 3, kFast), (std::vector<float>{2.5f, 2.5f, 2.75f}));
    // Too much: the next second's frames run long, the step is taken back...
    EXPECT_EQ(run(r, 1, kSlow), (std::vector<float>{2.5f}));
    // ...and the next try waits twice as long: six seconds of room, not three.
    EXPECT_EQ(run(r, 6, kFast), (std::vector<float>{2.5f, 2.5f, 2.5f, 2.5f, 2.5f, 2.75f}));
    // A step up that holds keeps the wait as it is.
    EXPECT_EQ(run(r, 12, kFast).back(), 3.0f);
}

TEST(RenderScale, SwitchedOffItKeepsTheDevicesRatio) {
    RenderScale r(3.0f);
    run(r, 2, kSlow);
    ASSERT_LT(r.scale(), 3.0f);
    r.setAdaptive(false);
    EXPECT_FLOAT_EQ(r.scale(), 3.0f);
    EXPECT_EQ(run(r, 4, kSlow), std::vector<float>(4, 3.0f));
}
