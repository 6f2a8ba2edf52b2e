// The one component that lives for the whole run: level loading behind the fade, the progress
// file (highest unlocked level), the energy budget and its file, and the short sound effects
// other components ask for. It is created with the first scene and kept across scene loads;
// a manager found in a later scene gives way to the first one.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "engine/app/app.h"
#include "engine/core/ref.h"
#include "engine/scene/scene.h"
#include "game/game/energy_ledger.h"
#include "game/game/start_options.h"

namespace eng {
class AudioClip;
class AudioSource;
}  // namespace eng

namespace sanshi {

class SaveNotice;

class GameManager : public eng::Component {
public:
    // The manager that won the singleton rule; reads empty until then (and once it is gone).
    static eng::Ref<GameManager> instance;
    static int LevelMax;  // highest unlocked level; level n is open when n <= LevelMax
    static int CurLevel;  // level of the latest LoadLevel; 0 is the level-select screen
    static bool SoundOn;  // the player's sound switch, as remembered in the data folder

    bool UseEnergy = false;  // levels cost energy
    bool PC = false;         // played with a mouse rather than by touch
    static int Energy;
    // The levelID whose scene is the end screen (one past the last level); it costs no energy.
    // Content sets it; -1: none.
    int endScreenLevel = -1;
    // How the game was started (content sets it). A start level opens on the manager's first
    // frame through LoadLevel, as a tap on its button would open it, once the privacy policy is
    // answered: before that it waits for the answer (no level, and no video offered, under the
    // consent panel), unless the start options say the consent was given.
    StartOptions start;
    // The privacy policy was agreed to: a start level that waited for it opens now.
    static void ConsentAnswered();

    // Loads build index levelID + 1 once the fade on the "FadePanel" object has played.
    // Levels 1 and up pass the energy gate first when UseEnergy is set.
    static void LoadLevel(int levelID);
    // Raises the progress to maxlvl; never lowers it. The file gets the highest of what it
    // holds (another game on the same folder may have raised it), maxlvl and what this run
    // holds: a file gone missing or damaged mid-session is written again with the progress held.
    static void RefreshMaxLevel(int maxlvl);
    // Whether the latest save of the progress or of the energy failed (the player was told).
    static bool SavesFailing() { return failingSaves != 0; }
    // Writes the current moment and Energy to the energy file, merged with what another game on
    // the same data folder stored meanwhile: this game's spends and gains since the record it
    // last knew go on top of the stored record (regained to now), so neither game's change is
    // lost; Energy becomes the merged value.
    static void RecordEnergyTime();
    // One point given back by the display's countdown (time, not a spend or a gain).
    static void RegainEnergy();

    // Whether the hint of `level` was bought and the level not won since.
    static bool HintBought(int level);
    // Keeps the hint of `level` as bought (a watched video), or gives it up (the level won). The
    // file gets what it holds as well: another game on the same folder may have bought others.
    static void KeepHint(int level);
    static void ForgetHint(int level);

    // Switches all sound on or off and remembers it; false without a manager. A run started
    // silent (StartOptions::mute) stays silent: the switch changes only the remembered setting,
    // heard from the next run that is not started silent.
    static bool SetSoundOn(bool on);

    void PlayerChangeAudio();
    void PlayerChangeBackAudio();
    void PlayerTouchAudio();
    void PlayerGetScoreAudio();
    void PlayPlayerAudio(bool b);

    // Back to the state of a fresh process (tests).
    static void ResetStatics();
    // The data path ("<data folder>/data"); empty before the first manager's first frame.
    static const std::string& DataPath() { return path; }

protected:
    void onCreate() override;
    void onStart() override;

private:
    static std::string path;
    bool startWaits_ = false;  // the start level waits for the consent
    // One bit per file whose latest save failed (SaveKind); the player is told when the first
    // one fails and when the last one succeeds again.
    // kStoreSave: the platform could not keep the data folder's writes (the browser's storage).
    enum SaveKind : unsigned { kProgressSave = 1, kEnergySave = 2, kStoreSave = 4, kHintSave = 8 };
    static unsigned failingSaves;
    static void NoteSave(SaveKind kind, bool saved);
    static void TakeOutsideChange(const std::string& file);
    static bool SaveProgress(int level);
    static std::set<int> hintsBought;
    static void SaveHints(int level, bool bought);

    // The stored level (0 when the file is missing or damaged), and whether the file may be
    // written (false when it is there but unreadable: it may hold progress this run cannot see).
    struct Progress {
        int level;
        bool writable;
    };
    static Progress ReadProgress(const char* instead);
    static int ReadMaxLevel();
    static eng::DateTime ReadEnergyTime();
    // The energy record as stored now; nullopt when missing or damaged (`damaged` says which).
    static std::optional<save::EnergyRecord> ReadEnergyRecord(bool* damaged = nullptr);
    // Takes in a record another game stored (read from the energy file) into Energy.
    static void TakeStoredEnergy();
    static energy::Ledger ledger;
    static bool PassEnergyGate(int levelID);
    static eng::DateTime Now();
    void StartEnergy();
    void ApplySound();
    void Play(const std::shared_ptr<eng::AudioClip>& clip, float position, float pitch);

    std::shared_ptr<eng::AudioClip> changeClip;
    std::shared_ptr<eng::AudioClip> changeClipBack;
    std::shared_ptr<eng::AudioClip> buttonClip1;
    std::shared_ptr<eng::AudioClip> scoreClip;
    std::shared_ptr<eng::AudioClip> playerClip1;
    std::shared_ptr<eng::AudioClip> playerClip2;
    eng::Ref<eng::AudioSource> audioSource;
    eng::Ref<SaveNotice> notice;  // content: the line that tells a failed save; may be absent
};

}  // namespace sanshi
