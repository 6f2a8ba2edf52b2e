#include "content/soak.h"

#include <cmath>
#include <cstdio>

#include "content/layers.h"
#include "content/replay.h"
#include "engine/app/app.h"
#include "engine/input/input.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/core/message_manager.h"
#include "game/player/player_controller.h"
#include "game/ui/infor_panel.h"
#include "game/ui/level_btn.h"
#include "game/ui/ui_manager.h"
#include "game/world/camera_controller.h"
#include "game/world/can_move_block.h"
#include "game/world/level_manager.h"
#include "game/world/portal.h"

namespace sanshi {

namespace {

// Weights of a random action, as shares of all actions (the rest are plain pauses). A player
// turns the view every few seconds and comes back to the oblique view about as often.
constexpr float kTapShare = 0.45f;
constexpr float kViewShare = 0.25f;  // with a dialog up: an answer to it instead
constexpr float kEscapeShare = 0.03f;
constexpr float kQuietShare = 0.04f;
constexpr float kReturnShare = 0.5f;   // of view presses in an axis view: the oblique-view button
constexpr float kDismissShare = 0.7f;  // of dialog answers: the second button ("算了", "选关")
constexpr float kMinPause = 0.05f;     // seconds between actions
constexpr float kMaxPause = 0.65f;
constexpr float kSettleSeconds = 2.0f;  // every quiet spell lasts at least this long
constexpr float kInsideMargin = 0.05f;  // how far into a box counts as inside, units
constexpr float kBodyHeight = 0.75f;    // the point of the character tested against solid cells

std::string vecText(eng::Vec3 v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}

const char* viewButtonName(int i) {
    static const char* const names[] = {"top", "right", "forward", "oblique"};
    return names[i];
}

std::vector<eng::Button*> viewButtons(const UImanager& hud) {
    return {hud.button_top.get(), hud.button_right.get(), hud.button_forward.get(), hud.button_ori.get()};
}

bool strictlyInside(const eng::Bounds& b, eng::Vec3 p) {
    return p.x > b.min.x + kInsideMargin && p.x < b.max.x - kInsideMargin && p.y > b.min.y + kInsideMargin &&
           p.y < b.max.y - kInsideMargin && p.z > b.min.z + kInsideMargin && p.z < b.max.z - kInsideMargin;
}

bool isUnder(const eng::GameObject& o, const eng::GameObject& root) {
    for (const eng::Transform* t = &o.transform(); t; t = t->parent())
        if (t == &root.transform()) return true;
    return false;
}

}  // namespace

bool inLoadWindow(const FrameFacts& frame) {
    return !frame.winBoundBefore || !frame.winBoundAfter || frame.sceneChanged;
}

Soak::Soak(eng::World& world, const SoakOptions& options, const StartOptions& start)
    : world_(world), options_(options), rng_(options.seed) {
    prepareGame(world_, start);
}

bool Soak::enter(int level) {
    std::string error;
    if (!enterLevelAsPlayer(world_, level, options_.dt, error)) {
        result_.errors.push_back(error);
        return false;
    }
    logs_.entries.clear();
    start_ = world_.time().time;
    return true;
}

void Soak::play() {
    const double end = start_ + options_.seconds;
    while (world_.time().time < end) randomAction();
    quietSpell();
    result_.seconds = options_.seconds;
}

// ---- frames ----

void Soak::frame() {
    FrameFacts facts;
    facts.winBoundBefore = MessageManager::Contains(MsgKey::Win);
    const int scene = world_.activeSceneIndex();
    const CameraLook look = CameraController::cameralook;
    logs_.entries.clear();
    world_.step(options_.dt);
    facts.winBoundAfter = MessageManager::Contains(MsgKey::Win);
    facts.sceneChanged = world_.activeSceneIndex() != scene;
    result_.sceneLoads += facts.sceneChanged;
    // A new level's camera starts in the oblique view: that is no turn.
    const bool turned = !facts.sceneChanged && CameraController::cameralook != look;
    result_.viewChanges += turned;
    if (turned) lastTurnEnd_ = world_.time().time;
    if (facts.sceneChanged) lastTurnEnd_ = -1;
    judge(logs_.entries, inLoadWindow(facts));
}

void Soak::frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

void Soak::seconds(float s) {
    frames(static_cast<int>(std::ceil(s / options_.dt)));
}

void Soak::judge(const std::vector<eng::log::Entry>& logged, bool loadWindow) {
    for (const eng::log::Entry& e : logged) {
        if (e.level != eng::log::Level::Error) continue;
        if (loadWindow && IsMissingKeyError(e.raised))
            ++result_.loadWindowErrors;
        else
            result_.errors.push_back(stamp(e.text) + sinceReturn());
    }
}

// A walk request refused soon after a return to the oblique view means the return left the
// character somewhere the path finding cannot take it from: worth saying.
std::string Soak::sinceReturn() const {
    if (lastTurnEnd_ < 0 || CameraController::cameralook != CameraLook::Orig) return "";
    char buf[64];
    std::snprintf(buf, sizeof buf, " (%.2f s after the return to the oblique view)", world_.time().time - lastTurnEnd_);
    return buf;
}

std::string Soak::stamp(const std::string& what) const {
    char buf[48];
    std::snprintf(buf, sizeof buf, "t=%.2f s, scene %d: ", world_.time().time - start_, world_.activeSceneIndex());
    return buf + what;
}

// ---- actions ----

void Soak::randomAction() {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float roll = unit(rng_);
    if (roll < kTapShare)
        randomTap();
    else if (roll < kTapShare + kViewShare)
        if (world_.findObjectOfType<InforPanel>())
            answerDialog();
        else if (world_.findObjectOfType<LevelBtn>())
            pickOpenLevel();
        else
            pressSomeViewButton();
    else if (roll < kTapShare + kViewShare + kEscapeShare)
        world_.system<eng::Input>().pressEscape();
    else if (roll < kTapShare + kViewShare + kEscapeShare + kQuietShare)
        quietSpell();
    seconds(kMinPause + unit(rng_) * (kMaxPause - kMinPause));
}

void Soak::randomTap() {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const eng::Vec2 at{unit(rng_) * static_cast<float>(world_.app().screenWidth()),
                       unit(rng_) * static_cast<float>(world_.app().screenHeight())};
    world_.system<eng::Input>().tap(at, unit(rng_) < 0.5f);
    ++result_.taps;
}

// One of the view buttons on screen now (the oblique-view one stands in for the right-view one
// while an axis view is shown), grey or not: a player presses what they see.
void Soak::pressSomeViewButton() {
    const UImanager* hud = world_.findObjectOfType<UImanager>();
    if (!hud) return;
    std::vector<eng::Button*> shown;
    eng::Button* back = nullptr;
    for (eng::Button* b : viewButtons(*hud)) {
        if (!b || !b->gameObject().activeInHierarchy()) continue;
        if (b == hud->button_ori.get())
            back = b;
        else
            shown.push_back(b);
    }
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    eng::Button* pick = back && (shown.empty() || unit(rng_) < kReturnShare) ? back : nullptr;
    if (!pick && !shown.empty()) pick = shown[static_cast<size_t>(unit(rng_) * shown.size()) % shown.size()];
    if (!pick) return;
    tapButton(pick);
    ++result_.viewPresses;
}

// A player answers a dialog rather than tapping around it for long.
void Soak::answerDialog() {
    const InforPanel* panel = world_.findObjectOfType<InforPanel>();
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    tapButton(unit(rng_) < kDismissShare ? panel->button2.get() : panel->button1.get());
}

// On level select a player picks an open level they can see, rather than tapping at random
// until one is hit (with many levels the open ones are a small part of the screen).
void Soak::pickOpenLevel() {
    eng::Canvas::layoutAll(world_);
    const eng::Vec2 screen{static_cast<float>(world_.app().screenWidth()),
                           static_cast<float>(world_.app().screenHeight())};
    std::vector<const eng::Button*> open;
    for (const LevelBtn* level : world_.findObjectsOfType<LevelBtn>()) {
        const auto* button = level->getComponent<eng::Button>();
        if (!button || !button->interactable() || (level->lockImgObj && level->lockImgObj->activeInHierarchy()))
            continue;
        const auto r = button->getComponent<eng::RectTransform>()->screenRect();
        const eng::Vec2 mid = r.min + r.size * 0.5f;
        if (mid.x > 0 && mid.y > 0 && mid.x < screen.x && mid.y < screen.y) open.push_back(button);
    }
    if (open.empty()) return;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    tapButton(open[static_cast<size_t>(unit(rng_) * open.size()) % open.size()]);
}

void Soak::tapButton(const eng::Button* button) {
    if (!button) return;
    eng::Canvas::layoutAll(world_);
    const auto r = button->getComponent<eng::RectTransform>()->screenRect();
    world_.system<eng::Input>().tap(r.min + r.size * 0.5f);
    ++result_.taps;
}

// ---- quiet spells ----

PlayerController* Soak::levelCharacter() const {
    PlayerController* p = world_.findObjectOfType<PlayerController>();
    // A won level's character has switched its controller off and then disappears.
    return p && p->enabled() ? p : nullptr;
}

bool Soak::busy() const {
    if (!MessageManager::Contains(MsgKey::Win)) return true;  // a level load is under way
    const LevelManager* reg = LevelManager::instance.get();
    if (reg && reg->cameraMoving) return true;
    const PlayerController* p = levelCharacter();
    if (p && (p->IsWalking() || p->IsPushing() || p->stoneFalling)) return true;
    // A passage moves the character with path finding off and the view buttons grey.
    for (const Portal* portal : world_.findObjectsOfType<Portal>())
        if (portal->Passing()) return true;
    return false;
}

std::vector<std::string> Soak::quietSpell(float maxSeconds) {
    seconds(kSettleSeconds);
    const int maxFrames = static_cast<int>((maxSeconds - kSettleSeconds) / options_.dt);
    for (int i = 0; i < maxFrames && busy(); ++i) frame();
    std::vector<std::string> found = check();
    result_.findings.insert(result_.findings.end(), found.begin(), found.end());
    return found;
}

std::vector<std::string> Soak::check() {
    std::vector<std::string> out;
    PlayerController* player = levelCharacter();
    if (!player) return out;  // not in a level, or the level is won
    ++result_.quietSpells;
    checkNoWalkOrPushStillRunning(*player, out);
    checkViewButtonsNotLeftGrey(out);
    checkAgentOnUnlessDisplaced(*player, out);
    checkCharacterNotInsideASolidCell(*player, out);
    checkCharacterOnTheSurface(*player, out);
    return out;
}

void Soak::checkNoWalkOrPushStillRunning(PlayerController& player, std::vector<std::string>& out) const {
    const std::string at = " (the character at " + vecText(player.transform().position()) + ")";
    if (player.IsWalking()) out.push_back(stamp("a walk is still running after a quiet spell" + at));
    if (player.IsPushing()) out.push_back(stamp("a push is still running after a quiet spell" + at));
    const LevelManager* reg = LevelManager::instance.get();
    if (reg && reg->cameraMoving) out.push_back(stamp("a view turn is still running after a quiet spell"));
}

void Soak::checkViewButtonsNotLeftGrey(std::vector<std::string>& out) const {
    const UImanager* hud = world_.findObjectOfType<UImanager>();
    if (!hud) return;
    const std::vector<eng::Button*> buttons = viewButtons(*hud);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const eng::Button* b = buttons[i];
        if (b && b->gameObject().activeInHierarchy() && (!b->enabled() || !b->interactable()))
            out.push_back(stamp(std::string("the ") + viewButtonName(static_cast<int>(i)) +
                                " view button is left grey after a quiet spell"));
    }
}

