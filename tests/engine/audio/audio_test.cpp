/*
 * Plays clips through AudioSource components in a World and checks what AudioSystem leaves behind:
 * its list of play records and the calls that reach its backend. A test sets clip, time, pitch or
 * volume on a source and then calls play(), which takes those values for the new sound; stepping
 * the world moves the position on. Tests that care about voices or the master volume first call
 * spy(), which installs a backend writing into the fixture's own members. A backend sees nothing
 * of starts made before it was installed, so spy() comes before the first play() there.
 */
#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

using namespace eng;

namespace {

// Records what reaches the platform side, to check voices start and stop as they should.
struct SpyBackend : AudioBackend {
    // One call that reached the backend, in order of arrival. For "stop" the position is filled
    // with 0 and means nothing.
    struct Call {
        std::string what;
        VoiceId voice;
        float position;
    };
    // Both pointers are borrowed. The audio system owns the backend, so results are kept outside
    // it, and the targets must live longer than the backend does.
    std::vector<Call>* calls;
    float* master;
    SpyBackend(std::vector<Call>* c, float* m) : calls(c), master(m) {}
    void start(VoiceId v, const AudioClipPtr&, float position, float, float, bool) override {
        calls->push_back({"start", v, position});
    }
    void stop(VoiceId v) override { calls->push_back({"stop", v, 0}); }
    void seek(VoiceId v, float position) override { calls->push_back({"seek", v, position}); }
    // Overwrites one value and adds no entry to calls, so volume changes do not disturb tests that
    // count or index the calls.
    void setMasterVolume(float v) override { *master = v; }
};

// Builds a silent clip whose length follows from its sample count: 0.5 s at the default rate of
// 1000 gives 500 samples.
AudioClipPtr clipOf(const std::string& name, float seconds, int rate = 1000) {
    return std::make_shared<AudioClip>(
        name, rate, std::vector<std::int16_t>(static_cast<size_t>(seconds * static_cast<float>(rate)), 0));
}

struct AudioFixture : ::testing::Test {
    std::vector<SpyBackend::Call> calls;  // outlives the world, whose teardown still stops voices
    // Starts at -1, which is outside the 0..1 volume range, so a later 0 proves that the backend
    // was really told. It is declared before the world for the same reason as calls.
    float master = -1;
    World world;
    AudioSystem& audio() { return world.system<AudioSystem>(); }
    AudioSource* source(const std::string& name = "Gate") {
        GameObject* o = world.createObject(name);
        return o->addComponent<AudioSource>();
    }
    // Each call installs a fresh backend that writes to the same calls and master, so a test can
    // swap backends and go on reading the same members.
    void spy() { audio().setBackend(std::make_unique<SpyBackend>(&calls, &master)); }
    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) world.step(dt);
    }
};

}  // namespace

