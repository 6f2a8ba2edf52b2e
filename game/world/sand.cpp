/*
 * Crumbles a tile after the player leaves its trigger: SandTrigger calls Disappear, which starts
 * the animation, uncovers a block sharing the tile's spot and rebuilds the navigation surface at
 * once, while the tile itself stays until the animation's end action destroys it.
 */
#include "game/world/sand.h"

#include "engine/audio/audio.h"
#include "engine/physics/physics.h"
#include "game/player/player_controller.h"
#include "game/tween/material_animations.h"
#include "game/world/can_move_block.h"
#include "game/world/level_manager.h"
#include "game/world/required.h"
#include "game/world/viewer_side.h"

namespace sanshi {

Sand::Sand() {
    maxXZ = 50;
    maxY = 50;
}

void Sand::onCreate() {
    Ground::onCreate();
    player = world().findObjectOfType<PlayerController>();
}

void Sand::Disappear() {
    const CanMoveBlock* riding = Required(player, "character").canMoveBlock;
    // The used flag keeps a second exit during the crumbling from starting it again.
    if ((riding && riding->IsOverlap) || used || LevelManager::instance->cameraMoving) return;
    auto& crumble = Required(getComponent<MaterialFloatAnimation>(), "sand crumbling animation");
    eng::GameObject* self = &gameObject();
    crumble.BindEndAction(0, eng::Action<>([self] { self->world().destroy(self); }));
    crumble.Play(0);
    Required(getComponent<eng::AudioSource>(), "sand sound").play();
    used = true;
    // Looked up before the translate below, because the match is by position.
    if (BlockBase* hidden = LevelManager::instance->FindLastBlock(transform().position(), this))
        hidden->gameObject().setActive(true);
    // Off the layer "Block": no block ray, tap ray or riding ray sees it, and the rebuilt
    // navigation surface (which collects that layer only) leaves it out.
    gameObject().setLayer(0);
    // Comes after the reveal and the layer change, so that the rebuild takes account of both.
    LevelManager::instance->BuildNavMesh();
    // Adds 1 to x in the right view; in the oblique view the vector is zero and the tile stays
    // put.
    transform().translate(ViewerSide(CameraController::cameralook));
}

void SandTrigger::onCreate() {
    sand = gameObject().getComponentInParent<Sand>();
}

void SandTrigger::onTriggerExit(eng::Collider& other) {
    if (other.gameObject().compareTag("Player")) Required(sand, "sand tile above its trigger").Disappear();
}

}  // namespace sanshi
