#include "game/game/game_manager.h"

#include <algorithm>

#include "engine/assets/assets.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/core/message_manager.h"
#include "game/game/hint_record.h"
#include "game/game/save_file.h"
#include "game/game/save_notice.h"
#include "game/game/sound_setting.h"
#include "game/tween/color_animations.h"
#include "game/ui/level_btn.h"
#include "game/ui/policy_panel.h"
#include "game/ui/sound_button.h"

namespace sanshi {

eng::Ref<GameManager> GameManager::instance;
int GameManager::LevelMax = 0;
int GameManager::CurLevel = 0;
int GameManager::Energy = 0;
bool GameManager::SoundOn = true;
std::string GameManager::path;
unsigned GameManager::failingSaves = 0;
std::set<int> GameManager::hintsBought;
energy::Ledger GameManager::ledger;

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
    failingSaves = 0;
    hintsBought.clear();
    ledger = {};
    eng::files::storeObserver() = nullptr;
    eng::files::changeObserver() = nullptr;
    eng::files::ephemeralObserver() = nullptr;
    eng::files::unloadedFiles().clear();
}

void GameManager::onCreate() {
    if (!instance) {
        instance = this;
        // Writes the platform could not keep after all are told as a failed save is.
        eng::files::storeObserver() = [](bool stored) { NoteSave(kStoreSave, stored); };
        eng::files::changeObserver() = [](const std::string& file) { TakeOutsideChange(file); };
        // A private window keeps nothing once closed: the player is told, once.
        eng::files::ephemeralObserver() = [] {
            GameManager* gm = instance.get();
            if (SaveNotice* n = gm ? gm->notice.get() : nullptr) n->Show(SaveNotice::kEndsWithWindow);
        };
    } else
        world().destroy(this);  // the component only; its object stays, kept across loads
    world().dontDestroyOnLoad(&gameObject());
    audioSource = getComponent<eng::AudioSource>();
    notice = gameObject().getComponentInChildren<SaveNotice>();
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
    save::RemoveLeftovers(path, {"data.da", "data.er", sound::kFileName, hints::kFileName});
    LevelMax = std::max(LevelMax, ReadMaxLevel());  // a later manager's start lowers nothing
    hintsBought.merge(hints::Read(path));
    eng::log::info(std::to_string(LevelMax));
    StartEnergy();
    if (instance.get() == this) {
        SoundOn = sound::ReadSoundOnCleaned(path);
        ApplySound();
    }
    if (instance.get() != this || start.level < 0) return;
    if (start.consentGiven || ConsentKept(path)) {
        LoadLevel(start.level);
        return;
    }
    startWaits_ = true;
    eng::log::info("level " + std::to_string(start.level) + " opens once the privacy policy is answered");
}

void GameManager::ConsentAnswered() {
    GameManager* gm = instance.get();
    if (!gm || !gm->startWaits_) return;
    gm->startWaits_ = false;
    LoadLevel(gm->start.level);
}

// A damaged progress file (not a number, a level below the first, far too long) must not lock
// the player out of the game: it is reported and replaced by what the game holds (the first
// level at start-up), and play goes on. A file that is there but cannot be read may still hold
// real progress: it is reported and left alone, and this run's progress is not saved.
GameManager::Progress GameManager::ReadProgress(const char* instead) {
    const std::string file = ProgressFile(path);
    const save::SaveText saved = save::ReadSave(file);
    if (saved.state == save::ReadState::Unreadable) {
        eng::log::warning("Progress file \"" + file +
                          "\" cannot be read; it is left as it is and this run's progress is not saved");
        return {0, false};
    }
    if (saved.state == save::ReadState::Missing) return {0, true};
    auto level = saved.state == save::ReadState::Read ? save::ParseInt32(saved.text) : std::nullopt;
    if (level && *level >= kFirstLevel) return {*level, true};
    eng::log::warning("Progress file \"" + file + "\" does not hold a level number; " + instead);
    return {0, true};
}

// At start-up a missing or damaged file means a first start: level 1, written at once.
int GameManager::ReadMaxLevel() {
    if (!eng::files::directoryExists(path)) eng::files::createDirectory(path);
    const eng::files::FolderLock lock(path);
    const Progress stored = ReadProgress("starting again at level 1");
    if (!stored.writable) NoteSave(kProgressSave, false);  // told at once: nothing won is kept
    if (stored.writable && stored.level < kFirstLevel) SaveProgress(kFirstLevel);
    return std::max(stored.level, kFirstLevel);
}

