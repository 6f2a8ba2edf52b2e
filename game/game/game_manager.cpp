#include "game/game/game_manager.h"

#include <algorithm>

#include "engine/assets/assets.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/core/message_manager.h"
#include "game/game/save_file.h"
#include "game/game/sound_setting.h"
#include "game/tween/color_animations.h"

namespace sanshi {

eng::Ref<GameManager> GameManager::instance;
int GameManager::LevelMax = 0;
int GameManager::CurLevel = 0;
int GameManager::Energy = 0;
bool GameManager::SoundOn = true;
std::string GameManager::path;

namespace {
constexpr int kFirstLevel = 1;
std::string ProgressFile(const std::string& dir) {
    return dir + "/data.da";
}
}  // namespace

void GameManager::ResetStatics() {
    instance.reset();
    LevelMax = 0;
    CurLevel = 0;
    Energy = 0;
    SoundOn = true;
    path.clear();
}

void GameManager::onCreate() {
    if (!instance)
        instance = this;
    else
        world().destroy(this);  // the component only; its object stays, kept across loads
    world().dontDestroyOnLoad(&gameObject());
    audioSource = getComponent<eng::AudioSource>();
    changeClip = eng::Assets::loadClip("ChangeClip");
    changeClipBack = eng::Assets::loadClip("ChangeClipBack");
    buttonClip1 = eng::Assets::loadClip("Button1");
    scoreClip = eng::Assets::loadClip("GetScore");
    playerClip1 = eng::Assets::loadClip("PlayerScale1");
    playerClip2 = eng::Assets::loadClip("PlayerScale2");
}

void GameManager::onStart() {
    path = world().app().dataPath() + "/data";
    eng::log::info(path);
    // What saves cut short left behind, by one look at the data folder for all its files.
    save::RemoveLeftovers(path, {"data.da", "data.er", sound::kFileName});
    LevelMax = ReadMaxLevel();
    eng::log::info(std::to_string(LevelMax));
    StartEnergy();
    if (instance.get() == this) {
        SoundOn = sound::ReadSoundOnCleaned(path);
        ApplySound();
    }
    if (instance.get() == this && start.level >= 0) LoadLevel(start.level);
}

// A damaged progress file (not a number, a level below the first, far too long) must not lock
// the player out of the game: it is reported, replaced by the first level, and play goes on. A
// file that is there but cannot be read may still hold real progress: it is reported and left
// alone, and this run starts at the first level without saving.
GameManager::Progress GameManager::ReadProgress() {
    if (!eng::files::directoryExists(path)) eng::files::createDirectory(path);
    const std::string file = ProgressFile(path);
    const save::SaveText saved = save::ReadSave(file);
    if (saved.state == save::ReadState::Unreadable) {
        eng::log::warning("Progress file \"" + file +
                          "\" cannot be read; it is left as it is and this run's progress is not saved");
        return {kFirstLevel, false};
    }
    if (saved.state != save::ReadState::Missing) {
        auto level = saved.state == save::ReadState::Read ? save::ParseInt32(saved.text) : std::nullopt;
        if (level && *level >= kFirstLevel) return {*level, true};
        eng::log::warning("Progress file \"" + file + "\" does not hold a level number; starting again at level 1");
    }
    if (!save::WriteText(file, std::to_string(kFirstLevel)))
        eng::log::warning("Progress file \"" + file + "\" could not be written");
    return {kFirstLevel, true};
}

int GameManager::ReadMaxLevel() {
    return ReadProgress().level;
}

void GameManager::RefreshMaxLevel(int maxlvl) {
    if (path.empty()) return;
    const Progress stored = ReadProgress();
    if (!stored.writable) {
        LevelMax = std::max(LevelMax, maxlvl);
        return;
    }
    if (stored.level >= maxlvl) return;
    LevelMax = maxlvl;
    const std::string file = ProgressFile(path);
    if (!save::WriteText(file, std::to_string(maxlvl)))
        eng::log::warning("Progress file \"" + file + "\" could not be written");
}

void GameManager::LoadLevel(int levelID) {
    GameManager* gm = instance.get();
    if (!gm) {
        eng::log::error("LoadLevel(" + std::to_string(levelID) + "): there is no GameManager");
        return;
    }
    if (!PassEnergyGate(levelID)) return;
    MessageManager::Clear();
    eng::World& world = gm->world();
    eng::GameObject* fade = world.findWithTag("FadePanel");
    ImageAnimation* anim = fade ? fade->getComponent<ImageAnimation>() : nullptr;
    if (!anim) {
        eng::log::error("LoadLevel(" + std::to_string(levelID) +
                        "): no active \"FadePanel\" object with an ImageAnimation; the level is not loaded");
        return;
    }
    const int buildIndex = levelID + 1;
    eng::World* w = &world;
    anim->BindEndAction(0, eng::Action<>([w, buildIndex] { w->loadScene(buildIndex); }));
    anim->Play(0);
    CurLevel = levelID;
    eng::Assets::unloadUnused();
}

// A silent run is muted as the platform mutes it, so that a pause cannot bring the sound back.
void GameManager::ApplySound() {
    eng::AudioSystem& audio = world().system<eng::AudioSystem>();
    audio.setVolume(SoundOn ? 1.0f : 0.0f);
    if (start.mute) audio.setMuted(true);
}

bool GameManager::SetSoundOn(bool on) {
    GameManager* gm = instance.get();
    if (!gm) return false;
    SoundOn = on;
    if (!path.empty()) sound::WriteSoundOn(path, on);
    gm->ApplySound();
    return true;
}

void GameManager::Play(const std::shared_ptr<eng::AudioClip>& clip, float position, float pitch) {
    eng::AudioSource* src = audioSource.get();
    if (!src) return;
    src->clip = clip;
    src->setTime(position);
    src->pitch = pitch;
    src->play();
}

void GameManager::PlayerChangeAudio() {
    Play(changeClip, 0.22f, 2);
}
void GameManager::PlayerChangeBackAudio() {
    Play(changeClipBack, 0.025f, 2);
}
void GameManager::PlayerTouchAudio() {
    Play(buttonClip1, 0.025f, 2);
}
void GameManager::PlayerGetScoreAudio() {
    Play(scoreClip, 0.025f, 1);
}
void GameManager::PlayPlayerAudio(bool b) {
    Play(b ? playerClip1 : playerClip2, 0.1f, 5);
}

}  // namespace sanshi
