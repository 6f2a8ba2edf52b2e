#include "game/world/mechanism.h"

#include "engine/physics/physics.h"
#include "game/core/time_action.h"
#include "game/tween/material_animations.h"
#include "game/world/level_manager.h"
#include "game/world/required.h"
#include "game/world/viewer_side.h"

namespace sanshi {

Mechanism::Mechanism() {
    maxXZ = 50;
    maxY = 50;
}

void Mechanism::onCreate() {
    materialAnimation = getComponent<MaterialFloatAnimation>();
    boxCollider = getComponent<eng::BoxCollider>();
}

BlockBase* Mechanism::RevealHidden() {
    BlockBase* hidden = LevelManager::instance->FindLastBlock(transform().position(), this);
    if (hidden) hidden->gameObject().setActive(true);
    return hidden;
}

void Mechanism::TriggerOn() {
    Required(materialAnimation, "mechanism animation").Play(0);
    Required(boxCollider, "mechanism collider").setEnabled(true);
    if (outline) outline->setActive(false);
    LevelManager::instance->BuildNavMesh();
}

void Mechanism::TriggerOff() {
    Required(materialAnimation, "mechanism animation").Play(1);
    Required(boxCollider, "mechanism collider").setEnabled(false);
    if (outline) outline->setActive(true);
    RevealHidden();
    LevelManager::instance->BuildNavMesh();
    // Nothing moves a mechanism back, so each vanishing in an axis view leaves it one unit
    // further toward that view's viewer.
    transform().translate(ViewerSide(CameraController::cameralook));
}

Mechanism2::Mechanism2() {
    maxXZ = 50;
    maxY = 50;
}

void Mechanism2::TriggerOn() {
    Required(materialAnimation, "mechanism animation").Play(0);
    Required(boxCollider, "mechanism collider").setEnabled(false);
    BlockBase* hidden = RevealHidden();
    LevelManager::instance->BuildNavMesh();
    if (!hidden) return;  // only in an axis view is anything found
    const eng::Vec3 remembered = hidden->transform().position();
    const CameraLook view = CameraController::cameralook;
    // Set back while this mechanism's vanishing plays, so that it stays drawn in front.
    hidden->transform().translate(-ViewerSide(view));
    eng::Ref<BlockBase> block = hidden;
    TimeAction::Delay(1, eng::Action<>([block, remembered, view] { Restore(block, remembered, view); }));
}

// The restore is skipped when the block is gone or the view is no longer the one of the nudge
// (a turn in progress counts as leaving it): the view change puts the block where the new view
// wants it, and writing the remembered place would pull it out of that projection.
void Mechanism2::Restore(eng::Ref<BlockBase> block, eng::Vec3 pos, CameraLook view) {
    if (!block || block->gameObject().destroyPending()) return;
    if (CameraController::cameralook != view || LevelManager::instance->cameraMoving) return;
    block->transform().setPosition(pos);
}

void Mechanism2::TriggerOff() {
    Required(materialAnimation, "mechanism animation").Play(1);
    Required(boxCollider, "mechanism collider").setEnabled(true);
    LevelManager::instance->BuildNavMesh();
    if (BlockBase* hidden = LevelManager::instance->FindLastBlock(transform().position(), this))
        hidden->gameObject().setActive(false);
}

}  // namespace sanshi
