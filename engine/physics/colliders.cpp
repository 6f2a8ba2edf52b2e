// Collider and rigid body components: registration with the world's physics and pose reading.
#include <cmath>

#include "engine/physics/physics.h"

namespace eng {

namespace {
Vec3 absVec(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Most blocks are not turned: skip the rotation, which leaves a vector as it is.
Vec3 turned(Quat q, Vec3 v) {
    return q == Quat{} ? v : q * v;
}

Bounds boxBounds(Vec3 c, Quat q, Vec3 h) {
    if (q == Quat{}) return {c - h, c + h};  // what the turned axes below give for no turn
    const Vec3 ax = q * Vec3::right(), ay = q * Vec3::up(), az = q * Vec3::forward();
    const Vec3 e = absVec(ax) * h.x + absVec(ay) * h.y + absVec(az) * h.z;
    return {c - e, c + e};
}
}  // namespace

Collider::~Collider() {
    if (physics_) physics_->remove(*this);
}

bool Collider::takesPart() const {
    return physics_ && isActiveAndEnabled() && !gameObject().destroyPending();
}

void Collider::syncPose() {
    const Transform& t = transform();
    // Nothing on the way up to the root changed since the last sync: the placement is the same.
    if (cacheValid_ && t.chainChanged() <= syncedAt_) return;
    syncedAt_ = Transform::transformClock();
    const Placement now{t.position(), t.rotation(), t.lossyScale()};
    // Most blocks stand still from frame to frame: their pose, and the grid, stay as they are.
    if (cacheValid_ && now == synced_) return;
    synced_ = now;
    // A spinning coin turns its sphere and a block may be put back where it was: the shape in
    // the world stays the same, and so do the grid and the trigger pairs.
    const bool known = cacheValid_ && cachedKey_ == shapeKey();
    const Pose before = cached_;
    cacheValid_ = false;
    if (known && sameShape(before, pose())) return;
    if (physics_) physics_->poseChanged(*this);
}

bool Collider::sameShape(const Pose& a, const Pose& b) const {
    // A sphere's turn changes nothing it meets.
    return a.center == b.center && (!isBox() || a.rotation == b.rotation) && a.halfExtents == b.halfExtents &&
           a.radius == b.radius && a.bounds.min == b.bounds.min && a.bounds.max == b.bounds.max;
}

void physicsdetail::shapeChanged(Collider& c) {
    if (c.physics_) c.physics_->poseChanged(c);
}

const Collider::Pose& Collider::pose() const {
    const auto key = shapeKey();
    if (!cacheValid_ || key != cachedKey_) {
        cached_ = computePose(synced_);
        cachedKey_ = key;
        cacheValid_ = true;
    }
    return cached_;
}

Collider::Pose Collider::livePose() const {
    const Transform& t = transform();
    return computePose({t.position(), t.rotation(), t.lossyScale()});
}

void Collider::onCreate() {
    physics_ = &world().system<Physics>();
    physics_->add(*this);
    syncPose();
}

void Collider::onEnable() {
    syncPose();
}

void Collider::onDisable() {
    if (physics_) physics_->dropPairs(*this);
}

void Collider::onDestroy() {
    if (physics_) physics_->remove(*this);
    physics_ = nullptr;
}

Collider::Pose BoxCollider::computePose(const Placement& at) const {
    Pose p;
    p.center = at.position + turned(at.rotation, scale(center, at.scale));
    p.rotation = at.rotation;
    p.halfExtents = absVec(scale(size, at.scale)) * 0.5f;
    p.bounds = boxBounds(p.center, p.rotation, p.halfExtents);
    return p;
}

Collider::Pose SphereCollider::computePose(const Placement& at) const {
    const Vec3 s = absVec(at.scale);
    Pose p;
    p.center = at.position + turned(at.rotation, scale(center, at.scale));
    p.rotation = at.rotation;
    p.radius = std::fabs(radius.get()) * std::max({s.x, s.y, s.z});
    const Vec3 r{p.radius, p.radius, p.radius};
    p.bounds = {p.center - r, p.center + r};
    return p;
}

void Rigidbody::onCreate() {
    physics_ = &world().system<Physics>();
    physics_->add(*this);
}

void Rigidbody::onDestroy() {
    if (physics_) physics_->remove(*this);
    physics_ = nullptr;
}

}  // namespace eng
