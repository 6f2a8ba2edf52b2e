/*
 * Polls the view and the block's collider each frame, and repaints block, outline and frame only
 * when either answer changes.
 */
#include "game/world/mechanism_look.h"

#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "game/world/camera_controller.h"

namespace sanshi {

void MechanismLook::onCreate() {
    // Read before any shading, so that Show scales the plain colour each time instead of darkening
    // an already dark one.
    if (eng::MeshRenderer* r = block.get()) blockColor_ = r->material().color();
    if (eng::MeshRenderer* r = outline.get()) outlineColor_ = r->material().color();
    if (eng::GameObject* f = frame.get()) f->setActive(false);
}

void MechanismLook::onUpdate() {
    const bool apart = CameraController::cameralook != CameraLook::Orig;
    const eng::BoxCollider* s = solid.get();
    const bool standing = s && s->enabled();
    // The first frame paints even when both answers are false, the fields' starting values.
    if (known_ && apart == apart_ && standing == standing_) return;
    Show(apart, standing);
}

void MechanismLook::Show(bool apart, bool standing) {
    known_ = true;
    apart_ = apart;
    standing_ = standing;
    if (eng::MeshRenderer* r = block.get()) {
        const eng::Color c = blockColor_;
        const float k = apart ? kAxisShade : 1.0f;
        // A red of 0.8 becomes 0.44 in an axis view; alpha stays as it was.
        r->material().setColor(eng::Color(c.r * k, c.g * k, c.b * k, c.a));
    }
    if (eng::MeshRenderer* r = outline.get()) r->material().setColor(apart ? kAxisOutlineColor : outlineColor_);
    if (eng::GameObject* f = frame.get()) f->setActive(apart && standing);
}

}  // namespace sanshi
