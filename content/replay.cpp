/*
 * Plays a solution, a list of taps, view turns and waits, against the real game and reports
 * whether the level is won. parseSolution() turns JSON text into steps, and replayLevel() hands
 * them one by one to a Replayer, which puts taps into the world's input and then advances the
 * world by fixed time steps. enterLevel() has to succeed before the first run(), since it finds
 * the character and binds the listeners. Those listeners and the game's static state, such as the
 * current camera look, tell when a step has come to rest.
 */
#include "content/replay.h"

#include "content/replayer.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/level_loader.h"
#include "content/scenes.h"
#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"
#include "game/core/message_manager.h"
#include "game/game/game_manager.h"
#include "game/player/player_controller.h"
#include "game/ui/ui_manager.h"
#include "game/world/block_base.h"
#include "game/world/camera_controller.h"
#include "game/world/can_move_block.h"
#include "game/world/level_manager.h"

namespace sanshi {

namespace {

std::string cellText(Cell c) {
    return "[" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z) + "]";
}

// The match is exact and case-sensitive, and any other name gives nullopt, which parseSolution()
// uses to refuse a step. The four names are those viewName() writes, so a message shows a view as
// the solution file spells it.
std::optional<CameraLook> viewByName(const std::string& name) {
    if (name == "right") return CameraLook::Right;
    if (name == "top") return CameraLook::Top;
    if (name == "forward") return CameraLook::Forward;
    if (name == "orig") return CameraLook::Orig;
    return std::nullopt;
}

const char* viewName(CameraLook v) {
    switch (v) {
        case CameraLook::Right: return "right";
        case CameraLook::Top: return "top";
        case CameraLook::Forward: return "forward";
        case CameraLook::Orig: return "orig";
    }
    return "?";
}

// The piece the level file put in `cell`, found where it stands now. Blocks remember their
// place at the last view request; in the oblique view they stand there anyway. Stones are
// riding objects: in an axis view only their two picture coordinates are still theirs.
eng::GameObject* pieceAt(eng::World& world, Cell cell) {
    const eng::Vec3 home = cellCenter(cell);
    const CameraLook look = CameraController::cameralook;
    for (BlockBase* b : world.findObjectsOfType<BlockBase>(true)) {
        const eng::Vec3 at = look == CameraLook::Orig ? b->transform().position() : b->OrigPos;
        // A block that is switched off does not count as standing in its cell. The search then
        // goes on to the stones, so a stone whose centre is there can still be found.
        if (eng::approxEqual(at, home) && b->gameObject().activeInHierarchy()) return &b->gameObject();
    }
    for (CanMoveBlock* s : world.findObjectsOfType<CanMoveBlock>()) {
        // The character may also be among these objects; without this line a tap on its cell could
        // pick the character instead of a stone.
        if (s->gameObject().compareTag("Player")) continue;
        const eng::Vec3 p = s->transform().position();
        // The loose comparison is for axis views, where the coordinate along the line of sight is
        // left out. In the right view two stones that differ only in x both match, and the first
        // one found is returned.
        auto near = [](float a, float b) { return std::abs(a - b) < 0.01f; };
        bool match = false;
        switch (look) {
            case CameraLook::Orig: match = eng::approxEqual(p, home); break;
            case CameraLook::Right: match = near(p.y, home.y) && near(p.z, home.z); break;
            case CameraLook::Forward: match = near(p.x, home.x) && near(p.y, home.y); break;
            case CameraLook::Top: match = near(p.x, home.x) && near(p.z, home.z); break;
        }
        if (match) return &s->gameObject();
    }
    return nullptr;
}

// Returns false so that a bool function can set the error and leave in one statement. Functions
// that return an optional use the comma operator to drop that false and return nullopt.
bool fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

// Null when the level has no HUD; viewOffered() counts a null button as one that is not offered.
eng::Button* viewButton(const eng::World& world, CameraLook look) {
    UImanager* hud = world.findObjectOfType<UImanager>();
    if (!hud) return nullptr;
    switch (look) {
        case CameraLook::Right: return hud->button_right.get();
        case CameraLook::Top: return hud->button_top.get();
        case CameraLook::Forward: return hud->button_forward.get();
        case CameraLook::Orig: return hud->button_ori.get();
    }
    return nullptr;
}

}  // namespace

