// The one component that lives for the whole run: level loading behind the fade, the progress
// file (highest unlocked level), the energy budget and its file, and the short sound effects
// other components ask for. It is created with the first scene and kept across scene loads;
// a manager found in a later scene gives way to the first one.
#pragma once

#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/core/ref.h"
#include "engine/scene/scene.h"
#include "game/game/start_options.h"

namespace eng {
class AudioClip;
class AudioSource;
}  // namespace eng

namespace sanshi {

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
    // frame through LoadLevel, as a tap on its button would open it.
    StartOptions start;

    // Loads build index levelID + 1 once the fade on the "FadePanel" object has played.
    // Levels 1 and up pass the energy gate first when UseEnergy is set.
    static void LoadLevel(int levelID);
    // Raises the progress file to maxlvl; never lowers it.
    static void RefreshMaxLevel(int maxlvl);
    // Writes the current moment and Energy to the energy file.
    static void RecordEnergyTime();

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

    // The stored level, and whether the file may be written (false when it is there but
    // unreadable: it may hold progress this run cannot see).
    struct Progress {
        int level;
        bool writable;
    };
    static Progress ReadProgress();
    static int ReadMaxLevel();
    static eng::DateTime ReadEnergyTime();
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
};

}  // namespace sanshi
