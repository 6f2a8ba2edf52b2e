/*
 * Plays clips through OpenAL by lending each voice a source and giving each clip a buffer that
 * holds its samples. Starting a voice takes a source from a pool, sets it up and records it;
 * stopping it, or finding it finished, detaches the buffer and puts the source back. Finished
 * voices are noticed only by polling, in update and at the start of each new sound. The factory at
 * the end hands out this backend only once a device and a current context exist, otherwise a
 * silent one.
 */
#include "engine/platform/al/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace eng {
namespace {

// Owns the device and context passed in. A source sits in voices_ while lent and in pool_ while
// free.
class OpenAlBackend : public AudioBackend {
public:
    OpenAlBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
    ~OpenAlBackend() override {
        for (auto& [voice, src] : voices_) alSourceStop(src);
        if (!pool_.empty() || !voices_.empty()) {
            // Lent sources join the free ones, so one call deletes both kinds.
            for (auto& [voice, src] : voices_) pool_.push_back(src);
            alDeleteSources(static_cast<ALsizei>(pool_.size()), pool_.data());
        }
        // Buffers go after the sources, because OpenAL refuses to delete a buffer still attached
        // to one.
        for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.id);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    void start(VoiceId voice, const AudioClipPtr& clip, float position, float pitch, float volume, bool loop) override {
        // Sounds that ended since the last update give their sources back first, so this one is
        // less likely to be dropped.
        reclaimFinished();
        ALuint src = takeSource();
        if (!src || !clip || clip->pcm().empty()) return;
        alSourcei(src, AL_BUFFER, static_cast<ALint>(bufferFor(clip)));
        // OpenAL accepts only pitches above zero, hence the floor.
        alSourcef(src, AL_PITCH, std::max(pitch, 0.01f));
        alSourcef(src, AL_GAIN, volume);
        alSourcei(src, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        // Must follow attaching the buffer: setOffset reads the sound's length from it.
        setOffset(src, position);
        alSourcePlay(src);
        voices_[voice] = src;
    }

    void stop(VoiceId voice) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        alSourceStop(it->second);
        // Detached only after the stop, since OpenAL does not let a playing source change its
        // buffer.
        alSourcei(it->second, AL_BUFFER, 0);
        pool_.push_back(it->second);
        voices_.erase(it);
    }

    void seek(VoiceId voice, float position) override {
        if (auto it = voices_.find(voice); it != voices_.end()) setOffset(it->second, position);
    }

    void setParams(VoiceId voice, float pitch, float volume) override {
        if (auto it = voices_.find(voice); it != voices_.end()) {
            alSourcef(it->second, AL_PITCH, std::max(pitch, 0.01f));
            alSourcef(it->second, AL_GAIN, volume);
        }
    }

    void setMasterVolume(float v) override { alListenerf(AL_GAIN, v); }
    void update() override { reclaimFinished(); }

private:
    struct Buffer {
        ALuint id = 0;
        // Watches the clip without keeping it alive.
        std::weak_ptr<AudioClip> clip;
    };
    static constexpr size_t kMaxSources = 32;

    // An offset past the end of the source's sound is refused (the OpenAL rule; the browser's
    // OpenAL fails on one instead of refusing it), so it is never handed over.
    static void setOffset(ALuint src, float position) {
        ALint buffer = 0, bytes = 0, rate = 0;
        alGetSourcei(src, AL_BUFFER, &buffer);
        if (buffer) {
            alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &bytes);
            alGetBufferi(static_cast<ALuint>(buffer), AL_FREQUENCY, &rate);
        }
        // Mono 16-bit sound has two bytes a sample: 88200 bytes at 44100 Hz last 1 second, so 0.99
        // is set and 1.0 is ignored, leaving the offset as it was.
        const float seconds = rate > 0 ? static_cast<float>(bytes) / 2.0f / static_cast<float>(rate) : 0.0f;
        if (position >= 0 && position < seconds) alSourcef(src, AL_SEC_OFFSET, position);
    }

    ALuint takeSource() {
        if (pool_.empty() && voices_.size() < kMaxSources) {
            ALuint s = 0;
            alGenSources(1, &s);
            if (alGetError() == AL_NO_ERROR) pool_.push_back(s);
        }
        if (pool_.empty()) return 0;  // every voice busy: this sound is dropped
        ALuint s = pool_.back();
        pool_.pop_back();
        return s;
    }

    ALuint bufferFor(const AudioClipPtr& clip) {
        Buffer& b = buffers_[clip.get()];
        // The key is a bare address, which a new clip may reuse after the old one is freed. The
        // weak pointer tells them apart, and the new samples then go into the same buffer id.
        if (b.id && b.clip.lock() == clip) return b.id;
        if (!b.id) alGenBuffers(1, &b.id);
        b.clip = clip;
        alBufferData(b.id, AL_FORMAT_MONO16, clip->samples.data(), static_cast<ALsizei>(clip->samples.size() * 2),
                     clip->sampleRate);
        return b.id;
    }

    void reclaimFinished() {
        for (auto it = voices_.begin(); it != voices_.end();) {
            ALint state = 0;
            alGetSourcei(it->second, AL_SOURCE_STATE, &state);
            // A looping source does not reach this state by itself, so it keeps its voice until
            // stop.
            if (state == AL_STOPPED) {
                alSourcei(it->second, AL_BUFFER, 0);
                pool_.push_back(it->second);
                it = voices_.erase(it);
            } else {
                ++it;
            }
        }
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::map<VoiceId, ALuint> voices_;
    std::vector<ALuint> pool_;
    std::map<const AudioClip*, Buffer> buffers_;
};

bool soundSystemReachable() {
#ifdef __EMSCRIPTEN__
    return true;  // the browser's Web Audio is always there (it may start suspended)
#endif
    // Probing a machine without sound makes the audio libraries print several lines of their
    // own; a missing device is an ordinary condition here, so look before opening.
    if (const char* d = std::getenv("SDL_AUDIODRIVER"); d && std::string(d) == "dummy") return false;
    // A configured server counts as reachable without being contacted.
    if (std::getenv("PULSE_SERVER")) return true;
    std::error_code ec;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"))
        if (std::filesystem::exists(std::string(run) + "/pulse/native", ec) ||
            std::filesystem::exists(std::string(run) + "/pipewire-0", ec))
            return true;
    return std::filesystem::exists("/dev/snd", ec);
}

}  // namespace

std::unique_ptr<AudioBackend> makeOpenAlBackend() {
    if (!soundSystemReachable()) {
        log::info("No sound device: the game plays silently");
        return std::make_unique<NullAudioBackend>();
    }
    // The last 0 keeps a log level the user has already set.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        log::info("No sound device: the game plays silently");
        return std::make_unique<NullAudioBackend>();
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        log::info("No sound device: the game plays silently");
        return std::make_unique<NullAudioBackend>();
    }
    return std::make_unique<OpenAlBackend>(device, context);
}

}  // namespace eng
