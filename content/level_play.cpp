#include "content/level_play.h"

#include <cmath>
#include <cstdint>

#include "content/level_loader.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "game/player/player_controller.h"
#include "game/tween/material_animations.h"
#include "game/world/block_base.h"
#include "game/world/camera_controller.h"
#include "game/world/can_move_block.h"
#include "game/world/gate.h"
#include "game/world/mechanism.h"
#include "game/world/portal.h"

namespace sanshi {

namespace {

constexpr float kStandAbove = 1.5f;     // a block's top face over its centre; a rider's centre over its feet
constexpr float kPolyReach = 0.6f;      // height from a top face within which its polygon is found
constexpr float kWallRestore = 1.05f;   // a wall mechanism puts back the block it revealed after 1 s
constexpr std::int32_t kHalfUnits = 2;  // block places are kept to half a unit

std::int32_t halfUnits(float v) {
    return static_cast<std::int32_t>(std::lround(v * kHalfUnits));
}

void put(std::string& out, std::int32_t v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

void put(std::string& out, Cell c) {
    put(out, c.x);
    put(out, c.y);
    put(out, c.z);
}

bool alive(const eng::Component* c) {
    return c && !c->gameObject().destroyPending();
}

}  // namespace

Cell cellOf(eng::Vec3 p) {
    auto axis = [](float v) { return static_cast<int>(std::floor((v + kCellSize / 2) / kCellSize)); };
    return {axis(p.x), axis(p.y), axis(p.z)};
}

LevelPlay::LevelPlay(eng::World& world, const StartOptions& options, float dt)
    : world_(world), options_(options), replayer_(world, options, dt) {}

bool LevelPlay::enter(int level, std::string& error) {
    LevelLoad load = loadLevelFile(levelFilePath(options_.contentDir, level));
    if (!load) {
        error = load.error;
        return false;
    }
    level_ = *load.level;
    if (!replayer_.enterLevel(level, error)) return false;
    for (BlockBase* b : world_.findObjectsOfType<BlockBase>(true)) blocks_.emplace_back(b);
    if (PlayerController* p = replayer_.character()) riders_.emplace_back(p->canMoveBlock);
    for (CanMoveBlock* s : world_.findObjectsOfType<CanMoveBlock>(true))
        if (!s->gameObject().compareTag("Player")) riders_.emplace_back(s);
    depthCells_.assign(riders_.size(), Cell{});
    return true;
}

// ---- actions ----

std::vector<SolutionStep> LevelPlay::actions() {
    std::vector<SolutionStep> out;
    if (won()) return out;
    std::string ignored;
    for (const Piece& p : level_.pieces) {
        if (!isWalkable(p.kind)) continue;
        eng::GameObject* piece = replayer_.pieceOf(p.cell);
        if (piece && worthTapping(p.cell, *piece) && replayer_.tapPoint(p.cell, ignored))
            out.push_back({.kind = SolutionStep::Kind::Tap, .cell = p.cell});
    }
    for (size_t i = 1; i < riders_.size(); ++i)
        if (std::optional<Cell> c = stoneCell(i); c && replayer_.tapPoint(*c, ignored))
            out.push_back({.kind = SolutionStep::Kind::Tap, .cell = *c});
    for (CameraLook look : {CameraLook::Right, CameraLook::Top, CameraLook::Forward, CameraLook::Orig})
        if (replayer_.viewOffered(look)) out.push_back({.kind = SolutionStep::Kind::View, .view = look});
    return out;
}

// A tap on a block walks there only with the path agent on, and only over the character's own
// part of the navigation surface: toward another part the walk ends at the point of its own part
// nearest the block, where a tap on the block under that point also leads.
bool LevelPlay::worthTapping(Cell, const eng::GameObject& piece) const {
    PlayerController* player = replayer_.character();
    if (!player || !player->GetNavEnable()) return false;
    eng::NavSurface* surface = world_.system<eng::Navigation>().surface();
    if (!surface) return true;
    const eng::NavMesh& mesh = surface->ensureBuilt();
    const int from = mesh.polyAt(player->transform().position(), kPolyReach);
    const int to = mesh.polyAt(piece.transform().position() + eng::Vec3{0, kStandAbove, 0}, kPolyReach);
    if (from < 0 || to < 0) return true;  // not known: let the game answer
    return mesh.polys()[static_cast<size_t>(from)].component == mesh.polys()[static_cast<size_t>(to)].component;
}

// The cell a stone is tapped by: where it stands in the oblique view; in an axis view its two
// picture coordinates, with the depth it had when the view was asked for.
std::optional<Cell> LevelPlay::stoneCell(size_t rider) const {
    const CanMoveBlock* s = riders_[rider].get();
    if (!alive(s) || !s->gameObject().activeInHierarchy()) return std::nullopt;
    Cell c = cellOf(s->transform().position());
    const Cell depth = depthCells_[rider];
    switch (CameraController::cameralook) {
        case CameraLook::Right:
            c.x = depth.x;
            break;
        case CameraLook::Forward:
            c.z = depth.z;
            break;
        case CameraLook::Top:
            c.y = depth.y;
            break;
        case CameraLook::Orig:
            break;
    }
    return c;
}

void LevelPlay::recordDepths() {
    for (size_t i = 0; i < riders_.size(); ++i) {
        const CanMoveBlock* r = riders_[i].get();
        if (!alive(r)) continue;
        const float lift = i == 0 ? kStandAbove : 0;  // the character's place is its feet
        depthCells_[i] = cellOf(r->transform().position() + eng::Vec3{0, lift, 0});
    }
}

ActionResult LevelPlay::play(const SolutionStep& action) {
    ActionResult result;
    const bool leavingOblique = action.kind == SolutionStep::Kind::View && action.view != CameraLook::Orig &&
                                CameraController::cameralook == CameraLook::Orig;
    if (leavingOblique) recordDepths();
    if (!replayer_.run(action, result.error)) return result;
    result.played = true;
    if (won()) return result;  // nothing that follows a win matters
    const double settled = replayer_.elapsed();
    for (int i = 0; i < static_cast<int>(kQuietLimit / replayer_.dt()) && !quiet(); ++i) replayer_.frames(1);
    result.waited = static_cast<float>(replayer_.elapsed() - settled);
    if (!quiet()) {
        result.played = false;
        result.error = "the level was still moving " + std::to_string(static_cast<int>(kQuietLimit)) + " s later";
        return result;
    }
    if (CameraController::cameralook == CameraLook::Orig) depthCells_.assign(riders_.size(), Cell{});
    result.played = true;
    return result;
}

// Nothing walks, pushes, turns, passes a portal, falls, crumbles or switches; a wall mechanism's
// revealed block is back in its place.
bool LevelPlay::quiet() {
    if (replayer_.busy()) return false;
    for (size_t i = 1; i < riders_.size(); ++i) {
        const CanMoveBlock* s = riders_[i].get();
        const eng::Rigidbody* body = alive(s) ? s->getComponent<eng::Rigidbody>() : nullptr;
        if (body && body->useGravity) return false;
    }
    const double now = replayer_.elapsed();
    bool playing = false;
    for (MaterialFloatAnimation* a : world_.findObjectsOfType<MaterialFloatAnimation>()) {
        if (!a->isPlaying()) continue;
        playing = true;
        if (a->getComponent<Mechanism2>()) mechanismSeen_ = now;
    }
    return !playing && now - mechanismSeen_ >= kWallRestore;
}

// ---- the key ----

int LevelPlay::blockIndex(const eng::Transform* t) const {
    for (size_t i = 0; t && i < blocks_.size(); ++i)
        if (blocks_[i] && &blocks_[i]->transform() == t) return static_cast<int>(i);
    return -1;
}

std::string LevelPlay::key() const {
    std::string k;
    put(k, won());
    if (won()) return k;
    put(k, static_cast<std::int32_t>(CameraController::cameralook));
    for (size_t i = 0; i < riders_.size(); ++i) {
        const CanMoveBlock* r = riders_[i].get();
        put(k, alive(r));
        if (!alive(r)) continue;
        const float lift = i == 0 ? kStandAbove : 0;
        put(k, cellOf(r->transform().position() + eng::Vec3{0, lift, 0}));
        put(k, depthCells_[i]);
        put(k, r->IsOverlap);
        put(k, blockIndex(r->Stander()));
    }
    for (const eng::Ref<BlockBase>& ref : blocks_) {
        const BlockBase* b = ref.get();
        put(k, alive(b));
        if (!alive(b)) continue;
        const eng::GameObject& o = b->gameObject();
        const eng::Collider* box = o.getComponent<eng::BoxCollider>();
        put(k, (o.activeSelf() ? 1 : 0) | (box && box->enabled() ? 2 : 0));
        put(k, o.layer());
        const eng::Vec3 p = b->transform().position();
        for (float v : {p.x, p.y, p.z}) put(k, halfUnits(v));
        if (const auto* gate = dynamic_cast<const Gate*>(b)) put(k, gate->IsOpen());
        if (const auto* portal = dynamic_cast<const Portal*>(b)) put(k, portal->CanUse());
    }
    return k;
}

}  // namespace sanshi