// Only prepares the world and keeps the content folder for the later check of the level file. No
// scene is loaded until enterLevel().
Replayer::Replayer(eng::World& world, const StartOptions& options, float dt)
    : world_(world), dt_(dt), contentDir_(options.contentDir) {
    prepareGame(world, options);
}

bool Replayer::enterLevel(int level, std::string& error) {
    // A level the loader refuses is told by the loader's own line, not by what the game lacks
    // after it went back to level select (a character to play).
    if (const LevelLoad load = loadLevelFile(levelFilePath(contentDir_, level)); !load) {
        error = load.error;
        return false;
    }
    player_ = enterLevelAsPlayer(world_, level, dt_, error);
    if (!player_) return false;
    // Watch the level's events beside the game's own listeners.
    MessageManager::BindAction(MsgKey::Win, eng::Action<>([this] { won_ = true; }));
    // These two flags follow the bool of the message, true at the start and false at the end, and
    // busy() reads them. The listeners capture `this`, so the replayer must stay where it is while
    // they are bound.
    MessageManager::BindAction<bool>(MsgKey::PushStone, eng::Action<bool>([this](bool b) { pushing_ = b; }));
    MessageManager::BindAction<bool>(MsgKey::Portaling, eng::Action<bool>([this](bool b) { portaling_ = b; }));
    // Taken after the level is in, so the frames spent on the start screen and on loading lie
    // before the mark.
    start_ = world_.time().time;
    return true;
}

// Taps and views wait for the game to come to rest and can fail. A wait only runs its frames, so
// something may still be moving when it ends.
bool Replayer::run(const SolutionStep& step, std::string& error) {
    switch (step.kind) {
        case SolutionStep::Kind::Tap: return tap(step.cell, error);
        case SolutionStep::Kind::View: return view(step.view, error);
        case SolutionStep::Kind::Wait: seconds(step.seconds); return true;
    }
    return true;
}

// Rounds to the nearest whole frame: 0.1 s at a step of 1/60 s is 6 frames, and a time under half
// a step runs none.
void Replayer::seconds(float s) {
    frames(static_cast<int>(std::lround(s / dt_)));
}

void Replayer::frames(int n) {
    for (int i = 0; i < n; ++i) world_.step(dt_);
}

bool Replayer::busy() const {
    // After "Win" the character is switched off in the middle of whatever it was doing: a walk
    // through the gate toward a block beyond it never ends, and nothing is left to wait for.
    if (won_) return false;
    LevelManager* reg = LevelManager::instance.get();
    return (player_ && (player_->IsWalking() || player_->IsPushing())) || pushing_ || portaling_ ||
           (reg && reg->cameraMoving);
}

// Whether the walk, push, passage or turn the step started is over within `maxSeconds`.
bool Replayer::settle(float maxSeconds) {
    // Asked right after a tap, busy() could still be false because the walk has not begun, and the
    // loop would end at once. These frames give the step time to start.
    frames(3);
    // The limit counts world time, not real time: 5 s at a step of 0.25 s allows 20 frames.
    for (int i = 0; i < static_cast<int>(maxSeconds / dt_) && busy(); ++i) frames(1);
    // The verdict is taken before the six closing frames, which run either way and let the end of
    // a move take effect before the next step.
    const bool settled = !busy();
    frames(6);
    return settled;
}

// Names what held settle() up, for the error text. It is asked after settle()'s closing frames, so
// the move may have ended by then; "something" covers that case.
std::string Replayer::stillRunning() const {
    LevelManager* reg = LevelManager::instance.get();
    if (player_ && player_->IsWalking()) return "a walk";
    if ((player_ && player_->IsPushing()) || pushing_) return "a push";
    if (portaling_) return "a portal passage";
    return reg && reg->cameraMoving ? "a view turn" : "something";
}

