/*
 * Picks the moments of a solution worth a hint picture and words their captions. hintCaptions
 * turns the level's path into its solution's, loads that and hands it to hintPictures, which walks
 * the steps once while counting the player's actions and following whether the view is oblique. No
 * state outlives a call.
 */
#include "content/hint_pictures.h"

#include "engine/app/app.h"
#include "engine/core/log.h"

namespace sanshi {

namespace {
bool IsAxisTurn(const SolutionStep& s) {
    return s.kind == SolutionStep::Kind::View && s.view != CameraLook::Orig;
}

// The next step after `i` that is not a wait; nullptr at the end.
const SolutionStep* NextAction(const Solution& solution, size_t i) {
    for (size_t j = i + 1; j < solution.steps.size(); ++j)
        if (solution.steps[j].kind != SolutionStep::Kind::Wait) return &solution.steps[j];
    return nullptr;
}

const char* ViewButton(CameraLook look) {
    switch (look) {
        case CameraLook::Right:
            return "右视";
        case CameraLook::Top:
            return "顶视";
        case CameraLook::Forward:
            return "正视";
        case CameraLook::Orig:
            break;
    }
    return "还原";
}

std::string Caption(const SolutionStep& step, int number) {
    const std::string what =
        step.kind == SolutionStep::Kind::View ? std::string("点") + ViewButton(step.view) : "走到这里";
    return "第" + std::to_string(number) + "步：" + what;
}
}  // namespace

std::vector<HintPicture> hintPictures(const Solution& solution) {
    std::vector<HintPicture> pictures;
    int number = 0;  // the player's steps so far: taps and view presses
    bool oblique = true;
    for (size_t i = 0; i < solution.steps.size(); ++i) {
        const SolutionStep& step = solution.steps[i];
        // A closing wait is let through so that the last picture comes after it. It does not raise
        // `number`: after view, tap, wait the final caption still says step 2.
        if (step.kind == SolutionStep::Kind::Wait && i + 1 != solution.steps.size()) continue;
        if (step.kind != SolutionStep::Kind::Wait) ++number;
        const SolutionStep* next = NextAction(solution, i);
        const bool last = i + 1 == solution.steps.size();
        // Waits in between do not count: for tap, tap, wait, right view, the second tap gets a
        // picture and the first does not, as its next action is a tap.
        const bool standForTurn = step.kind == SolutionStep::Kind::Tap && oblique && next && IsAxisTurn(*next);
        if (step.kind == SolutionStep::Kind::View) oblique = step.view == CameraLook::Orig;
        if (IsAxisTurn(step) || standForTurn || last) pictures.push_back({i, Caption(step, number)});
    }
    // The last picture is copied before the resize drops it: of six, the first, second, third and
    // sixth stay.
    if (pictures.size() > kMaxHintPictures) {
        const HintPicture end = pictures.back();
        pictures.resize(kMaxHintPictures - 1);
        pictures.push_back(end);
    }
    return pictures;
}

std::vector<std::string> hintCaptions(const std::string& levelFile) {
    constexpr std::string_view kLevelEnd = ".json";
    if (!levelFile.ends_with(kLevelEnd)) return {};
    const std::string file = levelFile.substr(0, levelFile.size() - kLevelEnd.size()) + ".solution.json";
    if (!eng::files::exists(file)) return {};
    std::string error;
    const auto solution = loadSolution(file, error);
    if (!solution) {
        eng::log::warning(error + " (the hint pictures go without captions)");
        return {};
    }
    std::vector<std::string> captions;
    for (const HintPicture& p : hintPictures(*solution)) captions.push_back(p.caption);
    return captions;
}

}  // namespace sanshi
