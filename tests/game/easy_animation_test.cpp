// The run rules every tween kind shares, through a kind that records what it applies.
#include "game/tween/easy_animation.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/scene/world.h"

namespace sanshi {
namespace {

using Events = std::vector<std::string>;

// It adds no fields: the run rules under test need just the name, life time and flags of the base
// record.
struct Recorded : EasyAnimBase {};

// Stands in for a real tween kind: ApplyAnim is the one hook it overrides, so the sequence of
// calls and their progress values can be compared as text.
class RecordingAnimation : public EasyAnimation<Recorded> {
public:
    // Borrowed from the fixture, not owned. ApplyAnim dereferences it unchecked, so it must be set
    // before the first run starts, which for a playOnEnable record means inside the batch that
    // creates the component.
    Events* events = nullptr;
    using EasyAnimation::animCoroutine;

protected:
    // Two decimals absorb float rounding, so 0.2 / 0.5 compares as "0.40". Names must be short,
    // because the 64-byte buffer cuts longer text.
    void ApplyAnim(const Recorded& anim, float process) override {
        char text[64];
        std::snprintf(text, sizeof text, "%s %.2f", anim.name.c_str(), static_cast<double>(process));
        events->push_back(text);
    }
};

// Half a second, stepped at 0.2 s: progress 0, 0.4, 0.8, then the end (frames are capped at 1/3 s).
Recorded record(const char* name, float lifeTime = 0.5f, bool loop = false, bool playOnEnable = false) {
    Recorded r;
    r.name = name;
    r.lifeTime = lifeTime;
    r.loop = loop;
    r.playOnEnable = playOnEnable;
    return r;
}

// Each test owns a world and a log of events in the order they happened. Most tests step the world
// once before Play, because the first step of a run happens inside Play and uses the delta time of
// the latest frame.
class Tween : public ::testing::Test {
protected:
    RecordingAnimation* make(std::vector<Recorded> records) {
        RecordingAnimation* anim = nullptr;
        // The batch holds back the enabling of the new component until the lambda returns, so its
        // hooks already see the event log and the records.
        world.batch([&] {
            anim = world.createObject("Animated")->addComponent<RecordingAnimation>();
            anim->events = &events;
            anim->anims = std::move(records);
        });
        // Bound after the batch, so a playOnEnable record has by then made its first step without
        // this callback. The name is copied into the callback, which therefore doesn't depend on
        // the record list.
        for (size_t i = 0; i < anim->anims.size(); ++i)
            anim->BindEndAction(static_cast<int>(i),
                                [this, name = anim->anims[i].name] { events.push_back("end " + name); });
        return anim;
    }
    void steps(int n, float dt) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }

    eng::World world;
    Events events;
};

TEST_F(Tween, ARunAppliesZeroInsidePlayThenOneStepPerFrameAndEndsWithTheCallbackBeforeProgressOne) {
    auto* anim = make({record("a")});
    world.step(0.2f);
    // Play applies 0 and adds 0.2 s at once, which is why the first frame afterwards shows 0.2 /
    // 0.5 = 0.40.
    anim->Play(0);
    EXPECT_EQ(events, (Events{"a 0.00"}));
    EXPECT_TRUE(anim->isPlaying());

    // The second of these frames applies 0.80, takes the time to 0.6 and ends the run; the other
    // three must add nothing.
    steps(5, 0.2f);
    EXPECT_EQ(events, (Events{"a 0.00", "a 0.40", "a 0.80", "end a", "a 1.00"}));
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FALSE(anim->animCoroutine.isSet());
}

TEST_F(Tween, ADeltaOfPointFourAgainstALifeOfOneAppliesZeroPointFourPointEightThenEndsAtOne) {
    world.time().maximumDeltaTime = 1;  // let a 0.4 s frame through uncapped
    auto* anim = make({record("a", 1)});
    world.step(0.4f);
    anim->Play(0);
    // The time grows to 0.4 in Play, then 0.8 and 1.2. Being above 1, the last value ends the run
    // within the second frame, right after 0.80.
    steps(3, 0.4f);
    EXPECT_EQ(events, (Events{"a 0.00", "a 0.40", "a 0.80", "end a", "a 1.00"}));
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(Tween, AnAccumulatedTimeEqualToTheLifeTimeDoesNotEndTheRun) {
    auto* anim = make({record("a", 1)});
    // 0.25 has an exact binary form, so the sum reaches 1 without rounding and really tests
    // equality.
    world.step(0.25f);
    anim->Play();
    steps(3, 0.25f);  // 0.25 accumulated four times: exactly 1
    EXPECT_EQ(events, (Events{"a 0.00", "a 0.25", "a 0.50", "a 0.75"}));
    EXPECT_TRUE(anim->isPlaying());
    // This frame applies 1.00 from the accumulated time, which then grows to 1.25 and passes the
    // life time. The ending applies 1.00 again, after the callback.
    steps(1, 0.25f);
    EXPECT_EQ(events, (Events{"a 0.00", "a 0.25", "a 0.50", "a 0.75", "a 1.00", "end a", "a 1.00"}));
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(Tween, AFrameLongerThanTheLifeTimeCompletesTheRunInsidePlay) {
    auto* anim = make({record("a", 0.2f)});
    world.step(0.3f);
    // Zero is applied, 0.3 s is added, and 0.3 > 0.2 ends the run before Play returns.
    anim->Play(0);
    EXPECT_EQ(events, (Events{"a 0.00", "end a", "a 1.00"}));
    EXPECT_FALSE(anim->isPlaying());
    steps(3, 0.3f);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(Tween, ALoopedRecordEndsOncePerCycleAndShowsZeroOnTheFrameAfterEachEnd) {
    auto* anim = make({record("a", 0.5f, true)});
    world.step(0.2f);
    anim->Play(0);
    // A loop never applies 1.00: the frame that shows 0.80 also runs the callback, and the next
    // frame starts again from zero.
    steps(6, 0.2f);
    EXPECT_EQ(events, (Events{"a 0.00", "a 0.40", "a 0.80", "end a", "a 0.00", "a 0.40", "a 0.80", "end a", "a 0.00"}));
    EXPECT_TRUE(anim->isPlaying());
}

TEST_F(Tween, PlayingAnotherRecordStopsTheRunningOneWhereItIs) {
    auto* anim = make({record("a"), record("b")});
    world.step(0.2f);
    anim->Play(0);
    world.step(0.2f);
    // Record a gets neither its callback nor a final 1.00, and b makes its first step immediately.
    anim->Play(1);
    EXPECT_EQ(events, (Events{"a 0.00", "a 0.40", "b 0.00"}));
    steps(4, 0.2f);
    EXPECT_EQ(events, (Events{"a 0.00", "a 0.40", "b 0.00", "b 0.40", "b 0.80", "end b", "b 1.00"}));
}

TEST_F(Tween, NumbersOutsideTheRecordsAreIgnored) {
    auto* anim = make({record("a"), record("b")});
    world.step(0.2f);
    anim->Play(0);
    // A rejected number must not stop the current run either, so a goes on to its normal end.
    anim->Play(-1);
    anim->Play(2);
    anim->BindEndAction(-1, [this] { events.push_back("wrong"); });
    anim->BindEndAction(2, [this] { events.push_back("wrong"); });
    EXPECT_TRUE(anim->isPlaying());
    steps(3, 0.2f);
    EXPECT_EQ(events, (Events{"a 0.00", "a 0.40", "a 0.80", "end a", "a 1.00"}));

    auto* empty = make({});
    // Without an argument Play takes record 0, which is out of range in an empty list.
    empty->Play();
    EXPECT_FALSE(empty->isPlaying());
}

TEST_F(Tween, StopLeavesTheTargetWhereTheLastStepLeftItWithoutEndCallback) {
    auto* anim = make({record("a"), record("b", 0.5f, true)});
    world.step(0.2f);
    anim->Play(0);
    world.step(0.2f);
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
    anim->Stop();  // idle: nothing to stop
    steps(4, 0.2f);
    EXPECT_EQ(events, (Events{"a 0.00", "a 0.40"}));

    anim->Play(1);
    // Long enough for two full cycles, so Stop meets a loop that has already restarted.
    steps(5, 0.2f);
    anim->Stop();
    const size_t seen = events.size();
    steps(5, 0.2f);
    EXPECT_EQ(events.size(), seen) << "a looped run ends with Stop too";
}

TEST_F(Tween, EndCallbacksAccumulateAndOneBoundDuringTheRunStillRuns) {
    auto* anim = make({record("a")});
    int calls = 0;
    eng::Action<> count = [&calls] { ++calls; };
    anim->BindEndAction(0, count);
    // Binding the same action twice makes it run twice per end: 2 calls after the first run, 4
    // after the second.
    anim->BindEndAction(0, count);
    world.step(0.2f);
    anim->Play(0);
    world.step(0.2f);
    anim->BindEndAction(0, [this] { events.push_back("late"); });
    steps(3, 0.2f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(events, (Events{"a 0.00", "a 0.40", "a 0.80", "end a", "late", "a 1.00"}));

    // Every later end of the record runs them all again.
    anim->Play(0);
    steps(3, 0.2f);
    EXPECT_EQ(calls, 4);
}

TEST_F(Tween, OnEnableEveryPlayOnEnableRecordIsAppliedOnceAndTheHighestKeepsRunning) {
    RecordingAnimation* anim = nullptr;
    world.step(0.2f);
    world.batch([&] {
        anim = world.createObject("Animated")->addComponent<RecordingAnimation>();
        anim->events = &events;
        anim->anims = {record("a", 0.5f, false, true), record("b"), record("c", 0.5f, false, true)};
    });
    // Records start in list order and each start stops the one before, so a shows just its zero
    // and c, the last flagged one, survives.
    EXPECT_EQ(events, (Events{"a 0.00", "c 0.00"}));
    world.step(0.2f);
    EXPECT_EQ(events.back(), "c 0.40");
}

TEST_F(Tween, SwitchingTheObjectOffEndsTheRunAndSwitchingItOnPlaysAfresh) {
    RecordingAnimation* anim = nullptr;
    world.step(0.2f);
    world.batch([&] {
        anim = world.createObject("Animated")->addComponent<RecordingAnimation>();
        anim->events = &events;
        anim->anims = {record("a", 0.5f, false, true)};
    });
    anim->BindEndAction(0, [this] { events.push_back("end a"); });
    world.step(0.2f);
    anim->gameObject().setActive(false);
    steps(3, 0.2f);
    EXPECT_EQ(events, (Events{"a 0.00", "a 0.40"}));
    EXPECT_FALSE(anim->isPlaying());

    // The restart happens inside setActive, so zero is logged before any frame runs.
    anim->gameObject().setActive(true);
    EXPECT_EQ(events.back(), "a 0.00");
    steps(3, 0.2f);
    EXPECT_EQ(events.back(), "a 1.00");
}

TEST_F(Tween, DestroyingTheObjectEndsTheRunWithoutEndCallback) {
    auto* anim = make({record("a")});
    world.step(0.2f);
    anim->Play(0);
    // Destruction takes effect late: the next frame still applies 0.40 before the object goes.
    world.destroy(&anim->gameObject());
    steps(4, 0.2f);
    EXPECT_EQ(events, (Events{"a 0.00", "a 0.40"}));
}

TEST_F(Tween, ARunStartedByAnEndCallbackStaysUnderControl) {
    auto* anim = make({record("a"), record("b", 0.5f, true)});
    // Play is re-entered from a's last step. When that step finishes, it must not clear the run of
    // b, or Stop could no longer reach it.
    anim->BindEndAction(0, [&] { anim->Play(1); });
    world.step(0.2f);
    anim->Play(0);
    steps(2, 0.2f);
    // Record a's last step still finishes with its final application after b began.
    EXPECT_EQ(events, (Events{"a 0.00", "a 0.40", "a 0.80", "end a", "b 0.00", "a 1.00"}));
    EXPECT_TRUE(anim->isPlaying());

    world.step(0.2f);
    EXPECT_EQ(events.back(), "b 0.40");
    anim->Stop();
    steps(4, 0.2f);
    EXPECT_EQ(events.back(), "b 0.40") << "b stopped";
}

TEST_F(Tween, AnEndCallbackInsideTheFirstStepCanStopALoopedRun) {
    auto* anim = make({record("a", 0.2f, true)});
    anim->BindEndAction(0, [&] { anim->Stop(); });
    world.step(0.3f);
    // Stop is called while Play is still making its first step, so Play must not leave the loop
    // running when it returns.
    anim->Play(0);
    steps(3, 0.3f);
    EXPECT_EQ(events, (Events{"a 0.00", "end a"}));
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(Tween, ARecordWithoutDurationShowsItsEndInsteadOfDividingByZero) {
    auto* anim = make({record("a", 0)});
    world.step(0.1f);
    anim->Play(0);
    // Progress is taken as 1 straight away, so the value appears twice: once from the step and
    // once from the ending.
    EXPECT_EQ(events, (Events{"a 1.00", "end a", "a 1.00"}));
}

TEST_F(Tween, AnEmptyTargetIsFilledWithTheOwnObjectOnCreation) {
    auto* other = world.createObject("Other");
    auto* dead = world.createObject("Dead");
    RecordingAnimation* anim = nullptr;
    world.destroy(dead);
    world.step(0.1f);
    world.batch([&] {
        anim = world.createObject("Animated")->addComponent<RecordingAnimation>();
        anim->events = &events;
        anim->anims = {record("own"), record("other"), record("dead")};
        // Set inside the batch, before creation fills the empty targets, so this choice must
        // survive.
        anim->anims[1].targetObject = other;
    });
    EXPECT_EQ(anim->anims[0].targetObject.get(), &anim->gameObject());
    EXPECT_EQ(anim->anims[1].targetObject.get(), other);
    EXPECT_EQ(anim->anims[2].targetObject.get(), &anim->gameObject());
}

}  // namespace
}  // namespace sanshi