eng::GameObject* Replayer::pieceOf(Cell cell) {
    return pieceAt(world_, cell);
}

// Projects the piece to the screen, then casts a ray back through that point to make sure a tap
// there would meet this piece and not one in front of it. Gives nullopt, with the reason in
// `error`, when the piece, the camera or a clear line is lacking.
std::optional<eng::Vec2> cellTapPoint(eng::World& world, Cell cell, std::string& error) {
    eng::GameObject* piece = pieceAt(world, cell);
    if (!piece) return fail(error, "no block or stone of cell " + cellText(cell) + " is to be seen"), std::nullopt;
    eng::Camera* cam = eng::Camera::main(world);
    if (!cam) return fail(error, "the level has no main camera"), std::nullopt;
    // Aim at the face the camera sees: the top in the oblique view, the middle in an axis view.
    const bool oblique = CameraController::cameralook == CameraLook::Orig;
    // A collider fills its cell, so 1.5 is half its height: a piece centred at y = 1.5 is aimed at
    // on its top face, y = 3.
    const eng::Vec3 aim = piece->transform().position() + (oblique ? eng::Vec3{0, 1.5f, 0} : eng::Vec3{});
    const eng::Vec3 s = cam->worldToScreenPoint(aim);
    const eng::Vec2 screen{s.x, s.y};
    // The mask leaves out everything but blocks and stones, so a portal on the default layer does
    // not hide the cell behind it. The hit is compared by object, which works because the builders
    // put the solid box on the piece's root and not on its visual child.
    auto hit = world.system<eng::Physics>().raycast(cam->screenPointToRay(screen), 200,
                                                      eng::Layers::mask({"Block", "Stone"}));
    if (!hit || &hit->collider->gameObject() != piece) {
        fail(error, "cell " + cellText(cell) + " is hidden behind " +
                        (hit ? "'" + hit->collider->gameObject().name() + "'" : "nothing") + " at the tap point");
        return std::nullopt;
    }
    return screen;
}

std::optional<eng::Vec2> Replayer::tapPoint(Cell cell, std::string& error) {
    return cellTapPoint(world_, cell, error);
}

bool Replayer::tap(Cell cell, std::string& error) {
    const std::optional<eng::Vec2> screen = tapPoint(cell, error);
    if (!screen) return false;
    world_.system<eng::Input>().tap(*screen, !GameManager::instance || !GameManager::instance->PC);
    // A tap that wins also settles, because busy() is false from the moment of the win.
    if (!settle(kSettleSeconds))
        return fail(error, stillRunning() + " was still running " + std::to_string(static_cast<int>(kSettleSeconds)) +
                               " s after the tap");
    return true;
}

// The button must exist, be shown and accept presses, so a solution can only turn the view when a
// player could.
bool Replayer::viewOffered(CameraLook look) const {
    eng::Button* button = viewButton(world_, look);
    return button && button->gameObject().activeInHierarchy() && button->interactable();
}

bool Replayer::view(CameraLook look, std::string& error) {
    if (!world_.findObjectOfType<UImanager>()) return fail(error, "the level has no HUD");
    if (!viewOffered(look)) return fail(error, std::string("the ") + viewName(look) + " view button is not offered now");
    // The button's rectangle comes from the canvas layout, so that is brought up to date before
    // the rectangle is read.
    eng::Canvas::layoutAll(world_);
    auto* rect = viewButton(world_, look)->getComponent<eng::RectTransform>();
    const auto r = rect->screenRect();
    // The middle of the button: a corner at (100, 40) with size (80, 20) gives (140, 50).
    world_.system<eng::Input>().tap(r.min + r.size * 0.5f);
    // The result is left unused on purpose: what counts for a view step is the look the camera
    // ends in, tested next.
    settle(5);
    // A turn that wins on the way (the return sets the character into the open gate) has done
    // all it had to: the level is over and the turn is no longer waited for.
    if (!won_ && CameraController::cameralook != look)
        return fail(error, std::string("the camera did not reach the ") + viewName(look) + " view");
    return true;
}