// Read, raised and written under the folder's lock, so that two games saving at the same
// moment both end on the higher progress. What the game holds never goes down: a file that
// went missing (the folder deleted) or was damaged mid-session is written again with it.
void GameManager::RefreshMaxLevel(int maxlvl) {
    if (path.empty()) return;
    if (!eng::files::directoryExists(path)) eng::files::createDirectory(path);
    const eng::files::FolderLock lock(path);
    const Progress stored = ReadProgress("it is written again with the progress held");
    LevelMax = std::max({LevelMax, maxlvl, stored.level});
    if (!stored.writable) {
        NoteSave(kProgressSave, false);
        return;
    }
    if (stored.level >= LevelMax) return;
    SaveProgress(LevelMax);
}

bool GameManager::SaveProgress(int level) {
    const std::string file = ProgressFile(path);
    const bool saved = save::WriteText(file, std::to_string(level));
    if (!saved) eng::log::warning("Progress file \"" + file + "\" could not be written");
    NoteSave(kProgressSave, saved);
    return saved;
}

void GameManager::NoteSave(SaveKind kind, bool saved) {
    const bool wasFailing = failingSaves != 0;
    failingSaves = saved ? failingSaves & ~kind : failingSaves | kind;
    if (SavesFailing() == wasFailing) return;
    if (!SavesFailing()) eng::log::info("Progress is saved again");
    GameManager* gm = instance.get();
    if (SaveNotice* n = gm ? gm->notice.get() : nullptr)
        n->Show(SavesFailing() ? SaveNotice::kNotSaved : SaveNotice::kSavedAgain);
}

// Another game on the same data folder (another tab of the web site) saved one of its files: it
// is taken in by the rules a save merges by (the progress: the higher; the bought hints: both
// games' together; the energy: that game's record plus this game's changes not yet stored; the
// sound and the consent: the latest change, which that game made from what it had heard of this
// one), and the screen shows it at once.
void GameManager::TakeOutsideChange(const std::string& file) {
    GameManager* gm = instance.get();
    if (!gm || path.empty() || !file.starts_with(path + "/")) return;
    const std::string name = file.substr(path.size() + 1);
    if (name == "data.da") LevelMax = std::max(LevelMax, ReadProgress("the progress held stays").level);
    if (name == "data.er" && gm->UseEnergy) TakeStoredEnergy();
    if (name == hints::kFileName) hintsBought.merge(hints::Read(path));
    if (name == sound::kFileName) {
        SoundOn = sound::ReadSoundOnCleaned(path);
        gm->ApplySound();
    }
    eng::World& w = gm->world();
    for (LevelBtn* b : w.findObjectsOfType<LevelBtn>()) b->Show();
    for (SoundButton* b : w.findObjectsOfType<SoundButton>()) b->ShowState();
    for (PolicyPanel* p : w.findObjectsOfType<PolicyPanel>()) p->Refresh();
}

bool GameManager::HintBought(int level) {
    return hintsBought.contains(level);
}

void GameManager::KeepHint(int level) {
    SaveHints(level, true);
}

void GameManager::ForgetHint(int level) {
    if (hintsBought.contains(level)) SaveHints(level, false);
}

// Read, changed and written under the folder's lock, so that two games buying at once both
// keep theirs. Without a data path the hint holds for this run only.
void GameManager::SaveHints(int level, bool bought) {
    if (!path.empty()) {
        if (!eng::files::directoryExists(path)) eng::files::createDirectory(path);
        const eng::files::FolderLock lock(path);
        hintsBought.merge(hints::Read(path));
        if (bought)
            hintsBought.insert(level);
        else
            hintsBought.erase(level);
        NoteSave(kHintSave, hints::Write(path, hintsBought));
        return;
    }
    if (bought)
        hintsBought.insert(level);
    else
        hintsBought.erase(level);
}

void GameManager::LoadLevel(int levelID) {
    GameManager* gm = instance.get();
    if (!gm) {
        eng::log::error("LoadLevel(" + std::to_string(levelID) + "): there is no GameManager");
        return;
    }
    // Asked before anything is changed, so a refused load leaves the current level's bindings in
    // place.
    if (!PassEnergyGate(levelID)) return;
    // Drops the outgoing level's callbacks. Until a key is bound again, running it raises
    // MissingKeyError, while a Remove without a value passes quietly.
    MessageManager::Clear();
    eng::World& world = gm->world();
    eng::GameObject* fade = world.findWithTag("FadePanel");
    ImageAnimation* anim = fade ? fade->getComponent<ImageAnimation>() : nullptr;
    if (!anim) {
        eng::log::error("LoadLevel(" + std::to_string(levelID) +
                        "): no active \"FadePanel\" object with an ImageAnimation; the level is not loaded");
        return;
    }
    // Scene indices lie one above level numbers: level 1 is scene 2.
    const int buildIndex = levelID + 1;
    eng::World* w = &world;
    // Bound before Play so the action is in place when the fade ends. It captures the world and
    // the index by value, because the locals are gone once this function returns.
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

// Every effect goes through the same source, so a new one replaces the clip, position and pitch of
// the last. Without an AudioSource on the object the call is silently dropped.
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
