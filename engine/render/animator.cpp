/*
 * Blends a walk bob in and out and poses one child object with it. Each update moves the weight
 * toward the walk parameter's state, advances the phase, then writes the child's local pose from
 * the stored rest pose.
 */
#include "engine/render/animator.h"

#include "engine/scene/world.h"

namespace eng {

bool Animator::getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

float Animator::getFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

void Animator::setBobTarget(Transform* target) {
    target_ = target ? &target->gameObject() : nullptr;
    if (!target) return;
    // Call this while the child stands at rest: a pose taken mid-bob would become the new rest.
    restPosition_ = target->localPosition();
    restRotation_ = target->localRotation();
}

void Animator::onUpdate() {
    const float dt = world().time().deltaTime * speed;
    const float goal = getBool(bob.walkParameter) ? 1.0f : 0.0f;
    const float rate = bob.blendSeconds > 0 ? dt / bob.blendSeconds : 1.0f;
    // With speed 1, blendSeconds 0.12 and a 0.03 s frame, the weight moves by 0.25, so a full
    // blend takes four frames.
    weight_ = goal > weight_ ? std::min(goal, weight_ + rate) : std::max(goal, weight_ - rate);
    // The phase only runs while walking, so a new walk always starts on the ground.
    phase_ = weight_ > 0 ? phase_ + dt * bob.stepsPerSecond * kPi : 0.0f;
    GameObject* t = target_.get();
    if (!t) return;
    // The absolute sine repeats every kPi, so each step gives one bounce and the lift never goes
    // below rest.
    const float lift = std::abs(std::sin(phase_)) * bob.height * weight_;
    t->transform().setLocalPosition(restPosition_ + Vec3::up() * lift);
    t->transform().setLocalRotation(restRotation_ * Quat::euler(bob.leanDegrees * weight_, 0, 0));
}

}  // namespace eng