// Has to run before enterLevelAsPlayer(), whose scene numbers are places in the build list set
// here.
void prepareGame(eng::World& world, const StartOptions& options) {
    world.makeCurrent();
    world.app().setDataPath(options.dataDir);
    world.setBuildList(buildList(options));
}

PlayerController* enterLevelAsPlayer(eng::World& world, int level, float dt, std::string& error) {
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) world.step(dt);
    };
    // Level loading goes through the game manager, which the start screen creates, so scene 0 is
    // run first even though only the level is wanted.
    world.loadSceneNow(0);
    frames(2);
    if (!GameManager::instance) {
        error = "the start screen made no game manager";
        return nullptr;
    }
    GameManager::LoadLevel(level);
    // Loading may take several frames, so the world is stepped until the level's scene is active,
    // for at most 10 s of world time. Scene 0 is the start screen and level n is scene n + 1, so
    // level 3 is awaited as scene 4.
    const int maxFrames = static_cast<int>(10 / dt);
    for (int i = 0; i < maxFrames && world.activeSceneIndex() != level + 1; ++i) frames(1);
    if (world.activeSceneIndex() != level + 1) {
        error = "the level did not load";
        return nullptr;
    }
    // Gives the new scene's objects two frames to start before the character is looked up.
    frames(2);
    auto* player = world.findObjectOfType<PlayerController>();
    if (!player) error = "the level has no character";
    return player;
}

std::string SolutionStep::describe() const {
    std::ostringstream s;
    switch (kind) {
        case Kind::Tap: s << "tap " << cellText(cell); break;
        case Kind::View: s << "view " << viewName(view); break;
        case Kind::Wait: s << "wait " << seconds; break;
    }
    return s.str();
}

// All or nothing: the first step that does not fit refuses the whole file, with its index counted
// from 0 in the error. An empty list of steps is accepted, and other keys beside "steps" are
// ignored.
std::optional<Solution> parseSolution(const std::string& text, const std::string& file, std::string& error) {
    // The JSON reader takes a NUL for the end of the text: what follows one would go unseen.
    if (const size_t nul = text.find('\0'); nul != std::string::npos) {
        error = file + ": holds a NUL byte at byte " + std::to_string(nul) + "; a solution file is text";
        return std::nullopt;
    }
    // With the last argument false the parser throws nothing on bad text but returns a discarded
    // value, which the next test catches.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array()) {
        error = file + ": not a solution (an object with a list \"steps\")";
        return std::nullopt;
    }
    if (doc["steps"].size() > kMaxSolutionSteps) {
        error = file + ": " + std::to_string(doc["steps"].size()) + " steps, more than the " +
                std::to_string(kMaxSolutionSteps) + " a solution may have";
        return std::nullopt;
    }
    Solution out;
    double waited = 0;
    for (size_t i = 0; i < doc["steps"].size(); ++i) {
        const nlohmann::json& j = doc["steps"][i];
        const std::string where = file + ": steps[" + std::to_string(i) + "]";
        SolutionStep step;
        // One key per step, so {"tap": [1, 0, 2], "wait": 1} is refused instead of losing half its
        // meaning. Coordinates must be written as integers; 1.0 does not pass.
        if (j.is_object() && j.size() == 1 && j.contains("tap") && j["tap"].is_array() && j["tap"].size() == 3 &&
            j["tap"][0].is_number_integer() && j["tap"][1].is_number_integer() && j["tap"][2].is_number_integer()) {
            step.kind = SolutionStep::Kind::Tap;
            step.cell = {j["tap"][0].get<int>(), j["tap"][1].get<int>(), j["tap"][2].get<int>()};
        } else if (j.is_object() && j.size() == 1 && j.contains("view") && j["view"].is_string() &&
                   viewByName(j["view"].get<std::string>())) {
            step.kind = SolutionStep::Kind::View;
            step.view = *viewByName(j["view"].get<std::string>());
        } else if (j.is_object() && j.size() == 1 && j.contains("wait") && j["wait"].is_number() &&
                   j["wait"].get<double>() >= 0 && j["wait"].get<double>() <= 60) {
            step.kind = SolutionStep::Kind::Wait;
            step.seconds = j["wait"].get<float>();
            // Each wait is at most 60 s, but many together could still run very long, so the sum
            // has its own limit; a sum exactly at the limit passes.
            waited += step.seconds;
            if (waited > kMaxSolutionWaitSeconds) {
                error = where + ": the waits come to more than " + std::to_string(int(kMaxSolutionWaitSeconds)) +
                        " s, more than a solution may wait";
                return std::nullopt;
            }
        } else {
            error = where + ": expected {\"tap\": [x, y, z]}, {\"view\": \"right|top|forward|orig\"} or "
                            "{\"wait\": seconds up to 60}";
            return std::nullopt;
        }
        out.steps.push_back(step);
    }
    return out;
}

