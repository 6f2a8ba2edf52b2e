// Sound: clips (mono 16-bit samples), audio sources on scene objects, and the audio system that
// keeps playback positions and hands voices to a backend. The null backend plays nothing; the
// system records every start (clip, position, pitch) so headless runs can check what sounded.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/world.h"

namespace eng {

class AudioClip {
public:
    using Maker = std::function<std::vector<std::int16_t>()>;

    AudioClip() = default;
    AudioClip(std::string name, int sampleRate, std::vector<std::int16_t> samples)
        : name(std::move(name)), sampleRate(sampleRate), samples(std::move(samples)) {}
    // A clip whose samples are made on first use (pcm()): its length is known before, so that
    // a run that plays nothing aloud never makes them. `make` must return `frames` samples.
    AudioClip(std::string name, int sampleRate, size_t frames, Maker make)
        : name(std::move(name)), sampleRate(sampleRate), frames_(frames), making_(std::make_shared<Making>()) {
        making_->make = std::move(make);
    }

    std::string name;
    int sampleRate = 44100;             // samples per second
    std::vector<std::int16_t> samples;  // mono; empty until made for a clip made on first use
    // The samples, made first if they are still to make (waiting while another thread makes
    // them). What a backend that sounds reads. Safe to call from any one thread besides the
    // game's.
    const std::vector<std::int16_t>& pcm();
    bool made() const { return !making_ || making_->done.load(std::memory_order_acquire); }
    // Leaves the making to another thread (see ClipMaker): until it is made, the clip is not
    // ready and a sound asked for it waits (see AudioSystem) instead of making it in a frame.
    void makeElsewhere() {
        if (making_) making_->elsewhere = true;
    }
    // Whether pcm() returns at once, or makes the samples itself on this thread as a clip
    // made on first use does; false only while another thread is still to make them.
    bool ready() const { return made() || !making_->elsewhere; }
    size_t frameCount() const { return made() ? samples.size() : frames_; }
    // Seconds.
    float length() const {
        return sampleRate > 0 ? static_cast<float>(frameCount()) / static_cast<float>(sampleRate) : 0.0f;
    }

private:
    struct Making {
        std::mutex mutex;
        Maker make;
        std::atomic<bool> done{false};
        bool elsewhere = false;
    };
    size_t frames_ = 0;
    std::shared_ptr<Making> making_;  // none: the samples were given
};

using AudioClipPtr = std::shared_ptr<AudioClip>;
using VoiceId = std::uint64_t;

class AudioSource : public Component {
public:
    AudioClipPtr clip;
    float pitch = 1;   // playback rate: 2 plays twice as fast and an octave higher
    float volume = 1;  // 0..1
    bool loop = false;
    bool playOnAwake = false;  // starts playing when enabled

    // Playback position in seconds into the clip. Set before play() to start part-way in; set
    // while playing to seek. Back to 0 when a clip ends.
    float time() const { return time_; }
    void setTime(float seconds);
    // Starts the clip from time(); a playing clip restarts from there (one voice per source).
    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    // Plays a clip once alongside whatever this source plays, from its start, without changing
    // clip, time or playing state.
    void playOneShot(const AudioClipPtr& clip, float volumeScale = 1);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class AudioSystem;
    float time_ = 0;
    bool playing_ = false;
    VoiceId voice_ = 0;
};

// What the platform does with voices. A voice id is never reused.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void start(VoiceId voice, const AudioClipPtr& clip, float position, float pitch, float volume,
                       bool loop) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void seek(VoiceId, float /*position*/) {}
    virtual void setParams(VoiceId, float /*pitch*/, float /*volume*/) {}
    virtual void setMasterVolume(float) {}
    // Once per frame, after the system has advanced playback positions.
    virtual void update() {}
};

class NullAudioBackend : public AudioBackend {
public:
    void start(VoiceId, const AudioClipPtr&, float, float, float, bool) override {}
    void stop(VoiceId) override {}
};

// One start of a sound, as recorded for checks.
struct PlayRecord {
    std::string clip;    // clip name
    float position = 0;  // seconds into the clip where it started
    float pitch = 1;
    float volume = 1;
    std::string source;  // name of the source's scene object
    bool oneShot = false;
    std::uint64_t frame = 0;
};

class AudioSystem : public WorldSystem {
public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }
    void setMuted(bool muted);
    bool muted() const { return muted_; }
    // The game's own loudness of everything (0..1, a sound setting), kept apart from muting so
    // that a pause or a silent run does not forget it. Heard: muted ? 0 : volume.
    void setVolume(float volume);
    float volume() const { return volume_; }
    float heardVolume() const { return muted_ ? 0.0f : volume_; }

    // The latest starts, oldest first (the last kMaxRecords of them).
    static constexpr size_t kMaxRecords = 256;
    const std::deque<PlayRecord>& plays() const { return plays_; }
    void clearPlays() { plays_.clear(); }

    // Advances playing sources by the frame's delta times their pitch; ends finished clips.
    void onRender(World& world) override;

    // ---- used by AudioSource ----
    void startSource(AudioSource& src);
    void stopSource(AudioSource& src);
    void seekSource(AudioSource& src);
    void playOneShot(AudioSource& src, const AudioClipPtr& clip, float volume);
    void forget(AudioSource& src);

    // How long a sound asked for before its clip is made waits for it (seconds of frame time);
    // past that it is dropped rather than heard late.
    static constexpr float kLongestWait = 0.25f;

private:
    struct OneShot {
        VoiceId voice;
        float remaining;  // seconds of the clip left, at its pitch
    };
    // A voice whose clip another thread is still making: started once it is made.
    struct Waiting {
        VoiceId voice;
        AudioClipPtr clip;
        float position, pitch, volume;
        bool loop;
        float waited = 0;  // seconds
    };
    void startVoice(VoiceId voice, const AudioClipPtr& clip, float position, float pitch, float volume, bool loop);
    void stopVoice(VoiceId voice);
    void startWaiting(float dt);
    void record(const AudioSource& src, const AudioClip& clip, float position, float volume, bool oneShot);
    void advance(AudioSource& src, float dt);

    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<Ref<AudioSource>> playing_;
    std::vector<OneShot> oneShots_;
    std::vector<Waiting> waiting_;
    std::deque<PlayRecord> plays_;
    VoiceId nextVoice_ = 1;
    bool muted_ = false;
    float volume_ = 1;
};

}  // namespace eng
