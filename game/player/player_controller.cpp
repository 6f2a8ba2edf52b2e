#include "game/player/player_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/debug_draw.h"
#include "game/core/message_manager.h"
#include "game/core/time_action.h"
#include "game/game/game_manager.h"
#include "game/player/tap_judge.h"
#include "game/tween/material_animations.h"
#include "game/util/fun_lib.h"
#include "game/world/camera_controller.h"
#include "game/world/can_move_block.h"
#include "game/world/level_manager.h"

namespace sanshi {

namespace {
constexpr float kArrive = 0.5f;                // horizontal distance that counts as arrived
constexpr float kTurnRate = 12;                // turning factor per second
constexpr eng::Vec3 kStandOffset{0, 1.5f, 0};  // the top face of a block, from its centre
constexpr float kApproachPace = 0.8f;          // share of the agent's speed on the straight approach
constexpr float kNoStep = 1e-4f;               // a step this short (a frame of no time) judges nothing
constexpr float kMinProgress = 0.1f;           // share of a step that must be gained toward the target

float HorizontalDistance(eng::Vec3 a, eng::Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}
}  // namespace

void PlayerController::onCreate() {
    camera_main = eng::Camera::main(world());
    layer = eng::Layers::mask({"Block", "Stone"});
    nav = getComponent<eng::NavAgent>();
    if (nav) nav->updateRotation = false;  // the walk turns the character itself
    anim = getComponent<eng::Animator>();
    canMoveBlock = getComponent<CanMoveBlock>();
    floatAnimation = getComponent<MaterialFloatAnimation>();
    MessageManager::BindAction<bool>(MsgKey::NavmeshEnable, eng::Action<bool>(this, &PlayerController::SetNavmeshable));
    MessageManager::BindAction(MsgKey::Win, eng::Action<>(this, &PlayerController::GameWin));
    lastOverlapState = canMoveBlock && canMoveBlock->IsOverlap;
    audioSource = getComponent<eng::AudioSource>();
}

void PlayerController::onUpdate() {
    PointerRay();
    Tap();
}

void PlayerController::PointerRay() {
    const std::optional<eng::RaycastHit> hit = PickUnderPointer(world(), camera_main.get(), layer);
    LevelManager::ChooseBlock = hit ? &hit->transform->gameObject() : nullptr;
}

void PlayerController::Tap() {
    eng::GameObject* chosen = LevelManager::ChooseBlock.get();
    if (!world().system<eng::Input>().buttonReleased() || !chosen || !GetNavEnable()) return;
    // A release on a HUD button over a block belongs to the button, not to the walk.
    if (FunLib::IsClickUI()) return;
    if (GameManager* gm = GameManager::instance.get()) gm->PlayerTouchAudio();
    if (chosen->compareTag("Stone")) return;  // the stone handles its own tap
    RecordTap(JudgeTap(*this, *chosen));
    StopPushStone();  // a tap on a block abandons a push still walking toward its stone
    MoveTo(chosen->transform().position() + kStandOffset);
}

void PlayerController::RecordTap(const TapJudgement& judged) {
    tapTaken_ = judged;
    tapTakenFrame_ = world().time().frameCount + 1;
}

std::optional<TapJudgement> PlayerController::TapTaken(const eng::GameObject& target) const {
    if (tapTakenFrame_ != world().time().frameCount + 1 || tapTaken_.target != &target) return std::nullopt;
    return tapTaken_;
}

void PlayerController::MoveTo(eng::Vec3 pos) {
    if (!gameObject().activeInHierarchy()) return;
    Stop();
    eng::RoutineHandle h = startRoutine(PlayerMove(pos));
    // A walk that arrived within its first step has already emptied the handle.
    moveCoroutine = h.running() ? h : eng::RoutineHandle();
}

void PlayerController::TurnToward(eng::Vec3 dir) {
    const float t = std::min(1.0f, world().time().deltaTime * kTurnRate);
    transform().setRotation(eng::lerp(transform().rotation(), eng::Quat::lookRotation(dir.normalized()), t));
}

eng::Routine PlayerController::PlayerMove(eng::Vec3 pos) {
    walkArrived_ = false;
    eng::NavAgent* agent = nav.get();
    if (!agent) co_return;
    agent->setDestination(pos);
    if (eng::Animator* a = anim.get()) a->setBool("Move", true);
    // Path phase: the agent walks; the code only turns the character.
    while (agent->isOnNavMesh() && gameObject().activeInHierarchy() && agent->enabled() &&
           (agent->remainingDistance() >= kArrive || agent->pathPending()) && agent->corners().size() != 2) {
        const eng::Vec3 v = agent->desiredVelocity();
        if (v.magnitude() > 0.1f) TurnToward(v);
        eng::debug::drawLine(pos, pos + eng::Vec3{0, 3, 0}, eng::Color{0, 0, 1, 1});
        co_await eng::nextFrame();
    }
    // Approach phase: straight at the target, horizontally, until it is reached or no step
    // brings the character any closer.
    for (;;) {
        const float left = HorizontalDistance(pos, transform().position());
        if (left < kArrive) {
            walkArrived_ = true;
            Stop();
            co_return;
        }
        const float step = ApproachStep(*agent, pos, left);
        // The warp keeps the character on the surface: toward a target the surface does not reach
        // it lands where it stood (or slides along an edge to the nearest point), and the walk
        // would never end.
        if (step > kNoStep && left - HorizontalDistance(pos, transform().position()) < kMinProgress * step) {
            Stop();
            co_return;
        }
        co_await eng::nextFrame();
    }
}

// One frame's warp toward `pos`, `left` away; returns the length asked for. Clamped to what is
// left, so that a long frame lands on the target instead of carrying the character past it
// (and back, for ever).
float PlayerController::ApproachStep(eng::NavAgent& agent, eng::Vec3 pos, float left) {
    const eng::Vec3 p = transform().position();
    const eng::Vec3 d{pos.x - p.x, 0, pos.z - p.z};
    TurnToward(d);
    const float step = std::min(agent.speed * world().time().deltaTime * kApproachPace, left);
    agent.warp(p + d.normalized() * step);
    return step;
}

void PlayerController::Stop() {
    if (canMoveBlock) canMoveBlock->FindStander();
    EndWalk();
}

// Stop() without asking the riding component for its block.
void PlayerController::EndWalk() {
    if (moveCoroutine.isSet()) stopRoutine(moveCoroutine);
    eng::NavAgent* agent = nav.get();
    // The agent drops its path and stands still. A destination at its own feet would not do: from
    // a place off the inner surface (stalled at the edge of a tile it cannot reach) the path to
    // the nearest point there walks on after the walk has ended, and an agent off the surface
    // refuses it.
    if (agent && agent->enabled() && gameObject().activeInHierarchy()) agent->resetPath();
    if (eng::Animator* a = anim.get()) a->setBool("Move", false);
    moveCoroutine.reset();
}

void PlayerController::SetNavEnable(bool b) {
    Stop();
    if (eng::NavAgent* agent = nav.get()) agent->setEnabled(b);
}

bool PlayerController::GetNavEnable() const {
    eng::NavAgent* agent = nav.get();
    return agent && agent->enabled();
}

void PlayerController::SetNavmeshable(bool b) {
    if (!b) {
        EndWalk();
        AbandonWaitingPush();
    }
    eng::NavAgent* agent = nav.get();
    if (agent) agent->setEnabled(b);
    // Flattened onto a place of the picture with nothing under it (it stood on a mechanism, which
    // keeps its place in every view), the character cannot walk any more than a displaced one
    // can: every request would be refused. It counts as displaced until the view returns. (One
    // switched off under a block seen from above is out of play anyway.)
    if (b && agent && canMoveBlock && CameraController::cameralook != CameraLook::Orig &&
        gameObject().activeInHierarchy() && !agent->isOnNavMesh())
        canMoveBlock->IsOverlap = true;
    const bool overlap = canMoveBlock && canMoveBlock->IsOverlap;
    // Displaced in a projection: no walking until the view returns.
    if (overlap && agent) agent->setEnabled(false);
    if (overlap != lastOverlapState) {
        lastOverlapState = overlap;
        if (MaterialFloatAnimation* f = floatAnimation.get()) f->Play(overlap ? 0 : 1);
    }
}

void PlayerController::GameWin() {
    setEnabled(false);  // no more pointer rays or taps; a walk in progress goes on
    if (MaterialFloatAnimation* f = floatAnimation.get()) f->Play(2);
    eng::Ref<eng::GameObject> self(&gameObject());
    TimeAction::Delay(1.5f, eng::Action<>([self] {
                          if (eng::GameObject* o = self.get()) o->setActive(false);
                      }));
    if (eng::AudioSource* s = audioSource.get()) s->play();
}

}  // namespace sanshi
