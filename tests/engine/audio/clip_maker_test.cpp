// Sounds made on a thread of their own: a sound asked for before its clip is made never makes
// it in the frame; it starts in the first frame after the clip is made, or is dropped once it has
// waited too long, and a stop while it waits means it never starts.
#include "engine/audio/clip_maker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace eng;

namespace {

// Records the voices that reach the platform side.
struct StartSpy : AudioBackend {
    std::vector<std::pair<std::string, VoiceId>>* calls;
    explicit StartSpy(std::vector<std::pair<std::string, VoiceId>>* c) : calls(c) {}
    void start(VoiceId v, const AudioClipPtr& clip, float, float, float, bool) override {
        // A backend that sounds reads the samples at once: they must be there.
        EXPECT_TRUE(clip->made()) << clip->name;
        calls->push_back({"start " + clip->name, v});
    }
    void stop(VoiceId v) override { calls->push_back({"stop", v}); }
};

// A clip whose samples are made only when the test lets its maker go on.
struct Gate {
    std::mutex m;
    std::condition_variable cv;
    bool open = false;
    std::atomic<int> makes{0};
    void release() {
        std::lock_guard l(m);
        open = true;
        cv.notify_all();
    }
    AudioClipPtr clip(const std::string& name) {
        return std::make_shared<AudioClip>(name, 1000, 500, [this] {
            std::unique_lock l(m);
            cv.wait(l, [this] { return open; });
            ++makes;
            return std::vector<std::int16_t>(500, 7);
        });
    }
};

struct WaitingSound : ::testing::Test {
    std::vector<std::pair<std::string, VoiceId>> calls;
    World world;
    AudioSource* src = nullptr;
    void SetUp() override {
        world.system<AudioSystem>().setBackend(std::make_unique<StartSpy>(&calls));
        src = world.createObject("Gate")->addComponent<AudioSource>();
    }
    int starts() const {
        int n = 0;
        for (auto& c : calls) n += c.first.rfind("start", 0) == 0;
        return n;
    }
};

}  // namespace

TEST_F(WaitingSound, ASoundAskedBeforeItsClipIsMadeStartsInTheFirstFrameAfterOrIsDropped) {
    struct Case {
        const char* name;
        bool oneShot;
        int framesBeforeMade;  // frames of 0.05 s before the clip is made; -1: never
        int startsWanted;
    };
    const Case cases[] = {
        {"played, made two frames later", false, 2, 1},
        {"one-shot, made two frames later", true, 2, 1},
        {"played, made only after the longest wait", false, 8, 0},
        {"one-shot, never made", true, -1, 0},
    };
    for (const Case& c : cases) {
        calls.clear();
        Gate gate;
        AudioClipPtr clip = gate.clip("Change");
        ClipMaker maker({clip});
        maker.start();
        EXPECT_FALSE(clip->ready()) << c.name;
        if (c.oneShot) {
            src->playOneShot(clip);
        } else {
            src->clip = clip;
            src->play();
        }
        // Asked for: recorded as played at once, but nothing reaches the backend yet.
        EXPECT_EQ(world.system<AudioSystem>().plays().back().clip, "Change") << c.name;
        EXPECT_EQ(starts(), 0) << c.name;
        for (int f = 0; f < 10; ++f) {
            if (f == c.framesBeforeMade) {
                gate.release();
                maker.finish();
            }
            world.step(0.05f);
            // Started in the frame after it was made, never before.
            const bool made = c.framesBeforeMade >= 0 && f >= c.framesBeforeMade;
            if (!made) {
                EXPECT_EQ(starts(), 0) << c.name << ", frame " << f;
            }
        }
        EXPECT_EQ(starts(), c.startsWanted) << c.name;
        src->stop();
        gate.release();  // lets the maker's thread end
    }
}

TEST_F(WaitingSound, ASoundStoppedWhileItWaitsNeverStarts) {
    Gate gate;
    AudioClipPtr clip = gate.clip("Sand");
    ClipMaker maker({clip});
    maker.start();
    src->clip = clip;
    src->play();
    world.step(0.05f);
    src->stop();
    gate.release();
    maker.finish();
    for (int f = 0; f < 3; ++f) world.step(0.05f);
    EXPECT_EQ(starts(), 0);
    // The stop of a voice that never started reaches the backend as nothing at all.
    for (auto& c : calls) EXPECT_NE(c.first, "stop");
}

TEST(ClipMaker, MakesEveryClipOnceOffTheCallingThreadAndTheSamplesAreTheSame) {
    std::atomic<int> onCaller{0};
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<AudioClipPtr> clips;
    for (int i = 0; i < 5; ++i)
        clips.push_back(std::make_shared<AudioClip>("c" + std::to_string(i), 1000, 100, [i, caller, &onCaller] {
            if (std::this_thread::get_id() == caller) ++onCaller;
            return std::vector<std::int16_t>(80, static_cast<std::int16_t>(i));  // short: padded to 100
        }));
    ClipMaker maker(clips);
    for (auto& c : clips) EXPECT_FALSE(c->ready()) << c->name;
    maker.start();
    maker.finish();
    EXPECT_EQ(maker.madeCount(), clips.size());
    EXPECT_EQ(onCaller.load(), 0);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(clips[i]->ready());
        std::vector<std::int16_t> want(80, static_cast<std::int16_t>(i));
        want.resize(100);
        EXPECT_EQ(clips[i]->pcm(), want) << i;
        EXPECT_EQ(clips[i]->frameCount(), 100u);
    }
}

// A maker that never started leaves its clips unmade; one destroyed part-way stops after the
// clip it is making, and whatever it left is still made right when read.
TEST(ClipMaker, EndsWithoutWaitingForClipsItHasNotBegun) {
    Gate gate;
    std::vector<AudioClipPtr> clips{gate.clip("a"), gate.clip("b"), gate.clip("c")};
    {
        ClipMaker idle(clips);
        EXPECT_EQ(idle.madeCount(), 0u);
    }
    for (auto& c : clips) EXPECT_FALSE(c->made());
    {
        ClipMaker maker(clips);
        maker.start();
        gate.release();
    }  // the destructor ends the thread: every clip made, or left for a later read
    for (auto& c : clips) EXPECT_EQ(c->pcm(), std::vector<std::int16_t>(500, 7)) << c->name;
    EXPECT_EQ(gate.makes.load(), 3);
}
