// Recorded solutions and their replay through the real game, headless.
//
// A solution lives beside its level as NN.solution.json:
//   { "steps": [ { "tap": [2, 0, 1] }, { "view": "right" }, { "wait": 0.5 } ] }
// "tap" names the cell of a block or stone as the level file places it; the replay taps the
// screen where that piece is seen now (its top face in the oblique view, its face toward the
// camera in an axis view) and waits until the character is idle again. "view" presses the HUD's
// button for "right", "top", "forward" or "orig" and waits for the turn to finish. "wait" lets
// the given seconds of game time pass.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/level_data.h"
#include "engine/scene/world.h"
#include "game/game/start_options.h"
#include "game/world/camera_look.h"

namespace sanshi {

struct SolutionStep {
    enum class Kind { Tap, View, Wait } kind = Kind::Wait;
    Cell cell{};                         // Tap
    CameraLook view = CameraLook::Orig;  // View
    float seconds = 0;                   // Wait
    std::string describe() const;
};

struct Solution {
    std::vector<SolutionStep> steps;
};

// A solution holds a level's par of taps (999 at most) and the view turns and waits between
// them; a file far past that is refused before any of it is played, or past the size, read.
inline constexpr size_t kMaxSolutionBytes = 256 * 1024;
inline constexpr size_t kMaxSolutionSteps = 2000;
inline constexpr double kMaxSolutionWaitSeconds = 600;

// Reads a solution; on failure returns nullopt and sets `error` to one line naming the file,
// the step and what is wrong.
std::optional<Solution> parseSolution(const std::string& text, const std::string& file, std::string& error);
std::optional<Solution> loadSolution(const std::string& path, std::string& error);
// Beside the level's file: <content>/levels/NN.solution.json.
std::string solutionFilePath(const std::string& contentDir, int level);

struct ReplayResult {
    bool won = false;
    int stepsDone = 0;
    double seconds = 0;   // game time from the level's first frame
    std::string message;  // why it failed, or a short summary
};

// A world set up to run the game headless: current, with the options' data folder and the
// game's build list.
void prepareGame(eng::World& world, const StartOptions& options);
// Starts the game as a player would: the start screen, then the level through the game
// manager's level load (energy gate and fade included), stepped at `dt`. Returns the level's
// character, or nullptr with `error` saying what went wrong.
class PlayerController;
PlayerController* enterLevelAsPlayer(eng::World& world, int level, float dt, std::string& error);

// Starts the game as a player would (start screen, then the level through the game manager's
// level load) with the given options (a fresh data folder, the content folder, touch or mouse
// play), plays the steps and reports whether "Win" ran. Every frame lasts `dt` seconds (the clock
// caps it at a third of a second). A tap whose walk, push or passage is still running 20 s later
// fails the replay.
constexpr float kReplayFrame = 1.0f / 60.0f;
ReplayResult replayLevel(int level, const Solution& solution, const StartOptions& options, float dt = kReplayFrame);

// The same in a world the caller owns (a windowed one, to draw it); `afterStep` is called after
// each step has played out, with the step and its index.
using StepObserver = std::function<void(const SolutionStep&, size_t index)>;
ReplayResult replayLevel(eng::World& world, int level, const Solution& solution, const StartOptions& options,
                         const StepObserver& afterStep, float dt = kReplayFrame);

}  // namespace sanshi
