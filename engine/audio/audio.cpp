#include "engine/audio/audio.h"

#include <algorithm>

#include "engine/core/log.h"

namespace eng {

const std::vector<std::int16_t>& AudioClip::pcm() {
    if (made()) return samples;
    std::lock_guard lock(making_->mutex);
    if (!made()) {
        samples = making_->make();
        samples.resize(frames_);  // the length promised is the length played
        making_->make = nullptr;
        making_->done.store(true, std::memory_order_release);
    }
    return samples;
}

// ---- AudioSource ----

void AudioSource::setTime(float seconds) {
    // Not clamped to the clip: the clip may be set afterwards, and play() starts a position past
    // the end from 0.
    time_ = std::max(seconds, 0.0f);
    if (playing_) world().system<AudioSystem>().seekSource(*this);
}

void AudioSource::play() {
    if (!gameObject().activeInHierarchy() || !enabled()) {
        log::warning("Audio source on \"" + gameObject().name() + "\" is switched off; it cannot play");
        return;
    }
    if (!clip) {
        log::warning("Audio source on \"" + gameObject().name() + "\" has no clip to play");
        return;
    }
    world().system<AudioSystem>().startSource(*this);
}

void AudioSource::stop() {
    if (playing_) world().system<AudioSystem>().stopSource(*this);
}

void AudioSource::playOneShot(const AudioClipPtr& shot, float volumeScale) {
    // Unlike play(), this gives up without a warning.
    if (!shot || !gameObject().activeInHierarchy() || !enabled()) return;
    world().system<AudioSystem>().playOneShot(*this, shot, volume * volumeScale);
}

void AudioSource::onEnable() {
    // Without the clip check, a source that has none yet would log a warning whenever it is
    // enabled.
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    stop();
}

// ---- AudioSystem ----

AudioSystem::AudioSystem(World& world) : world_(world), backend_(std::make_unique<NullAudioBackend>()) {}

AudioSystem::~AudioSystem() {
    // Sources may outlive the system; with the flag cleared, their stop() and setTime() no longer
    // call into it.
    for (auto& r : playing_)
        if (AudioSource* s = r.get()) s->playing_ = false;
}

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Voices of the old backend end with it; sources keep their positions and play on when
    // started again.
    for (auto& r : playing_)
        if (AudioSource* s = r.get()) s->playing_ = false;
    playing_.clear();
    oneShots_.clear();
    waiting_.clear();
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    backend_->setMasterVolume(heardVolume());
}

void AudioSystem::setMuted(bool muted) {
    muted_ = muted;
    backend_->setMasterVolume(heardVolume());
}

void AudioSystem::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    backend_->setMasterVolume(heardVolume());
}

void AudioSystem::record(const AudioSource& src, const AudioClip& clip, float position, float volume, bool oneShot) {
    plays_.push_back(
        {clip.name, position, src.pitch, volume, src.gameObject().name(), oneShot, world_.time().frameCount});
    while (plays_.size() > kMaxRecords) plays_.pop_front();
}

void AudioSystem::startSource(AudioSource& src) {
    if (src.playing_) stopVoice(src.voice_);
    // A position at or past the end starts the clip over, as a finished clip would.
    if (src.time_ >= src.clip->length()) src.time_ = 0;
    src.voice_ = nextVoice_++;
    src.playing_ = true;
    startVoice(src.voice_, src.clip, src.time_, src.pitch, src.volume, src.loop);
    record(src, *src.clip, src.time_, src.volume, false);
    if (std::find(playing_.begin(), playing_.end(), &src) == playing_.end()) playing_.emplace_back(&src);
}

void AudioSystem::stopSource(AudioSource& src) {
    stopVoice(src.voice_);
    src.playing_ = false;
    src.time_ = 0;
    forget(src);
}

void AudioSystem::seekSource(AudioSource& src) {
    backend_->seek(src.voice_, src.time_);
}

void AudioSystem::playOneShot(AudioSource& src, const AudioClipPtr& clip, float volume) {
    VoiceId v = nextVoice_++;
    startVoice(v, clip, 0, src.pitch, volume, false);
    record(src, *clip, 0, volume, true);
    oneShots_.push_back({v, clip->length() / std::max(src.pitch, 1e-3f)});
}

void AudioSystem::forget(AudioSource& src) {
    // Also clears out references to sources that are gone.
    std::erase_if(playing_, [&](const Ref<AudioSource>& r) { return !r || r.get() == &src; });
}

void AudioSystem::advance(AudioSource& src, float dt) {
    src.time_ += dt * std::max(src.pitch, 0.0f);
    const float len = src.clip ? src.clip->length() : 0.0f;
    if (src.time_ < len) return;
    if (src.loop && len > 0) {
        src.time_ = std::fmod(src.time_, len);
        return;
    }
    stopVoice(src.voice_);
    src.playing_ = false;
    src.time_ = 0;
}

// A clip still being made elsewhere is never waited for in a frame: its voice waits here.
void AudioSystem::startVoice(VoiceId voice, const AudioClipPtr& clip, float position, float pitch, float volume,
                             bool loop) {
    if (clip->ready())
        backend_->start(voice, clip, position, pitch, volume, loop);
    else
        waiting_.push_back({voice, clip, position, pitch, volume, loop});
}

void AudioSystem::stopVoice(VoiceId voice) {
    const auto n = std::erase_if(waiting_, [voice](const Waiting& w) { return w.voice == voice; });
    if (n == 0) backend_->stop(voice);
}

// Voices whose clips are made now start; those that waited too long are dropped. A late voice
// starts where it was asked to: its last part may be cut by the time it waited, never its start.
void AudioSystem::startWaiting(float dt) {
    std::erase_if(waiting_, [&](Waiting& w) {
        if (w.clip->ready()) {
            backend_->start(w.voice, w.clip, w.position, w.pitch, w.volume, w.loop);
            return true;
        }
        w.waited += dt;
        if (w.waited < kLongestWait) return false;
        log::info("The sound \"" + w.clip->name + "\" was not made in time; it is not played");
        return true;
    });
}

void AudioSystem::onRender(World& world) {
    const float dt = world.time().deltaTime;
    for (auto& r : playing_) {
        AudioSource* s = r.get();
        if (!s || !s->playing_) continue;
        backend_->setParams(s->voice_, s->pitch, s->volume);
        advance(*s, dt);
    }
    std::erase_if(playing_, [](const Ref<AudioSource>& r) { return !r || !r->playing_; });
    for (auto& o : oneShots_) o.remaining -= dt;
    std::erase_if(oneShots_, [&](const OneShot& o) {
        if (o.remaining > 0) return false;
        stopVoice(o.voice);
        return true;
    });
    startWaiting(dt);
    backend_->update();
}

}  // namespace eng
