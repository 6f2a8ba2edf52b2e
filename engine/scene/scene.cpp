/*
 * Works out world poses, edits the object tree, and passes activation, component and routine
 * requests on to the World. Transforms store only local values, so each world read recurses up the
 * parents and each world write converts back through the parent's inverse. Writes stamp the
 * transform from a shared clock, and the UI and activity counters are raised beside them, so that
 * answers kept elsewhere can be told to be stale.
 */
#include "engine/scene/scene.h"

#include <algorithm>
#include <cxxabi.h>

#include "engine/scene/world.h"

namespace eng {

// ---- Transform ----

Vec3 Transform::transformPoint(Vec3 v) const {
    // Scale, then rotate, then move: with scale 2, no rotation and position (5,0,0), the point
    // (1,0,0) becomes (7,0,0) in the parent's space.
    Vec3 p = localPosition_ + localRotation_ * scale(localScale_, v);
    return parent_ ? parent_->transformPoint(p) : p;
}

Vec3 Transform::inverseTransformPoint(Vec3 w) const {
    Vec3 p = parent_ ? parent_->inverseTransformPoint(w) : w;
    // Undoes transformPoint from the outermost parent inwards: (7,0,0) less position (5,0,0) is
    // (2,0,0), and scale 2 gives back (1,0,0). An axis of zero scale yields 0 instead of a
    // division by zero.
    Vec3 q = localRotation_.inverse() * (p - localPosition_);
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
    return {safeDiv(q.x, localScale_.x), safeDiv(q.y, localScale_.y), safeDiv(q.z, localScale_.z)};
}

Vec3 Transform::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }
Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }
// Multiplies scales axis by axis and ignores rotations, so it is only approximate when a rotated
// child sits under an unevenly scaled parent.
Vec3 Transform::lossyScale() const { return parent_ ? scale(parent_->lossyScale(), localScale_) : localScale_; }

void Transform::setPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    touched();
}
void Transform::setRotation(Quat q) {
    localRotation_ = parent_ ? (parent_->rotation().inverse() * q).normalized() : q;
    touched();
}

void Transform::lookAt(Vec3 target, Vec3 up) {
    Vec3 d = target - position();
    // A target at this very position gives no direction, so the rotation stays as it is.
    if (d.sqrMagnitude() > 0) setRotation(Quat::lookRotation(d, up));
}

Mat4 Transform::localToWorld() const {
    Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorld() * local : local;
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->isChildOf(this)) return;  // would make a cycle
    // The world pose must be read before parent_ changes, since all three walk the old chain.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    const bool leftUi = parent_ && parent_->ui_;
    noteActivityChange();  // what is active below may change with the parent
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    changed_ = ++scenedetail::transformClock;
    // Put into a UI tree, it and all below it are UI from now on.
    if (parent_ && parent_->uiTree_) markUiTree();
    // markUi stops at the first transform already marked, so starting from this one would not
    // reach the new parents.
    if (ui_ && parent_) parent_->markUi();
    if (ui_ || leftUi) noteUiChange();
    if (keepWorld) {
        setPosition(wp);
        setRotation(wr);
        if (parent_) {
            Vec3 ps = parent_->lossyScale();
            auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
            // Dividing by the parent's world scale keeps the product: world scale 2 under a parent
            // of 4 gives local 0.5.
            localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
            changed_ = ++scenedetail::transformClock;
        } else {
            localScale_ = ws;
            changed_ = ++scenedetail::transformClock;
        }
    }
}

void Transform::markUiTree() {
    markUi();
    // A marked transform has its whole subtree marked already, so the walk can end here.
    if (uiTree_) return;
    uiTree_ = true;
    for (Transform* c : children_) c->markUiTree();
}

Transform* Transform::find(std::string_view name) const {
    for (Transform* c : children_)
        if (c->owner_.name() == name) return c;
    return nullptr;
}

void Transform::setAsLastSibling() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    std::erase(sib, this);
    sib.push_back(this);
    if (ui_) noteUiChange();
}

size_t Transform::siblingIndex() const {
    // A root also answers 0, the same as a first child.
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<size_t>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// The walk starts at this transform itself, so it counts as its own child.
bool Transform::isChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

// ---- GameObject ----

GameObject::GameObject(World& world, std::string name) : world_(world), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() {
    // Components go first, while the object they point at still exists.
    components_.clear();
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::setActive(bool on) { world_.setActive(*this, on); }

Component* GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The back pointer is set before registration because a component reaches its world and
    // transform through it.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    world_.registerComponent(*raw);
    return raw;
}

// ---- Component ----

Component::~Component() = default;

void Component::setEnabled(bool on) { world().setEnabled(*this, on); }

RoutineHandle Component::startRoutine(Routine r) { return world().startRoutine(*this, std::move(r)); }
void Component::stopRoutine(RoutineHandle& h) { world().stopRoutine(h); }
void Component::stopAllRoutines() { world().stopRoutinesOf(*this); }

std::string Component::typeName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : mangled;
    // The demangler allocates its result with malloc, so it is freed once copied; on failure the
    // mangled name is returned and freeing null does nothing.
    std::free(demangled);
    return out;
}

}  // namespace eng