// The read is bounded by kMaxSolutionBytes. A missing file gets its own message, any other fault
// the reader's, and the path heads every error, including those from parseSolution().
std::optional<Solution> loadSolution(const std::string& path, std::string& error) {
    const eng::files::FileRead file = eng::files::readFile(path, kMaxSolutionBytes);
    if (file.fault == eng::files::FileRead::Fault::Missing) {
        error = path + ": no such solution file";
        return std::nullopt;
    }
    if (!file) {
        error = path + ": " + file.problem;
        return std::nullopt;
    }
    return parseSolution(file.text, path, error);
}

// Puts the solution beside its level: "a/level3.json" becomes "a/level3.solution.json". A path
// without that ending comes back unchanged.
std::string solutionFilePath(const std::string& contentDir, int level) {
    std::string p = levelFilePath(contentDir, level);
    const std::string ext = ".json";
    if (p.size() > ext.size() && p.compare(p.size() - ext.size(), ext.size(), ext) == 0)
        p.replace(p.size() - ext.size(), ext.size(), ".solution.json");
    return p;
}

// Plays in a world of its own that ends with the call; use the other overload to look at the world
// afterwards or after each step.
ReplayResult replayLevel(int level, const Solution& solution, const StartOptions& options, float dt) {
    eng::World world;
    return replayLevel(world, level, solution, options, {}, dt);
}

ReplayResult replayLevel(eng::World& world, int level, const Solution& solution, const StartOptions& options,
                         const StepObserver& afterStep, float dt) {
    ReplayResult result;
    Replayer r(world, options, dt);
    std::string error;
    if (!r.enterLevel(level, error)) {
        result.message = error;
        return result;
    }
    for (size_t i = 0; i < solution.steps.size(); ++i) {
        const SolutionStep& step = solution.steps[i];
        // A win ends the replay early and the remaining steps are not played, so stepsDone can be
        // smaller than the solution's length.
        if (r.won()) break;
        if (!r.run(step, error)) {
            // Steps are counted from 1 here: if two are done and the next fails, the message says
            // "step 3". The observer below gets the index counted from 0.
            result.message = "step " + std::to_string(result.stepsDone + 1) + " (" + step.describe() + "): " + error;
            result.seconds = r.elapsed();
            return result;
        }
        ++result.stepsDone;
        if (afterStep) afterStep(step, i);
    }
    // A win may come a little after the last step, so up to 3 s more are run, in 30 pieces of 0.1
    // s, stopping as soon as it is reported.
    for (int i = 0; i < 30 && !r.won(); ++i) r.seconds(0.1f);
    result.won = r.won();
    result.seconds = r.elapsed();
    result.message = result.won ? "won after " + std::to_string(result.stepsDone) + " steps"
                                : "all " + std::to_string(result.stepsDone) + " steps played, but no win";
    return result;
}

}  // namespace sanshi
