// The frame pacer and the frame-time summary, on a clock the test advances by hand.
#include "engine/core/frame_pacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using eng::FramePacer;
using eng::summarizeFrameTimes;

namespace {

// Runs `frames` frames that each take `work` seconds, sleeping what the pacer asks (plus a
// sleep overshoot), and returns the clock at the end.
double run(FramePacer& pacer, int frames, double work, double overshoot = 0) {
    double now = 0;
    for (int i = 0; i < frames; ++i) {
        now += work;
        const double wait = pacer.waitAfter(now);
        EXPECT_GE(wait, 0.0);
        if (wait > 0) now += wait + overshoot;
    }
    return now;
}

}  // namespace

// A driver whose swap does not wait (frames of no cost) still gets at most the target rate,
// and one whose frames are slower than the budget is never slowed further.
TEST(FramePacer, HoldsFramesToThePeriodWhateverTheyCost) {
    struct Case {
        double work, overshoot;
        double minSeconds, maxSeconds;  // for 600 frames at 60 a second
    };
    const Case cases[] = {
        {0.0, 0.0, 9.98, 10.02},     // a swap that returns at once
        {0.005, 0.0, 9.98, 10.02},   // a cheap frame
        {0.0, 0.002, 9.98, 10.05},   // sleeps that overshoot do not add up
        {0.020, 0.0, 11.99, 12.01},  // slower than the budget: no sleep at all
    };
    for (const Case& c : cases) {
        FramePacer pacer(1.0 / 60.0);
        const double end = run(pacer, 600, c.work, c.overshoot);
        EXPECT_GE(end, c.minSeconds) << c.work << " s a frame, overshoot " << c.overshoot;
        EXPECT_LE(end, c.maxSeconds) << c.work << " s a frame, overshoot " << c.overshoot;
    }
}

TEST(FramePacer, ALoopThatFellBehindDoesNotRushToCatchUp) {
    FramePacer pacer(0.1);
    EXPECT_EQ(pacer.waitAfter(0.0), 0.0);  // the first frame starts the clock
    EXPECT_NEAR(pacer.waitAfter(0.0), 0.1, 1e-9);
    EXPECT_EQ(pacer.waitAfter(2.0), 0.0);  // a long stall (a loading scene, a window drag)
    // The next cheap frames are paced a full period apart again, not let through in a burst.
    EXPECT_NEAR(pacer.waitAfter(2.0), 0.1, 1e-9);
    EXPECT_NEAR(pacer.waitAfter(2.1), 0.1, 1e-9);
}

TEST(FramePacer, NoPeriodMeansNoWait) {
    FramePacer pacer(0);
    EXPECT_EQ(pacer.waitAfter(0), 0.0);
    EXPECT_EQ(pacer.waitAfter(0), 0.0);
}

TEST(FrameTimeSummary, LeavesOutTheFirstFrameAndTakesTheNearestRankPercentile) {
    std::vector<double> seconds{1.0};  // the first frame: shaders, uploads
    for (int i = 1; i <= 100; ++i) seconds.push_back(i / 1000.0);
    const auto s = summarizeFrameTimes(seconds);
    EXPECT_EQ(s.frames, 100);
    EXPECT_NEAR(s.meanMs, 50.5, 1e-9);
    EXPECT_NEAR(s.p95Ms, 95.0, 1e-9);
    const auto few = summarizeFrameTimes(std::vector<double>{0.5, 0.004, 0.002});
    EXPECT_EQ(few.frames, 2);
    EXPECT_NEAR(few.meanMs, 3.0, 1e-9);
    EXPECT_NEAR(few.p95Ms, 4.0, 1e-9);
    EXPECT_EQ(summarizeFrameTimes(std::vector<double>{0.5}).frames, 0);
}

// The figures a timed run prints: a single long frame among fast ones must show in the worst
// frame and the 99th percentile even where the mean and the median hide it.
TEST(FrameTimeSummary, ReportsMedianHighPercentilesAndTheWorstFrame) {
    struct Case {
        const char* name;
        std::vector<double> ms;
        double median, p95, p99, worst;
    };
    std::vector<double> hitch(199, 5.0);
    hitch.push_back(60.0);  // one stall in 200 frames
    std::vector<double> twoHitches(98, 5.0);
    twoHitches.insert(twoHitches.end(), {30.0, 70.0});
    std::vector<double> ramp;
    for (int i = 1; i <= 100; ++i) ramp.push_back(i);
    const Case cases[] = {
        {"one stall in 200 frames", hitch, 5.0, 5.0, 5.0, 60.0},
        {"two stalls in 100 frames", twoHitches, 5.0, 5.0, 30.0, 70.0},
        {"a ramp of 1 to 100 ms", ramp, 50.0, 95.0, 99.0, 100.0},
        {"one frame", {8.0}, 8.0, 8.0, 8.0, 8.0},
    };
    for (const Case& c : cases) {
        std::vector<double> seconds;
        for (double v : c.ms) seconds.push_back(v / 1000.0);
        std::reverse(seconds.begin(), seconds.end());  // order does not matter to the figures
        const auto s = eng::summarizeFrames(seconds);
        EXPECT_EQ(s.frames, static_cast<int>(c.ms.size())) << c.name;
        EXPECT_NEAR(s.medianMs, c.median, 1e-9) << c.name;
        EXPECT_NEAR(s.p95Ms, c.p95, 1e-9) << c.name;
        EXPECT_NEAR(s.p99Ms, c.p99, 1e-9) << c.name;
        EXPECT_NEAR(s.worstMs, c.worst, 1e-9) << c.name;
    }
    EXPECT_EQ(eng::summarizeFrames(std::vector<double>{}).frames, 0);
}
