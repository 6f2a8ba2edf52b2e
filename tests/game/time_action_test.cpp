/*
 * Delayed callbacks are driven here through a world stepped by hand, so each expectation can name
 * the exact frame in which a callback fires. A static Delay call takes no host argument: it hands
 * the request to the host component made last, which waits out the delay in game time. The fixture
 * owns the world, a log capture and a counter whose methods serve as callbacks; a case makes a
 * host, requests, steps and then reads the counter. Two small components issue requests from
 * inside a frame, which pins down the order between request and run.
 */
#include "game/core/time_action.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace sanshi {
namespace {

// Records separately callbacks with no value, one value and two values, so a case can tell which
// of its requests ran.
struct Counter {
    int calls = 0;
    std::vector<int> values;
    std::vector<std::string> pairs;
    void Tick() { ++calls; }
    void Take(int v) { values.push_back(v); }
    void TakeTwo(std::string s, int v) { pairs.push_back(s + std::to_string(v)); }
};

class DelayedActions : public ::testing::Test {
protected:
    TimeAction* makeHost(const char* name = "Host") { return world.createObject(name)->addComponent<TimeAction>(); }
    // A quarter second is exact in binary, so four steps add up to exactly 1.0 and delays in
    // multiples of 0.25 end on a predictable frame.
    void steps(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
    // The action points at the fixture's counter, so the counter must exist for as long as the
    // request can still fire.
    eng::Action<> tick() { return eng::Action<>(&counter, &Counter::Tick); }

    // Declared ahead of the world, so it exists before the world is built and is destroyed after
    // it.
    eng::log::Capture log;
    eng::World world;
    Counter counter;
};

TEST_F(DelayedActions, ACallbackRunsInTheFrameWhoseGameTimeReachesTheDelay) {
    makeHost();
    TimeAction::Delay(1.0f, tick());
    steps(3);
    EXPECT_EQ(counter.calls, 0) << "at 0.75 s";
    steps(1);
    EXPECT_EQ(counter.calls, 1) << "at 1.0 s";
    steps(8);
    EXPECT_EQ(counter.calls, 1) << "runs once";
}

TEST_F(DelayedActions, ADelayOfZeroRunsOnALaterFrameNeverInsideDelay) {
    makeHost();
    world.step(0.1f);
    TimeAction::Delay(0.0f, tick());
    EXPECT_EQ(counter.calls, 0);
    world.step(0.1f);
    EXPECT_EQ(counter.calls, 1);
}

// Makes its request from its every-frame hook, as a game component would.
struct RequestsEveryFrame : eng::Component {
    Counter* counter = nullptr;
    // Stays at -1 until the first update; any other value is the frame of the request and stops
    // later frames from requesting again.
    int requestedInFrame = -1;
    void onUpdate() override {
        if (requestedInFrame >= 0) return;
        requestedInFrame = static_cast<int>(world().time().frameCount);
        TimeAction::Delay(0.0f, eng::Action<>(counter, &Counter::Tick));
    }
};

TEST_F(DelayedActions, ADelayOfZeroRequestedDuringAFrameRunsInTheNextFrame) {
    makeHost();
    auto* caller = world.createObject("Caller")->addComponent<RequestsEveryFrame>();
    caller->counter = &counter;
    world.step(0.1f);
    ASSERT_EQ(caller->requestedInFrame, 1);
    EXPECT_EQ(counter.calls, 0) << "the host's routines ran in the same frame, after the request";
    world.step(0.1f);
    EXPECT_EQ(counter.calls, 1);
}

// Asks for a delay from inside its own routine, as the end of a stone push does.
struct RequestsFromARoutine : eng::Component {
    Counter* counter = nullptr;
    std::uint64_t requestFrame = 0;
    // Started in frame 1, it resumes after one wait and makes its request in frame 2, in the
    // middle of the phase that runs routines.
    eng::Routine Push() {
        co_await eng::nextFrame();
        requestFrame = world().time().frameCount;
        TimeAction::Delay(0.0f, eng::Action<>(counter, &Counter::Tick));
    }
    void onStart() override { startRoutine(Push()); }
};

// The request falls in frame 2 and must not run there, although routines are being resumed at that
// very moment; frame 3 runs it.
TEST_F(DelayedActions, ARequestMadeInsideAnotherRoutineRunsOnALaterFrame) {
    makeHost();
    auto* pusher = world.createObject("Pusher")->addComponent<RequestsFromARoutine>();
    pusher->counter = &counter;
    steps(2);
    ASSERT_EQ(pusher->requestFrame, 2u);
    EXPECT_EQ(counter.calls, 0);
    steps(1);
    EXPECT_EQ(counter.calls, 1);
}

// One sixtieth has no exact binary value, so sixty of them may add up to slightly more or less
// than 1.0. Rounding must not move the callback to frame 59 or 61.
TEST_F(DelayedActions, AOneSecondDelayAtSixtyFramesASecondRunsOnTheSixtiethFrame) {
    makeHost();
    TimeAction::Delay(1.0f, tick());
    steps(59, 1.0f / 60.0f);
    EXPECT_EQ(counter.calls, 0);
    steps(1, 1.0f / 60.0f);
    EXPECT_EQ(counter.calls, 1);
}

// Two requests give two information lines, one per overload, and eight steps later neither
// callback has run.
TEST_F(DelayedActions, WithoutAHostARequestIsDroppedWithAnInformationLine) {
    EXPECT_NO_THROW(TimeAction::Delay(0.5f, tick()));
    EXPECT_NO_THROW(TimeAction::Delay<int>(0.5f, eng::Action<int>(&counter, &Counter::Take), 3));
    steps(8);
    EXPECT_EQ(counter.calls, 0);
    EXPECT_TRUE(counter.values.empty());
    EXPECT_EQ(log.count(eng::log::Level::Info), 2u);
    EXPECT_TRUE(log.contains("请挂载TimeAction脚本", eng::log::Level::Info));
    EXPECT_EQ(log.count(eng::log::Level::Warning) + log.count(eng::log::Level::Error), 0u);
}

TEST_F(DelayedActions, AfterTheHostsSceneIsUnloadedRequestsFindNoHostUntilANewOneIsMade) {
    // Scene 0 has a host, scene 1 has none and scene 2 has a fresh one.
    world.setBuildList({[](eng::World& w) { w.createObject("Host")->addComponent<TimeAction>(); },
                        [](eng::World& w) { w.createObject("Empty"); },
                        [](eng::World& w) { w.createObject("Host again")->addComponent<TimeAction>(); }});
    world.loadSceneNow(0);
    world.loadSceneNow(1);

    TimeAction::Delay(0.0f, tick());
    steps(2);
    EXPECT_EQ(counter.calls, 0);
    EXPECT_TRUE(log.contains("请挂载TimeAction脚本", eng::log::Level::Info));

    // The count ends at 1, not 2, so the request dropped in scene 1 was not kept for the new host.
    world.loadSceneNow(2);
    TimeAction::Delay(0.0f, tick());
    steps(2);
    EXPECT_EQ(counter.calls, 1);
}

TEST_F(DelayedActions, DestroyingTheHostFirstCancelsButDestroyingTheCallerDoesNot) {
    auto* host = makeHost();
    auto* caller = world.createObject("Caller")->addComponent<RequestsEveryFrame>();
    caller->counter = &counter;
    world.step(0.25f);  // the caller requests a delay of 0
    world.destroy(&caller->gameObject());
    world.step(0.25f);
    EXPECT_EQ(counter.calls, 1);

    // Eight steps cover 2 s, twice the delay, so a surviving request would have shown up.
    TimeAction::Delay(1.0f, tick());
    world.destroy(&host->gameObject());
    steps(8);
    EXPECT_EQ(counter.calls, 1);
}

TEST_F(DelayedActions, SwitchingTheHostOffEndsItsPendingRequests) {
    auto* host = makeHost();
    TimeAction::Delay(0.5f, tick());
    // Off and on again with no step between: the switch itself ends the waiting request, and
    // switching back does not resume it.
    host->gameObject().setActive(false);
    host->gameObject().setActive(true);
    steps(4);
    EXPECT_EQ(counter.calls, 0);
}

// Requests are not merged by callback: both wait 0.5 s and both run in the second step.
TEST_F(DelayedActions, TwoRequestsWithTheSameCallbackBothRun) {
    makeHost();
    auto cb = tick();
    TimeAction::Delay(0.5f, cb);
    TimeAction::Delay(0.5f, cb);
    steps(1);
    EXPECT_EQ(counter.calls, 0);
    steps(1);
    EXPECT_EQ(counter.calls, 2);
}

TEST_F(DelayedActions, AnEmptyCallbackWaitsAndEndsWithoutEffectOrError) {
    makeHost();
    EXPECT_NO_THROW(TimeAction::Delay(0.25f, eng::Action<>()));
    EXPECT_NO_THROW(TimeAction::Delay<int>(0.25f, eng::Action<int>(), 1));
    steps(3);
    EXPECT_EQ(log.count(eng::log::Level::Error), 0u);
}

// All three requests end in the same step, and the expected order 4, then 4 x 10 = 40, also fixes
// that they run in the order they were made.
TEST_F(DelayedActions, ValuesAreTheOnesPassedAtRequestTime) {
    makeHost();
    int level = 4;
    std::string label = "level ";
    TimeAction::Delay<int>(0.5f, eng::Action<int>(&counter, &Counter::Take), level);
    TimeAction::Delay(0.5f, eng::Action<std::string, int>(&counter, &Counter::TakeTwo), label, level);
    // A lambda callback names its value type.
    TimeAction::Delay<int>(0.5f, [this](int v) { counter.values.push_back(v * 10); }, level);
    level = 9;
    label = "changed ";
    steps(2);
    EXPECT_EQ(counter.values, (std::vector<int>{4, 40}));
    EXPECT_EQ(counter.pairs, std::vector<std::string>{"level 4"});
}

TEST_F(DelayedActions, TheHostMadeLastTakesNewRequestsWhileTheFirstKeepsItsOwn) {
    auto* first = makeHost("First");
    TimeAction::Delay(0.5f, tick());
    auto* second = makeHost("Second");
    TimeAction::Delay(0.5f, eng::Action<int>(&counter, &Counter::Take), 7);

    // With the second host gone, only the request it held is lost.
    world.destroy(&second->gameObject());
    steps(2);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_TRUE(counter.values.empty());
    EXPECT_TRUE(first->alive());

    // The first host is not taken back as the host: the reference still names the second.
    TimeAction::Delay(0.0f, tick());
    steps(1);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_TRUE(log.contains("请挂载TimeAction脚本", eng::log::Level::Info));
}

TEST_F(DelayedActions, ACallbackThatRaisesIsReportedAndOtherRequestsStillRun) {
    makeHost();
    // The exception must not leave the world's step: it becomes one error line, and the request
    // made after it still runs in the same step.
    TimeAction::Delay(0.25f, eng::Action<>([] { throw std::runtime_error("boom"); }));
    TimeAction::Delay(0.25f, tick());
    steps(1);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(log.count(eng::log::Level::Error), 1u);
}

}  // namespace
}  // namespace sanshi
