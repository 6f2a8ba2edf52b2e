#include "game/player/push_stone.h"

#include <algorithm>
#include <array>

#include "engine/audio/audio.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "game/player/player_controller.h"
#include "game/player/tap_judge.h"
#include "game/util/fun_lib.h"
#include "game/world/can_move_block.h"
#include "game/world/level_manager.h"

namespace sanshi {

void PushStone::onCreate() {
    rig = getComponent<eng::Rigidbody>();
    player = world().findObjectOfType<PlayerController>();
    if (transform().childCount() > 0) render = transform().child(0)->gameObject().getComponent<eng::Renderer>();
    if (render) materialOri = render->sharedMaterial();
    audioSource = getComponent<eng::AudioSource>();
}

void PushStone::onUpdate() {
    const bool chosen = LevelManager::ChooseBlock == &gameObject() && !LevelManager::instance->cameraMoving;
    if (chosen)
        ChooseThis();
    else
        DontChooseThis();
    // The stone may have been chosen in the frame before; the release itself may be the UI's.
    if (world().system<eng::Input>().buttonReleased() && choose && player && !FunLib::IsClickUI()) {
        player->RecordTap(JudgeTap(*player, gameObject()));
        player->PushStone(FindStoneSidePos(), &transform());
    }
}

// A stone removed while it falls would otherwise leave the character's flag set for good, and a
// garage would then take any later stone entering it for a falling one.
void PushStone::onDestroy() {
    if (falling_ && player) player->stoneFalling = false;
}

// Chosen, the stone takes the tap; it lights up only when that tap would start a push, so that
// a stone that cannot be pushed from here or in this view never promises one.
void PushStone::ChooseThis() {
    lit_ = player && !JudgeTap(*player, gameObject()).Refused();
    if (render) render->setSharedMaterial(lit_ ? materialChoose : materialOri);
    choose = true;
}

void PushStone::DontChooseThis() {
    if (render) render->setSharedMaterial(materialOri);
    lit_ = false;
    choose = false;
}

// Ties go to the first axis in the order +x, -x, +z, -z.
eng::Vec3 PushStone::FindStoneSidePos() const {
    const eng::Vec3 d = (player->transform().position() - transform().position()).normalized();
    constexpr std::array<eng::Vec3, 4> axes{eng::Vec3::right(), eng::Vec3::left(), eng::Vec3::forward(),
                                            eng::Vec3::back()};
    float best = eng::dot(d, axes[0]);
    for (const eng::Vec3& a : axes) best = std::max(best, eng::dot(d, a));
    for (const eng::Vec3& a : axes)
        if (eng::dot(d, a) >= best - 0.01f) return transform().position() + a * 3;
    return transform().position();
}

void PushStone::PlayAudio() {
    if (!audioSource) return;
    audioSource->setTime(0.1f);
    audioSource->play();
}

// The stone counts as falling from the moment it is let go: with long frames it can reach a
// garage's bay before the fall routine first looks at its speed, and the garage would then take
// it for a stone merely resting there.
void PushStone::UseGravity() {
    if (rig) rig->useGravity = true;
    if (player) player->stoneFalling = true;
    falling_ = true;
    startRoutine(StoneFallCor());
}

eng::Routine PushStone::StoneFallCor() {
    co_await eng::waitSeconds(0.2f);
    while (rig && player && rig->velocity().y < -0.1f) {
        player->stoneFalling = true;
        falling_ = true;
        co_await eng::nextFrame();
    }
    if (player) player->stoneFalling = false;
    falling_ = false;
    if (rig) rig->useGravity = false;
    // The stone has landed: it records the block it now stands on (else a later return from a
    // view would drop it back onto the block it was pushed off), and it covers that tile on the
    // navigation surface.
    if (auto* riding = getComponent<CanMoveBlock>()) riding->FindStander();
    LevelManager::instance->BuildNavMesh();
}

}  // namespace sanshi
