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

#include <cstdint>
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
    Cell cell{};                          // Tap
    CameraLook view = CameraLook::Orig;   // View
    float seconds = 0;                    // Wait
    std::string describe() const;
};

struct Solution {
    std::vector<SolutionStep> steps;
};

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

// Starts the game as a player would (start screen, then the level through the game manager's
// level load) with the given options (a fresh data folder, the content folder, touch or mouse
// play), plays the steps and reports whether "Win" ran.
ReplayResult replayLevel(int level, const Solution& solution, const StartOptions& options);

// The same in a world the caller owns (a windowed one, to draw it); `afterStep` is called after
// each step has played out, with the step and its index.
using StepObserver = std::function<void(const SolutionStep&, size_t index)>;
ReplayResult replayLevel(eng::World& world, int level, const Solution& solution, const StartOptions& options,
                         const StepObserver& afterStep);

// Random play: taps anywhere on the screen (blocks, HUD, dialogs), Escape now and then, pauses,
// for `seconds` of game time from level `level`, wherever the taps lead, then a few quiet
// seconds. Returns every other error the game logged; a sound game logs none.
struct SoakResult {
    int taps = 0;
    int sceneLoads = 0;   // how often the taps led to another scene (restart, level select...)
    int viewChanges = 0;  // completed turns to another view
    // Bus errors of the moment between a level load's clearing of the bus and the new scene
    // (a turn completing during the fade): the game expects these, they end only that step.
    int loadWindowErrors = 0;
    double seconds = 0;
    std::vector<std::string> errors;
};
SoakResult soakLevel(int level, std::uint32_t seed, float seconds, const StartOptions& options);

}  // namespace sanshi
