// Scene objects, transforms and components.
//
// Lifecycle (enforced in world.cpp):
//   onCreate   once, when the object is first active in the hierarchy (an object authored switched
//              off gets it when first switched on). Within one construction batch (a scene load,
//              a template instantiation) every creation hook runs after the batch is built, in
//              creation order, each followed by that component's onEnable.
//   onEnable   after onCreate and on every later switch to enabled-and-active.
//   onStart    once, before the component's first onUpdate, in the frame's start phase; every
//              creation hook of a scene therefore precedes every first-frame hook.
//   onUpdate   every frame while enabled and active.
//   onTriggerEnter / onTriggerExit  from the physics step.
//   onDisable  when it stops being enabled-and-active (also before destruction).
//   onDestroy  at the end of the frame step in which destroy() was called, if onCreate ran.
// Switching an object off stops the hooks of everything under it and ends its routines.
// Bus callbacks and direct calls reach a component whatever its state.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/scene/routine.h"

namespace eng {

class GameObject;
class Component;
class World;
class Collider;

// dynamic_cast from a component to T, remembered per concrete type: the lookups by type run
// for every object every frame, and the library's cast walks the class tree comparing names.
// For one concrete type the step from its Component part to its T part never changes, so the
// first cast of each type is the only real one (a failed cast is remembered as well).
template <class T>
T* componentCast(Component* c);

// Counts the changes that may move, show, hide or reorder UI rectangles: a transform of the UI
// changed (see Transform::markUi), the tree changed under or above a canvas, an object that
// places UI or a component on one was switched on or off, added, made or destroyed. Changes of
// objects that place no UI (the world's blocks, the character) do not count. The UI lays itself
// out and hit-tests the pointer again only when the count moved. One count for every world: a
// change in one only costs the others a new layout.
namespace scenedetail {
inline std::uint64_t uiChanges = 1;
inline std::uint64_t transformClock = 0;  // counts changes of every transform's local values
inline std::uint64_t activityChanges = 1;
}
inline std::uint64_t uiChangeCount() { return scenedetail::uiChanges; }
inline void noteUiChange() { ++scenedetail::uiChanges; }

// Counts the changes that may make a component take part or stop taking part in what the
// systems answer, anywhere: an object switched on or off, a component enabled, disabled, made
// or marked for destruction, a parent changed, a layer changed. Noted before the change shows,
// so that an answer kept under an older count is never given after it. Queries keep their
// answers while it and their own state stand still.
inline std::uint64_t activityChangeCount() {
    return scenedetail::activityChanges;
}
inline void noteActivityChange() {
    ++scenedetail::activityChanges;
}

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p) { set(localPosition_, p); }
    void setLocalRotation(Quat q) { set(localRotation_, q); }
    void setLocalScale(Vec3 s) { set(localScale_, s); }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 deg) { set(localRotation_, Quat::euler(deg)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 deg) { setRotation(Quat::euler(deg)); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    void lookAt(Vec3 worldTarget, Vec3 up = Vec3::up());

    Mat4 localToWorld() const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    Transform* parent() const { return parent_; }
    // Keeps the world pose when `keepWorld`, else the local values.
    void setParent(Transform* parent, bool keepWorld = true);
    size_t childCount() const { return children_.size(); }
    Transform* child(size_t i) const { return children_[i]; }
    const std::vector<Transform*>& children() const { return children_; }
    // Direct child with this name, or nullptr.
    Transform* find(std::string_view name) const;
    void setAsLastSibling();
    size_t siblingIndex() const;
    Transform* root();
    bool isChildOf(const Transform* other) const;

    // This transform and those above it place UI rectangles: their changes count as UI changes
    // (uiChangeCount). Said by the UI's rectangles; stays for the transform's life.
    void markUi() {
        for (Transform* t = this; t && !t->ui_; t = t->parent_) t->ui_ = true;
    }
    bool placesUi() const { return ui_; }
    // This transform and all below it lie in a UI tree (a canvas and what is under it): they
    // place UI (markUi), and so does whatever is put under them later, from the moment it is.
    void markUiTree();
    // The latest change of the local values or the parent of this transform or any above it,
    // on a clock that only goes forward (transformClock()): a pose taken at clock value T is
    // still right while this is at most T.
    std::uint64_t chainChanged() const {
        std::uint64_t latest = 0;
        for (const Transform* t = this; t; t = t->parent_) latest = std::max(latest, t->changed_);
        return latest;
    }
    static std::uint64_t transformClock() { return scenedetail::transformClock; }

private:
    friend class World;
    void touched() {
        changed_ = ++scenedetail::transformClock;
        if (ui_) noteUiChange();
    }
    template <class V>
    void set(V& field, V value) {
        changed_ = ++scenedetail::transformClock;
        if (ui_ && !(field == value)) noteUiChange();
        field = value;
    }
    GameObject& owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    bool ui_ = false;
    bool uiTree_ = false;        // everything below is uiTree_ as well
    std::uint64_t changed_ = 0;  // on transformClock
};

class GameObject : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& world() const { return world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) {
        if (l != layer_) noteActivityChange();
        layer_ = l;
    }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void setActive(bool on);
    // Set by destroy(): the object goes at the end of this frame step.
    bool destroyPending() const { return destroyPending_; }

    template <class T, class... A>
    T* addComponent(A&&... args);

    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    // Searches this object, then its parents.
    template <class T>
    T* getComponentInParent() const;
    // Searches this object and all below it, depth first; `includeInactive` as the name says.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Component;
    Component* attach(std::unique_ptr<Component> c);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    World& world_;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool destroyPending_ = false;
    bool created_ = false;     // creation hooks have run
    bool persistent_ = false;  // kept across scene loads
    bool dying_ = false;       // in the tree being torn down now: leaves the world's lists
    std::vector<std::unique_ptr<Component>> components_;
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const { return gameObject_->transform(); }
    World& world() const { return gameObject_->world(); }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const { return enabled_ && created_ && gameObject_->activeInHierarchy(); }
    // Whether its creation hook has run.
    bool created() const { return created_; }
    // Whether its first-frame hook has run.
    bool started() const { return started_; }

    template <class T>
    T* getComponent() const { return gameObject_->getComponent<T>(); }

    // Starts a routine owned by this component (see routine.h). Refused, with an error in the
    // log, while the object is inactive.
    RoutineHandle startRoutine(Routine r);
    void stopRoutine(RoutineHandle& h);
    void stopAllRoutines();

    // A readable name of the concrete type, for log lines.
    std::string typeName() const;

protected:
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    // A type that does not override the every-frame hook runs this one once; the world then
    // knows it has none and no longer calls it (an override must not call it either).
    virtual void onUpdate() { updateless_ = true; }
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

private:
    friend class World;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledReported_ = false;  // last onEnable/onDisable sent
    bool destroyPending_ = false;
    bool updateless_ = false;  // its type has no every-frame hook
    std::uint64_t order_ = 0;
};

