#include "game/world/portal.h"

#include <algorithm>

#include "engine/assets/assets.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "game/core/message_manager.h"
#include "game/game/game_manager.h"
#include "game/player/player_controller.h"
#include "game/world/can_move_block.h"
#include "game/world/level_manager.h"

namespace sanshi {

namespace {

constexpr float kLineRayLength = 100;
constexpr std::uint32_t kAllButDefault = ~1u;  // every layer except layer 0

void PlayPlayerAudio(bool shrinking) {
    if (GameManager::instance) GameManager::instance->PlayPlayerAudio(shrinking);
}

// One frame of the sphere's flight. The step is clamped to the distance left, so that a long
// frame cannot carry the sphere past the arrival ball and on for ever: it lands on the link.
eng::Vec3 FlightStep(eng::Vec3 at, eng::Vec3 target, eng::Vec3 dir, float dt) {
    return at + dir * std::min(dt * Portal::kFlightSpeed, eng::distance(target, at));
}

}  // namespace

void Portal::onCreate() {
    Prop::onCreate();
    player = world().findObjectOfType<PlayerController>();
    if (const eng::Prefab* sphere = eng::Assets::loadPrefab("Sphere")) {
        eng::GameObject* obj = world().instantiate(*sphere);
        obj->transform().setPosition(transform().position());
        obj->transform().setLocalScale(eng::Vec3::one());
        obj->setActive(false);
        sphereObj = obj;
    }
}

bool Portal::UsableNow() const {
    return canUse && linkPortal && linkPortal->gameObject().activeInHierarchy() && linkPortal->canUse;
}

// The conditions in their order; the scale test keeps the arrival at the linked portal (at
// scale 0) from starting a passage back.
bool Portal::MayStartPassage(const eng::Collider& other) const {
    if (!UsableNow() || !other.gameObject().compareTag("Player")) return false;
    if (!player || (player->canMoveBlock && player->canMoveBlock->IsOverlap)) return false;
    // A won level's character walks on and disappears: a passage would end after it has gone and
    // give the HUD its view buttons back behind the win dialog.
    if (!player->enabled()) return false;
    if (player->transform().localScale().x <= 0.99f) return false;
    if (LevelManager::instance->cameraMoving) return false;
    return !player->pushCoroutine.isSet();
}

void Portal::onTriggerEnter(eng::Collider& other) {
    if (MayStartPassage(other)) passage_ = startRoutine(PortalCoroutine());
}

void Portal::onTriggerExit(eng::Collider& other) {
    if (other.gameObject().compareTag("Player")) canUse = true;
}

void Portal::SetSphere(bool on, eng::Vec3 at) {
    if (!sphereObj) return;
    sphereObj->transform().setPosition(at);
    sphereObj->setActive(on);
}

eng::Routine Portal::PortalCoroutine() {
    eng::Transform& character = player->transform();
    PlayPlayerAudio(true);
    MessageManager::Run<bool>(MsgKey::Portaling, true);
    player->SetNavEnable(false);
    while (character.localScale().x > 0) {
        const float dt = world().time().deltaTime;
        character.setLocalScale(character.localScale() - eng::Vec3::one() * (dt * kShrinkPerSecond));
        character.translate(eng::Vec3::up() * (dt * kRisePerSecond));
        co_await eng::nextFrame();
    }
    character.setLocalScale(eng::Vec3::zero());
    character.setPosition(linkPortal->transform().position());
    const eng::Vec3 target = linkPortal->transform().position();
    const eng::Vec3 dir = (target - transform().position()).normalized();
    eng::Vec3 at = transform().position();
    SetSphere(true, at);
    while (eng::distance(target, at) > kArrivalRadius) {
        at = FlightStep(at, target, dir, world().time().deltaTime);
        SetSphere(true, at);
        co_await eng::nextFrame();
    }
    SetSphere(false, at);
    PlayPlayerAudio(false);
    while (character.localScale().x < 1) {
        const float dt = world().time().deltaTime;
        character.setLocalScale(character.localScale() + eng::Vec3::one() * (dt * kGrowPerSecond));
        character.translate(eng::Vec3::down() * (dt * kRisePerSecond));
        co_await eng::nextFrame();
    }
    character.setLocalScale(eng::Vec3::one());
    player->SetNavEnable(true);
    LandAtLink();
    if (player->canMoveBlock) player->canMoveBlock->FindStander();
    MessageManager::Run<bool>(MsgKey::Portaling, false);
}

// In the top view the linked portal lies on the blocks' centre plane, 1.5 below the tile tops
// the character stands on there, and the grow ends another 1.1 or so below it: too far for the
// agent to find the surface as it comes on. From the portal itself the tile is within reach.
void Portal::LandAtLink() {
    eng::NavAgent* agent = player->nav.get();
    if (agent && agent->enabled() && !agent->isOnNavMesh()) agent->warp(linkPortal->transform().position());
}

void Portal::CheckInLine(eng::Vec3 axis) {
    const auto& physics = world().system<eng::Physics>();
    const eng::Vec3 at = transform().position();
    if (physics.raycast(at, -axis, kLineRayLength, kAllButDefault) ||
        physics.raycast(at, axis, kLineRayLength, kAllButDefault))
        canUse = false;
}

void Portal::MoveToRight() {
    Prop::MoveToRight();
    CheckInLine(eng::Vec3::right());
}

void Portal::MoveToForward() {
    Prop::MoveToForward();
    CheckInLine(eng::Vec3::back());
}

void Portal::MoveToOrig() {
    BlockBase::MoveToOrig();
    canUse = true;
}

}  // namespace sanshi
