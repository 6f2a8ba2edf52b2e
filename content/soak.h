// Random play, the game's monkey: taps anywhere on the screen (blocks, HUD, dialogs), presses
// the view buttons and returns to the oblique view about as often as a player does, Escape now
// and then, pauses; after each quiet spell it checks what a player would notice. Wherever the
// taps lead (restarts, level select, dialogs, videos) it plays on.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/game/start_options.h"
#include "game/world/camera_look.h"

namespace eng {
class Button;
}

namespace sanshi {

class PlayerController;

struct SoakOptions {
    float seconds = 60;       // of game time, from the level's first frame
    float dt = 1.0f / 60.0f;  // the fixed frame step (the clock caps it at a third of a second)
    std::uint32_t seed = 1;
};

struct SoakResult {
    int taps = 0;
    int viewPresses = 0;  // taps on the view buttons, the return to the oblique view included
    int sceneLoads = 0;   // how often the taps led to another scene (restart, level select...)
    int viewChanges = 0;  // completed turns to another view
    int quietSpells = 0;  // quiet spells after which the level was checked
    // Bus errors of the moment between a level load's clearing of the bus and the new scene
    // (a turn completing during the fade): the game expects these, they end only that step.
    int loadWindowErrors = 0;
    double seconds = 0;
    std::vector<std::string> errors;    // errors the game logged, with the game time
    std::vector<std::string> findings;  // what the checks after quiet spells noticed
    bool passed() const { return errors.empty() && findings.empty(); }
};

class Soak {
public:
    Soak(eng::World& world, const SoakOptions& options, const StartOptions& start);

    // Starts the game on the level as a player would; false (with the reason in the errors)
    // when it cannot.
    bool enter(int level);
    // Random play for the options' seconds, then a quiet spell.
    void play();

    // One frame, with what the game logged during it judged.
    void frame();
    void frames(int n);
    void seconds(float s);
    // A tap at the centre of a button, as a player's finger would (it may be grey or hidden).
    void tapButton(const eng::Button* button);
    // Waits while anything busy() names goes on (at most `maxSeconds`), then runs every check.
    // Returns what the checks noticed (also kept in the result).
    std::vector<std::string> quietSpell(float maxSeconds = kQuietSeconds);
    // The checks alone, on the level as it stands now.
    std::vector<std::string> check();
    // Whether something a quiet spell waits for is under way: a scene load, a view turn, a walk,
    // a push, a stone's fall or a portal passage.
    bool busy() const;

    const SoakResult& result() const { return result_; }
    eng::World& world() { return world_; }

    static constexpr float kQuietSeconds = 15;  // longer than any walk across a level

private:
    void randomAction();
    void randomTap();
    void pressSomeViewButton();
    void answerDialog();
    void pickOpenLevel();
    PlayerController* levelCharacter() const;
    void judge(const std::vector<eng::log::Entry>& logged, bool loadWindow);
    std::string stamp(const std::string& what) const;
    std::string sinceReturn() const;

    // The checks after a quiet spell, one per thing a player would notice.
    void checkNoWalkOrPushStillRunning(PlayerController& player, std::vector<std::string>& out) const;
    void checkViewButtonsNotLeftGrey(std::vector<std::string>& out) const;
    void checkAgentOnUnlessDisplaced(PlayerController& player, std::vector<std::string>& out) const;
    void checkCharacterNotInsideASolidCell(PlayerController& player, std::vector<std::string>& out) const;
    void checkCharacterOnTheSurface(PlayerController& player, std::vector<std::string>& out) const;

    eng::World& world_;
    SoakOptions options_;
    std::mt19937 rng_;
    eng::log::Capture logs_;
    SoakResult result_;
    double start_ = 0;
    double lastTurnEnd_ = -1;  // game time of the last completed turn in this scene
};

// A soak of one level in a world of its own, in the given fresh data folder.
SoakResult soakLevel(int level, const SoakOptions& options, const StartOptions& start);

// Whether a frame's missing-key errors are the ones a level load brings: the bus was cleared
// before the frame (it no longer held "Win", which every scene binds) or during it (it holds no
// "Win" after it, or the frame replaced the scene).
struct FrameFacts {
    bool winBoundBefore = true;
    bool winBoundAfter = true;
    bool sceneChanged = false;
};
bool inLoadWindow(const FrameFacts& frame);

}  // namespace sanshi