void Soak::checkAgentOnUnlessDisplaced(PlayerController& player, std::vector<std::string>& out) const {
    const auto* agent = player.getComponent<eng::NavAgent>();
    const auto* riding = player.getComponent<CanMoveBlock>();
    if (agent && riding && !agent->enabled() && !riding->IsOverlap)
        out.push_back(stamp("the character's path finding is off although it is not displaced (view " +
                            std::to_string(static_cast<int>(CameraController::cameralook)) + ", at " +
                            vecText(player.transform().position()) + ")"));
}

// In the oblique view every block stands in its own cell, so a character whose body is inside a
// block's box stands where nobody can stand. (In an axis view the flattened picture may put
// blocks anywhere around it; the riding component's displacement covers that.)
void Soak::checkCharacterNotInsideASolidCell(PlayerController& player, std::vector<std::string>& out) const {
    if (CameraController::cameralook != CameraLook::Orig) return;
    const std::uint32_t solid = eng::Layers::mask({"Block", "Tree", "Stone"});
    const eng::Vec3 body = player.transform().position() + eng::Vec3{0, kBodyHeight, 0};
    for (const eng::Collider* c : world_.system<eng::Physics>().colliders()) {
        const eng::GameObject& o = c->gameObject();
        if (!c->takesPart() || c->isTrigger || !(solid & (1u << o.layer())) || isUnder(o, player.gameObject()))
            continue;
        if (strictlyInside(c->livePose().bounds, body))
            out.push_back(
                stamp("the character stands inside '" + o.name() + "' at " + vecText(player.transform().position())));
    }
}

void Soak::checkCharacterOnTheSurface(PlayerController& player, std::vector<std::string>& out) const {
    const auto* agent = player.getComponent<eng::NavAgent>();
    if (agent && agent->enabled() && !agent->isOnNavMesh())
        out.push_back(
            stamp("the character is off the navigation surface at " + vecText(player.transform().position())));
}

SoakResult soakLevel(int level, const SoakOptions& options, const StartOptions& start) {
    eng::World world;
    Soak soak(world, options, start);
    if (soak.enter(level)) soak.play();
    return soak.result();
}

}  // namespace sanshi
