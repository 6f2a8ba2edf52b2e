// Stepped routines: eager first step, waits in frames and game seconds, stops from outside and
// inside, ending with the owner, errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace {

using eng::Routine;
using eng::RoutineHandle;

// The routines only append to log, so a test reads the exact order and number of steps from it.
// self is filled in by the test itself, after startRoutine has returned.
struct Host : eng::Component {
    std::vector<std::string> log;
    RoutineHandle self;

    Routine Steps(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("step" + std::to_string(i));
            co_await eng::nextFrame();
        }
        log.push_back("end");
    }
    Routine Wait(float s) {
        log.push_back("before");
        co_await eng::waitSeconds(s);
        // frameCount is 0 until the first world.step, so the number names the frame that resumed
        // the routine: "after@4" means the fourth.
        log.push_back("after@" + std::to_string(world().time().frameCount));
    }
    Routine StopsItself() {
        log.push_back("a");
        co_await eng::nextFrame();
        stopRoutine(self);
        log.push_back("b");  // the step that stops it still finishes
        co_await eng::nextFrame();
        log.push_back("never");
    }
    Routine Throws() {
        log.push_back("x");
        co_await eng::nextFrame();
        throw std::runtime_error("routine failed");
    }
};

class Routines : public ::testing::Test {
protected:
    void SetUp() override {
        // The echo switch belongs to the log namespace and outlives a test, so TearDown has to
        // turn it back on.
        eng::log::setEcho(false);
        host = world.createObject("host")->addComponent<Host>();
    }
    void TearDown() override { eng::log::setEcho(true); }
    void frames(int n) {
        // Each frame adds 0.1 game seconds, so frames(3) reaches 0.3.
        for (int i = 0; i < n; ++i) world.step(0.1f);
    }
    eng::World world;
    Host* host = nullptr;
};

TEST_F(Routines, TheFirstStepRunsBeforeStartReturns) {
    host->startRoutine(host->Steps(2));
    EXPECT_EQ(host->log, (std::vector<std::string>{"step0"}));
    frames(1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"step0", "step1"}));
    // The loop ends only when the second wait resumes, so Steps(n) logs "end" in frame n after its
    // start.
    frames(1);
    EXPECT_EQ(host->log.back(), "end");
}

TEST_F(Routines, ARoutineStartedDuringAFrameResumesNoEarlierThanTheNextFrame) {
    world.step(0.1f);
    host->startRoutine(host->Steps(3));
    world.step(0.1f);
    // One entry comes from the start and one from the single frame after it; a third would mean
    // the routine resumed twice.
    EXPECT_EQ(host->log.size(), 2u);
}

TEST_F(Routines, AWaitResumesInTheFirstFrameWhoseGameTimeReachesTheWakeTime) {
    // 0.35 lies midway between two frame times, so rounding in the summed 0.1 steps cannot move
    // the wake-up to another frame.
    host->startRoutine(host->Wait(0.35f));
    frames(3);  // t = 0.3
    EXPECT_EQ(host->log, (std::vector<std::string>{"before"}));
    frames(1);  // t = 0.4
    EXPECT_EQ(host->log.back(), "after@4");
}

TEST_F(Routines, AWaitOfZeroStillWaitsForTheNextFrame) {
    host->startRoutine(host->Wait(0));
    EXPECT_EQ(host->log, (std::vector<std::string>{"before"}));
    frames(1);
    EXPECT_EQ(host->log.back(), "after@1");
}

TEST_F(Routines, AStoppedRoutineNeverResumes) {
    RoutineHandle h = host->startRoutine(host->Steps(5));
    EXPECT_TRUE(h.running());
    host->stopRoutine(h);
    EXPECT_FALSE(h.running());
    // isSet stays true after the stop, so it cannot stand in for running().
    EXPECT_TRUE(h.isSet());
    frames(3);
    EXPECT_EQ(host->log, (std::vector<std::string>{"step0"}));
}

TEST_F(Routines, ARoutineStoppedFromInsideFinishesThatStep) {
    // The first step runs before this assignment, so StopsItself may use self only after its first
    // wait.
    host->self = host->startRoutine(host->StopsItself());
    // One frame is enough to log "b"; the others give a routine that was not stopped the chance to
    // log "never".
    frames(3);
    EXPECT_EQ(host->log, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(host->self.running());
}

TEST_F(Routines, RoutinesEndWhenTheOwnerIsSwitchedOffAndAreNotRestarted) {
    RoutineHandle h = host->startRoutine(host->Steps(5));
    host->gameObject().setActive(false);
    // Checked before any frame: switching the object off ends the routine at once.
    EXPECT_FALSE(h.running());
    host->gameObject().setActive(true);
    frames(2);
    EXPECT_EQ(host->log, (std::vector<std::string>{"step0"}));
}

TEST_F(Routines, RoutinesEndWhenTheOwnerIsDestroyed) {
    RoutineHandle h = host->startRoutine(host->Steps(5));
    world.destroy(&host->gameObject());
    frames(1);  // the routine still steps in the frame of the destroy call
    // The object is gone after this frame and host with it, so only the handle and the world are
    // read from here on.
    EXPECT_FALSE(h.running());
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefusedWithAnError) {
    eng::log::Capture logs;
    host->gameObject().setActive(false);
    RoutineHandle h = host->startRoutine(host->Steps(2));
    EXPECT_FALSE(h.running());
    // The empty log also shows that calling Steps(2) runs nothing by itself; the first step
    // belongs to startRoutine.
    EXPECT_TRUE(host->log.empty());
    EXPECT_EQ(logs.count(eng::log::Level::Error), 1u);
}

TEST_F(Routines, AnExceptionEndsTheRoutineAndIsLogged) {
    eng::log::Capture logs;
    RoutineHandle h = host->startRoutine(host->Throws());
    // This one starts after the throwing routine and needs all three frames to reach "end", so the
    // exception in frame 1 must not cut the frame's remaining routines short.
    host->startRoutine(host->Steps(3));
    frames(3);
    EXPECT_FALSE(h.running());
    EXPECT_TRUE(logs.contains("routine failed", eng::log::Level::Error));
    EXPECT_EQ(host->log.back(), "end");  // the other routine went on
}

TEST_F(Routines, RoutinesResumeInStartOrderAfterTheEveryFrameHooks) {
    struct Order : eng::Component {
        std::vector<std::string>* out = nullptr;
        void onUpdate() override { out->push_back("update"); }
    };
    std::vector<std::string> seen;
    world.createObject("u")->addComponent<Order>()->out = &seen;
    // The coroutine reads seen through this closure after its wait, so tagger has to stay alive
    // until frames(1) is done. name is taken by value and kept with the coroutine.
    auto tagger = [&](std::string name) -> Routine {
        co_await eng::nextFrame();
        seen.push_back(name);
    };
    host->startRoutine(tagger("first"));
    host->startRoutine(tagger("second"));
    frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"update", "first", "second"}));
}

}  // namespace
