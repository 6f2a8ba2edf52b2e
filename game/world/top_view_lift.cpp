/*
 * Moves drawn children up for the top view and puts them back afterwards. Raise records the local
 * pose of a child before changing it; Lower writes the recorded poses back and empties the list.
 * Bus messages drive both, and the two messages for the way home are told apart by rider, so that
 * a piece answers just one of them.
 */
#include "game/world/top_view_lift.h"

#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "game/core/message_manager.h"

namespace sanshi {

namespace {

// A child that draws and holds no collider: presentation only.
bool drawnOnly(const eng::GameObject& child) {
    return child.getComponent<eng::Renderer>() && !child.getComponent<eng::Collider>();
}

}  // namespace

void TopViewLift::onCreate() {
    MessageManager::BindAction(MsgKey::MoveToUp, eng::Action<>(this, &TopViewLift::Raise));
    // Any other view, or the way back, puts the drawing home first.
    MessageManager::BindAction(MsgKey::MoveToRight, eng::Action<>(this, &TopViewLift::Lower));
    MessageManager::BindAction(MsgKey::MoveToForward, eng::Action<>(this, &TopViewLift::Lower));
    MessageManager::BindAction(MsgKey::MoveToOrig, eng::Action<>(this, &TopViewLift::BlocksHome));
    MessageManager::BindAction(MsgKey::MoveableMoveToOrig, eng::Action<>(this, &TopViewLift::RidersHome));
}

// Removes the same key and method pairs that onCreate bound, so that the bus keeps no call into a
// destroyed component.
void TopViewLift::onDestroy() {
    MessageManager::Remove(MsgKey::MoveToUp, eng::Action<>(this, &TopViewLift::Raise));
    MessageManager::Remove(MsgKey::MoveToRight, eng::Action<>(this, &TopViewLift::Lower));
    MessageManager::Remove(MsgKey::MoveToForward, eng::Action<>(this, &TopViewLift::Lower));
    MessageManager::Remove(MsgKey::MoveToOrig, eng::Action<>(this, &TopViewLift::BlocksHome));
    MessageManager::Remove(MsgKey::MoveableMoveToOrig, eng::Action<>(this, &TopViewLift::RidersHome));
}

void TopViewLift::BlocksHome() {
    if (!rider) Lower();
}

void TopViewLift::RidersHome() {
    if (rider) Lower();
}

void TopViewLift::Raise() {
    // A second Raise would record the raised pose as the rest: with height 3, y 0 would go to 3,
    // then 6, and Lower would stop at 3.
    if (lifted_) return;
    lifted_ = true;
    moved_.clear();
    for (eng::Transform* child : transform().children()) {
        eng::GameObject& c = child->gameObject();
        if (!drawnOnly(c)) continue;
        moved_.push_back({&c, child->localPosition(), child->localRotation()});
        child->setLocalPosition(child->localPosition() + eng::Vec3{0, height, 0});
        // Multiplied on the left, the turn acts about the parent's axes, after the child's own
        // rotation.
        if (faceUp.get() == &c) child->setLocalRotation(faceUpTurn * child->localRotation());
    }
}

void TopViewLift::Lower() {
    if (!lifted_) return;
    lifted_ = false;
    // A child destroyed while lifted reads empty and is skipped.
    for (const Moved& m : moved_)
        if (eng::GameObject* c = m.visual.get()) {
            c->transform().setLocalPosition(m.rest);
            c->transform().setLocalRotation(m.restTurn);
        }
    moved_.clear();
}

}  // namespace sanshi