TEST_F(AudioFixture, PlayRecordsClipPositionAndPitch) {
    AudioSource* s = source("Gate");
    s->clip = clipOf("GateOpen", 1.0f);
    s->setTime(0.2f);
    s->pitch = 1.1f;
    s->play();
    // A hard assertion, because back() on an empty list would be undefined.
    ASSERT_EQ(audio().plays().size(), 1u);
    const PlayRecord& r = audio().plays().back();
    EXPECT_EQ(r.clip, "GateOpen");
    EXPECT_FLOAT_EQ(r.position, 0.2f);
    EXPECT_FLOAT_EQ(r.pitch, 1.1f);
    EXPECT_EQ(r.source, "Gate");
    EXPECT_FALSE(r.oneShot);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioFixture, PositionAdvancesByPitchUntilTheClipEnds) {
    AudioSource* s = source();
    s->clip = clipOf("Tone", 1.0f);
    s->pitch = 2;
    s->play();
    frames(2);  // 0.2 s of game time at double speed
    EXPECT_NEAR(s->time(), 0.4f, 1e-4f);
    EXPECT_TRUE(s->isPlaying());
    // Five frames in all, 5 x 0.1 s x pitch 2 = 1.0 s, which is the whole clip. The source stops
    // by itself and its position returns to 0.
    frames(3);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(AudioFixture, LoopingClipWrapsAndKeepsPlaying) {
    AudioSource* s = source();
    s->clip = clipOf("Loop", 0.5f);
    s->loop = true;
    s->play();
    frames(7);
    EXPECT_TRUE(s->isPlaying());
    // Seven frames make 0.7 s; less one pass of 0.5 s, that leaves 0.2 s.
    EXPECT_NEAR(s->time(), 0.2f, 1e-4f);
}

TEST_F(AudioFixture, ANewPlayCutsOffTheSoundPlayingOnTheSameSource) {
    spy();
    AudioSource* s = source();
    s->clip = clipOf("ChangeClip", 1.0f);
    s->play();
    s->clip = clipOf("Button1", 1.0f);
    // The first sound is still playing, so this also reaches the backend as a seek on the old
    // voice. The new clip still starts at this time.
    s->setTime(0.025f);
    s->play();
    ASSERT_EQ(calls.size(), 4u);  // start, seek (time set while playing), stop, start
    EXPECT_EQ(calls[0].what, "start");
    EXPECT_EQ(calls[2].what, "stop");
    EXPECT_EQ(calls[2].voice, calls[0].voice);
    EXPECT_EQ(calls[3].what, "start");
    // A restart gets a new voice id, so the stop for the old voice cannot be mistaken for one
    // aimed at the new sound.
    EXPECT_NE(calls[3].voice, calls[0].voice);
    EXPECT_FLOAT_EQ(calls[3].position, 0.025f);
    EXPECT_EQ(audio().plays().back().clip, "Button1");
}

TEST_F(AudioFixture, SwitchedOffOrClipLessSourcesDoNotPlay) {
    log::Capture logs;
    AudioSource* noClip = source("Silent");
    noClip->play();
    AudioSource* off = source("Off");
    off->clip = clipOf("X", 1);
    // Switched off after the clip is set, so the refusal is due to the inactive object and not to
    // a missing clip.
    off->gameObject().setActive(false);
    off->play();
    EXPECT_TRUE(audio().plays().empty());
    EXPECT_FALSE(noClip->isPlaying());
    EXPECT_FALSE(off->isPlaying());
    EXPECT_TRUE(logs.contains("has no clip"));
    EXPECT_TRUE(logs.contains("switched off"));
}

TEST_F(AudioFixture, SwitchingOffOrDestroyingAPlayingSourceStopsItsVoice) {
    spy();
    AudioSource* a = source("A");
    a->clip = clipOf("X", 2);
    a->play();
    a->gameObject().setActive(false);
    // Holds before any frame is run: switching off stops the sound at once, while the destruction
    // below needs a frame to be carried out.
    EXPECT_FALSE(a->isPlaying());
    AudioSource* b = source("B");
    b->clip = clipOf("Y", 2);
    b->play();
    world.destroy(&b->gameObject());
    frames(2);
    int stops = 0;
    for (auto& c : calls) stops += c.what == "stop";
    // One stop for each of the two voices; a voice stopped twice would make it more.
    EXPECT_EQ(stops, 2);
}

TEST_F(AudioFixture, SourcesAddedWhileTheGameRunsPlay) {
    // Adds and starts a source from inside an update hook, that is, while the world is in the
    // middle of a frame.
    struct AddsSource : Component {
        void onUpdate() override {
            // Without this guard the second frame would add another source and a second play
            // record.
            if (added) return;
            added = true;
            auto* s = gameObject().addComponent<AudioSource>();
            s->clip = std::make_shared<AudioClip>("Button2", 1000, std::vector<std::int16_t>(500));
            s->setTime(0.025f);
            s->play();
        }
        bool added = false;
    };
    world.createObject("Button")->addComponent<AddsSource>();
    frames(2);
    ASSERT_EQ(audio().plays().size(), 1u);
    EXPECT_EQ(audio().plays()[0].clip, "Button2");
    EXPECT_FLOAT_EQ(audio().plays()[0].position, 0.025f);
}

TEST_F(AudioFixture, TimeSetBeforeTheClipIsKeptAndAPositionPastTheEndStartsOver) {
    AudioSource* s = source();
    // There is no clip yet to measure the time against, so the value has to be stored as given
    // until play().
    s->setTime(0.3f);
    s->clip = clipOf("Late", 1);
    s->play();
    EXPECT_FLOAT_EQ(audio().plays().back().position, 0.3f);
    s->stop();
    // 5 s lies beyond the 1 s clip, so play() begins at 0 instead of ending at once.
    s->setTime(5);
    s->play();
    EXPECT_FLOAT_EQ(audio().plays().back().position, 0.0f);
}

TEST_F(AudioFixture, OneShotsLeaveTheSourceStateAlone) {
    AudioSource* s = source();
    s->volume = 0.5f;
    s->playOneShot(clipOf("Coin", 0.3f), 0.5f);
    EXPECT_FALSE(s->isPlaying());
    ASSERT_EQ(audio().plays().size(), 1u);
    EXPECT_TRUE(audio().plays()[0].oneShot);
    // The source's volume times the one-shot's own: 0.5 x 0.5 = 0.25.
    EXPECT_FLOAT_EQ(audio().plays()[0].volume, 0.25f);
}

TEST_F(AudioFixture, MutingSilencesTheBackendAndSurvivesABackendChange) {
    // Muted before the spy exists, so the 0 it receives must be handed over when the backend is
    // installed.
    audio().setMuted(true);
    spy();
    EXPECT_FLOAT_EQ(master, 0.0f);
    audio().setMuted(false);
    EXPECT_FLOAT_EQ(master, 1.0f);
}

TEST_F(AudioFixture, TheGamesVolumeOutlastsMutingAndABackendChange) {
    spy();
    audio().setVolume(0);
    EXPECT_FLOAT_EQ(master, 0.0f);
    audio().setMuted(true);  // a pause, and back: the game's setting still holds
    audio().setMuted(false);
    EXPECT_FLOAT_EQ(master, 0.0f);
    audio().setVolume(1);
    EXPECT_FLOAT_EQ(master, 1.0f);
    audio().setMuted(true);
    // Setting the volume while muted is stored but not passed on as sound; unmuting brings it
    // back.
    audio().setVolume(1);
    EXPECT_FLOAT_EQ(master, 0.0f) << "muting wins over the volume";
    audio().setVolume(3);
    audio().setMuted(false);
    spy();
    EXPECT_FLOAT_EQ(audio().volume(), 1.0f) << "kept within 0..1";
    EXPECT_FLOAT_EQ(master, 1.0f);
}

TEST_F(AudioFixture, RecordsKeepOnlyTheLatestStarts) {
    AudioSource* s = source();
    s->clip = clipOf("Tick", 1);
    // Every play() on the already playing source adds a record, so this makes ten more starts than
    // the list may hold.
    for (size_t i = 0; i < AudioSystem::kMaxRecords + 10; ++i) s->play();
    EXPECT_EQ(audio().plays().size(), AudioSystem::kMaxRecords);
}
