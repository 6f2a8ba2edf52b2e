// The character's part of pushing a stone: walk to the stone's side, push it one block away,
// let it fall when nothing is under it.
#include <algorithm>
#include <cmath>

#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/render/animator.h"
#include "game/core/message_manager.h"
#include "game/core/time_action.h"
#include "game/player/player_controller.h"
#include "game/player/push_stone.h"
#include "game/world/can_move_block.h"
#include "game/world/level_manager.h"

namespace sanshi {

namespace {

constexpr float kStoneAboveFeet = 1.5f;  // a 3-unit stone's centre over the face it rests on
constexpr float kFloorTolerance = 0.2f;
constexpr float kPushDistance = 3;
constexpr float kPushSpeed = 2;         // units per second
constexpr float kArrivalWindow = 0.1f;  // horizontal distance at which the stone is snapped home
constexpr float kObstacleRay = 1.6f;    // just past the face of the next cell's block
constexpr float kFallRay = 1.6f;
constexpr float kVoidRay = 100;

float HorizontalDistance(eng::Vec3 a, eng::Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// What one push moves: the direction away from the character, where the stone is to end, the
// rotation that faces the push, and the speed.
struct PushMove {
    eng::Vec3 dir;
    eng::Vec3 targetStonePos;
    eng::Quat qua;
    float speed = kPushSpeed;
};

// One frame of the move loop; false once the push is over (arrived, or blocked by a block,
// stone or tree in the next cell).
bool PushStep(eng::Transform& stone, eng::Transform& character, const PushMove& m, const eng::Physics& physics,
              std::uint32_t obstacles, float dt) {
    const float left = HorizontalDistance(m.targetStonePos, stone.position());
    if (left <= kArrivalWindow) {
        stone.setPosition(m.targetStonePos);
        character.setPosition({m.targetStonePos.x - m.dir.x * kPushDistance, character.position().y,
                               m.targetStonePos.z - m.dir.z * kPushDistance});
        return false;
    }
    if (physics.raycast(stone.position(), m.dir, kObstacleRay, obstacles)) return false;
    character.setRotation(eng::lerp(character.rotation(), m.qua, std::min(dt * 8, 1.0f)));
    // Clamped to what is left, so that a long frame cannot carry the stone past its cell.
    const eng::Vec3 step = m.dir * std::min(dt * m.speed, left);
    stone.translate(step);
    character.translate(step);
    return true;
}

// With nothing right below, the stone falls; with nothing below at all, it is removed a second
// after the push.
void DropOrRemove(const eng::Ref<eng::GameObject>& stoneObj, PushStone* pushed, const eng::Physics& physics,
                  std::uint32_t floors) {
    const eng::Vec3 at = stoneObj->transform().position();
    if (!physics.raycast(at, eng::Vec3::down(), kFallRay, floors) && pushed) pushed->UseGravity();
    if (physics.raycast(at, eng::Vec3::down(), kVoidRay, floors)) return;
    TimeAction::Delay(1, eng::Action<>([stoneObj] {
                          if (stoneObj) stoneObj->world().destroy(stoneObj.get());
                      }));
}

}  // namespace

bool PlayerController::PushAccepted(const eng::Transform& stone) const {
    if (std::abs(stone.position().y - kStoneAboveFeet - transform().position().y) > kFloorTolerance) return false;
    if ((canMoveBlock && canMoveBlock->IsOverlap) || pushCoroutine.isSet()) return false;
    // Path finding off (a portal passage), or the level won: the walk to the stone's side would
    // be refused, and the push would move the character in the middle of what is under way.
    return GetNavEnable() && enabled();
}

void PlayerController::PushStone(eng::Vec3 pos, eng::Transform* stone) {
    if (!stone || !PushAccepted(*stone)) return;
    pushEnded_ = false;
    eng::RoutineHandle h = startRoutine(PushStoneCor(pos, stone));
    // A push blocked at once, by a character already at the side, ends inside its first step.
    if (!pushEnded_) pushCoroutine = h;
}

void PlayerController::StopPushStone() {
    if (!pushCoroutine.isSet()) return;
    stopRoutine(pushCoroutine);
    pushCoroutine.reset();
    pushMoving_ = false;
}

bool PlayerController::IsPushing() const {
    return pushCoroutine.isSet();
}

// A view turn ends the walk toward the stone; without this the push would then run during the
// turn and could be stopped half-way by a tap, leaving "PushStone" last run with true and the
// HUD's view buttons grey. A push that is already moving its stone cannot meet a view request,
// since the HUD disables its buttons for it.
void PlayerController::AbandonWaitingPush() {
    if (!pushMoving_) StopPushStone();
}

void PlayerController::SetPushing(bool moving) {
    pushMoving_ = moving;
    if (eng::NavAgent* agent = nav.get()) agent->setEnabled(!moving);
    if (eng::Animator* a = anim.get()) a->setBool("Move", moving);
}

void PlayerController::EndPush() {
    pushCoroutine.reset();
    pushEnded_ = true;
    pushMoving_ = false;
}

eng::Routine PlayerController::PushStoneCor(eng::Vec3 pos, eng::Transform* stone) {
    eng::Ref<eng::GameObject> stoneObj = &stone->gameObject();
    CanMoveBlock* stoneBlock = stone->gameObject().getComponent<CanMoveBlock>();
    MoveTo(pos - eng::Vec3(0, kStoneAboveFeet, 0));
    while (moveCoroutine.running()) co_await eng::nextFrame();
    // Removed during the walk (a stone tapped just before it fell away), or a side the character
    // cannot reach: a walk that gave up must not leave a push recorded, which would refuse every
    // later push and portal.
    if (!stoneObj || !walkArrived_) {
        EndPush();
        co_return;
    }

    MessageManager::Run<bool>(MsgKey::PushStone, true);
    SetPushing(true);
    PushMove move;
    move.dir = (stone->position() - pos).normalized();
    move.targetStonePos = stone->position() + move.dir * kPushDistance;
    move.qua = eng::Quat::lookRotation(move.dir);
    auto* pushed = stone->gameObject().getComponent<sanshi::PushStone>();
    if (pushed) pushed->PlayAudio();
    const auto& physics = world().system<eng::Physics>();
    const std::uint32_t obstacles = layer | eng::Layers::mask("Tree");
    while (stoneObj && PushStep(*stone, transform(), move, physics, obstacles, world().time().deltaTime))
        co_await eng::nextFrame();

    // Stones cover the tiles below them on the navigation surface: the moved stone has freed one
    // cell and taken another, so the surface is rebuilt before the agent is placed on it again.
    LevelManager::instance->BuildNavMesh();
    SetPushing(false);
    EndPush();
    if (stoneObj) DropOrRemove(stoneObj, pushed, physics, layer);
    MessageManager::Run<bool>(MsgKey::PushStone, false);
    if (stoneObj && stoneBlock) stoneBlock->FindStander();
    if (canMoveBlock) canMoveBlock->FindStander();
}

}  // namespace sanshi