// A template: a named builder of an object hierarchy. Instances are named after it + "(Clone)".
struct Prefab {
    std::string name;
    std::function<void(GameObject& root)> build;
};

// A change of this object counts as a UI change when it places UI.
inline void noteUiChangeOf(const GameObject& obj) {
    if (obj.transform().placesUi()) noteUiChange();
}

// ---- template definitions ----

namespace detail {
struct CastEntry {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;  // from the Component part to the T part; kNoCast when there is none
};
inline constexpr std::ptrdiff_t kNoCast = PTRDIFF_MIN;
inline constexpr std::size_t kCastSlots = 64;  // per T; a clash only costs a real cast
}  // namespace detail

template <class T>
T* componentCast(Component* c) {
    if constexpr (std::is_same_v<std::remove_cv_t<T>, Component>) {
        return c;
    } else {
        if (!c) return nullptr;
        thread_local detail::CastEntry known[detail::kCastSlots];
        const std::type_info* type = &typeid(*c);
        detail::CastEntry& e = known[(reinterpret_cast<std::uintptr_t>(type) >> 4) % detail::kCastSlots];
        if (e.type != type) {
            T* t = dynamic_cast<T*>(c);
            e = {type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : detail::kNoCast};
            return t;
        }
        return e.offset == detail::kNoCast ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset);
    }
}

template <class T, class... A>
T* GameObject::addComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    attach(std::move(c));
    return raw;
}

template <class T>
T* GameObject::getComponent() const {
    for (auto& c : components_)
        if (!c->destroyPending_)
            if (auto* t = componentCast<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (!c->destroyPending_)
            if (auto* t = componentCast<T>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
}

template <class T>
void GameObject::collectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_) {
        if (c->destroyPending_) continue;
        if (auto* t = componentCast<T>(c.get())) {
            out.push_back(t);
            if (firstOnly) return;
        }
    }
    for (Transform* ch : transform_.children()) {
        ch->gameObject().collectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty()) return;
    }
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    collectInChildren(out, includeInactive, false);
    return out;
}

}  // namespace eng
