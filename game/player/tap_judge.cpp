#include "game/player/tap_judge.h"

#include "engine/input/input.h"
#include "engine/nav/nav.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "game/game/game_manager.h"
#include "game/player/player_controller.h"
#include "game/player/push_stone.h"
#include "game/util/fun_lib.h"
#include "game/world/camera_controller.h"
#include "game/world/can_move_block.h"
#include "game/world/level_manager.h"

namespace sanshi {

namespace {
constexpr float kRayLength = 200;
constexpr float kHalfCell = 1.5f;     // from a block's centre to its faces; a stone's centre above its floor
constexpr float kTopReach = 0.6f;     // how far above or below a top face its surface may lie
constexpr float kFootprint = 1.45f;   // the surface point must lie on this cell, not a neighbour
constexpr float kObstacleRay = 1.6f;  // the push's own look into the next cell
constexpr float kBehind = 1;          // how far behind the plane of a side view counts as set behind it

bool MouseMode() {
    GameManager* gm = GameManager::instance.get();
    return gm && gm->PC;
}

bool Turning() {
    const LevelManager* level = LevelManager::instance.get();
    return level && level->cameraMoving;
}

// Whether the surface has a path from the character to the top face centred at `top`.
bool PathTo(const PlayerController& player, eng::Vec3 top) {
    const eng::NavSurface* surface = player.world().system<eng::Navigation>().surface();
    if (!surface || !surface->built()) return false;
    const eng::NavMesh& mesh = surface->mesh();
    const auto to = mesh.nearest(top, {kFootprint, kTopReach, kFootprint});
    const auto from = mesh.nearest(player.transform().position(), {kHalfCell, kTopReach, kHalfCell});
    if (!to || !from) return false;
    return mesh.findPath(*from, *to).status == eng::NavPathStatus::Complete;
}

// A side view sets a character with something in front of it behind the plane, out of sight;
// one with something behind it, or flattened onto nothing, stays in sight off the plane.
TapRefusal OffThePlane(const PlayerController& player) {
    const eng::Vec3 p = player.transform().position();
    const float plane = player.canMoveBlock ? player.canMoveBlock->maxXZ : 50;
    switch (CameraController::cameralook) {
        case CameraLook::Right:
            return p.x < plane - kBehind ? TapRefusal::Hidden : TapRefusal::Displaced;
        case CameraLook::Forward:
            return p.z > -plane + kBehind ? TapRefusal::Hidden : TapRefusal::Displaced;
        default:
            return TapRefusal::Displaced;
    }
}

// What keeps the character itself from answering any tap now.
TapRefusal CharacterRefusal(const PlayerController& player) {
    if (Turning()) return TapRefusal::Turning;
    // Seen from above, a character under blocks is switched off for the view.
    if (!player.gameObject().activeInHierarchy()) return TapRefusal::Hidden;
    if (player.canMoveBlock && player.canMoveBlock->IsOverlap) return OffThePlane(player);
    if (!player.GetNavEnable()) return TapRefusal::Busy;
    return TapRefusal::None;
}

// Seen from above, a stone lies in the plane of the blocks, drawn on top of the block it shares
// its place with: a tap there is a tap on the stone as far as the player can tell.
bool StoneDrawnOn(const eng::GameObject& block) {
    if (CameraController::cameralook != CameraLook::Top) return false;
    const eng::Vec3 b = block.transform().position();
    for (const PushStone* s : block.world().findObjectsOfType<PushStone>()) {
        const eng::Vec3 p = s->transform().position();
        if (std::abs(p.x - b.x) < kHalfCell && std::abs(p.z - b.z) < kHalfCell && std::abs(p.y - b.y) < kHalfCell)
            return true;
    }
    return false;
}

TapRefusal StoneRefusal(const PlayerController& player, const PushStone& stone) {
    const TapRefusal no =
        CameraController::cameralook == CameraLook::Top ? TapRefusal::StoneInView : TapRefusal::StoneFromHere;
    if (player.IsPushing() || !player.PushAccepted(stone.transform()))
        return player.IsPushing() ? TapRefusal::Busy : no;
    // The push walks to the stone's side first, then looks into the next cell.
    const eng::Vec3 side = stone.FindStoneSidePos();
    if (!PathTo(player, side - eng::Vec3{0, kHalfCell, 0})) return no;
    const eng::Vec3 dir = (stone.transform().position() - side).normalized();
    const std::uint32_t solid = eng::Layers::mask({"Block", "Stone", "Tree"});
    if (player.world().system<eng::Physics>().raycast(stone.transform().position(), dir, kObstacleRay, solid))
        return no;
    return TapRefusal::None;
}
}  // namespace

std::optional<eng::RaycastHit> PickUnderPointer(eng::World& world, const eng::Camera* camera, std::uint32_t mask) {
    eng::Input& input = world.system<eng::Input>();
    // Nor does a mouse at rest where it clicked a button that has gone since (a dialog's button
    // in place of which the next level appeared) pick what lies behind.
    if (!camera || !(MouseMode() || input.touchCount() >= 1) || FunLib::PointerBelongsToUI()) return std::nullopt;
    return world.system<eng::Physics>().raycast(camera->screenPointToRay(input.pointerPosition()), kRayLength, mask);
}

TapJudgement JudgeTap(const PlayerController& player, eng::GameObject& target) {
    TapJudgement j{.target = &target};
    j.why = CharacterRefusal(player);
    if (j.Refused()) return j;
    if (const PushStone* stone = target.getComponent<PushStone>(); stone && target.compareTag("Stone")) {
        j.why = StoneRefusal(player, *stone);
        return j;
    }
    if (StoneDrawnOn(target))
        j.why = TapRefusal::StoneInView;
    else if (!PathTo(player, target.transform().position() + eng::Vec3{0, kHalfCell, 0}))
        j.why = TapRefusal::NoPath;
    return j;
}

std::string_view RefusalText(TapRefusal why) {
    switch (why) {
        case TapRefusal::None:
            return "";
        case TapRefusal::NoPath:
            return "没有路到那里，只能走到边上";
        case TapRefusal::Hidden:
            return "角色被挡住了，这个视角里走不了";
        case TapRefusal::Displaced:
            return "角色不在路上，先按“还原”";
        case TapRefusal::StoneFromHere:
            return "从这里推不动这块石头";
        case TapRefusal::StoneInView:
            return "这个视角里推不动石头";
        case TapRefusal::Turning:
            return "视角正在转动，请稍等";
        case TapRefusal::Busy:
            return "角色正在移动，请稍等";
    }
    return "";
}

}  // namespace sanshi
