// The world: the live scene's objects, the frame step, scene loading, time and the systems
// (physics, navigation, input, rendering...) that hook into the frame.
//
// Frame order of step():
//   input -> physics (sync collider poses, falling bodies, triggers) -> first-frame hooks of new
//   components -> every-frame hooks -> routines -> deferred destruction -> pending scene load ->
//   render.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/check.h"
#include "engine/scene/scene.h"

namespace eng {

class App;

// Game time as the frame step sees it.
struct Time {
    static constexpr float kMaxDelta = 1.0f / 3.0f;  // a frame's delta is capped at a third of a second
    float maximumDeltaTime = kMaxDelta;              // the cap in force (a setting, like the target rate)
    float deltaTime = 0;       // this frame's delta, seconds (capped)
    double time = 0;           // game time at this frame, seconds (sum of deltas)
    std::uint64_t frameCount = 0;
    int targetFrameRate = -1;  // frames per second the platform loop aims for; -1: its default
};

// The systems a system's phase hooks rely on having run before them in the same phase, named
// in the system's class as `using RunsAfter = eng::RunsAfter<Input>;`. Within a phase the
// systems run in the order they were made, and world.system<T>() makes these before T: this
// declaration is the one place that order is written.
template <class... Systems>
struct RunsAfter {};

// A part of the engine that runs at fixed points of the frame. Found by type: world.system<T>().
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void onInput(World&) {}
    virtual void onPhysics(World&) {}
    virtual void onRender(World&) {}
    // Called while a scene is torn down, after its objects' destruction hooks.
    virtual void onSceneUnloaded(World&) {}
};

// Builds one scene into the world (objects and components); indices are build indices.
using SceneBuilder = std::function<void(World&)>;

// Named layers of the project (0..31) and masks over them.
class Layers {
public:
    static int nameToLayer(std::string_view name);  // -1 when unknown
    static std::string layerToName(int layer);
    // Mask of the named layers; unknown names add nothing (so an unknown name gives 0).
    static std::uint32_t mask(std::initializer_list<std::string_view> names);
    static std::uint32_t mask(std::string_view name) { return mask({name}); }
    static void define(int layer, std::string name);
    static void reset();  // back to the engine's defaults ("Default" = 0, "UI" = 5)
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world being stepped, or the one made last: for static helpers that have no object.
    static World* current();
    void makeCurrent();
    // No world is current until one is made or made current again (a process reset).
    static void forgetCurrent();

    // ---- objects ----
    GameObject* createObject(std::string name = "GameObject", Transform* parent = nullptr);
    // Creates an instance of a template named prefab.name + "(Clone)"; its creation hooks run
    // before this returns (if it ends up active).
    GameObject* instantiate(const Prefab& prefab, Transform* parent = nullptr);
    // Deferred to the end of the current frame step; children go with their parent.
    void destroy(GameObject* obj);
    void destroy(Component* c);
    // Runs `build` with creation hooks held back, then runs them for everything it made, in
    // creation order. Nested batches run their hooks when the outermost one ends.
    void batch(const std::function<void()>& build);

    template <class T>
    T* findObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
    // The first T (in creation order) for which `pred(T&)` holds; `pred` only reads.
    template <class T, class Pred>
    T* findObjectOfType(Pred&& pred, bool includeInactive = false) const;
    GameObject* findWithTag(std::string_view tag) const;  // active objects only
    std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
    GameObject* find(std::string_view name) const;       // active objects only
    std::vector<GameObject*> rootObjects() const;
    size_t objectCount() const { return objects_.size(); }

    // ---- scenes ----
    void setBuildList(std::vector<SceneBuilder> scenes) { buildList_ = std::move(scenes); }
    size_t sceneCount() const { return buildList_.size(); }
    // Loads at once (tears down the current scene, builds the new one). For start-up and tests.
    void loadSceneNow(int buildIndex);
    // Asks for a load at the end of this frame step.
    void loadScene(int buildIndex);
    int activeSceneIndex() const { return activeScene_; }
    bool loadPending() const { return pendingScene_ >= 0; }
    // Keeps a root object alive across scene loads.
    void dontDestroyOnLoad(GameObject* obj);

    // ---- frame ----
    // One frame with the given delta (capped at time().maximumDeltaTime, a third of a second).
    void step(float deltaSeconds);
    const Time& time() const { return time_; }
    Time& time() { return time_; }

    // ---- systems and services ----
    template <class T>
    T& system();  // made on first use, after the systems its RunsAfter names
    template <class T>
    T* findSystem() const;
    // Where T runs within each phase (0 first), or -1 while it is not made.
    template <class T>
    int systemPosition() const;
    App& app();

    // ---- used by the engine's own parts ----
    RoutineHandle startRoutine(Component& owner, Routine r);
    void stopRoutine(RoutineHandle& h);
    void stopRoutinesOf(const Component& owner);
    // Runs `fn` and logs any exception it raises as "<what> raised: <message>".
    static bool guarded(const char* what, const std::function<void()>& fn);
    void setActive(GameObject& obj, bool on);
    void setEnabled(Component& c, bool on);
    void registerComponent(Component& c);
    // Delivers a trigger entry or exit to every created component of `obj` (enabled or not, as
    // components may switch themselves on in response), with the other collider.
    void sendTrigger(GameObject& obj, Collider& other, bool enter);
    bool inBatch() const { return batchDepth_ > 0; }
    bool stepping() const { return stepping_; }

private:
    void activateTree(GameObject& obj);
    void deactivateTree(GameObject& obj);
    void createComponent(Component& c);
    void refreshEnabled(Component& c);
    void runStartPhase();
    void runUpdatePhase();
    void runRoutines();
    void runDestruction();
    void destroyTreeNow(GameObject& obj);
    void destroyComponentNow(Component& c);
    void unloadScene();
    void flushBatch();
    void compactComponents();
    void resumeRoutine(const std::shared_ptr<RoutineState>& s);
    void forEachSystem(const char* phase, void (WorldSystem::*hook)(World&));
    template <class... S>
    void makeSystems(RunsAfter<S...>) {
        (system<S>(), ...);
    }
    template <class... S>
    bool runBefore(RunsAfter<S...>, int position) const {
        return ((systemPosition<S>() >= 0 && systemPosition<S>() < position) && ...);
    }

    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    std::vector<Component*> components_;                // creation order; null = removed
    std::vector<Component*> unstarted_;  // those whose first-frame hook is still to run, the same
    // The activity count when the start phase last found none of them ready (0: look again).
    std::uint64_t unstartedCheckedAt_ = 0;
    // Those that may have an every-frame hook, in creation order: the update phase walks only
    // these. A component whose type turns out to have none leaves at the end of that phase.
    std::vector<Component*> updating_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<GameObject*> batchObjects_;
    int batchDepth_ = 0;
    std::vector<std::shared_ptr<RoutineState>> routines_;  // start order
    std::uint64_t nextOrder_ = 1;
    std::vector<SceneBuilder> buildList_;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    Time time_;
    bool stepping_ = false;
    bool componentsDirty_ = false;
    std::vector<std::pair<std::type_index, std::unique_ptr<WorldSystem>>> systems_;
    std::unique_ptr<App> app_;

    // The components of one type, in creation order, for the lookups by type (which run every
    // frame): new components are appended as they are registered; any removal from
    // components_ makes every list again on its next use.
    struct TypedList {
        std::vector<std::pair<Component*, void*>> items;  // a component and its T part
        size_t scanned = 0;                                // entries of components_ looked at
        std::uint64_t epoch = 0;                           // componentsEpoch_ it was made at
    };
    template <class T>
    const std::vector<std::pair<Component*, void*>>& typed() const;
    void componentsRemoved() { ++componentsEpoch_; }
    mutable std::vector<TypedList> typed_;  // by worlddetail::typeSlot<T>()
    mutable std::vector<WorldSystem*> systemSlots_;  // the systems found so far, by type slot
    std::uint64_t componentsEpoch_ = 1;
};

// ---- template definitions ----

namespace worlddetail {
// A small number of its own for every type the world is asked to find.
std::size_t newTypeSlot();
template <class T>
std::size_t typeSlot() {
    static const std::size_t slot = newTypeSlot();
    return slot;
}
}  // namespace worlddetail

template <class T>
const std::vector<std::pair<Component*, void*>>& World::typed() const {
    const std::size_t slot = worlddetail::typeSlot<T>();
    if (slot >= typed_.size()) typed_.resize(slot + 1);
    TypedList& list = typed_[slot];
    if (list.epoch != componentsEpoch_) {
        list.items.clear();
        list.scanned = 0;
        list.epoch = componentsEpoch_;
    }
    for (; list.scanned < components_.size(); ++list.scanned) {
        Component* c = components_[list.scanned];
        if (T* t = componentCast<T>(c)) list.items.emplace_back(c, static_cast<void*>(t));
    }
    return list.items;
}

template <class T>
T& World::system() {
    if (T* s = findSystem<T>()) return *s;
    if constexpr (requires { typename T::RunsAfter; }) makeSystems(typename T::RunsAfter{});
    auto p = std::make_unique<T>(*this);
    T* raw = p.get();
    systems_.emplace_back(std::type_index(typeid(T)), std::move(p));
    if constexpr (requires { typename T::RunsAfter; })
        ENG_CHECK(runBefore(typename T::RunsAfter{}, systemPosition<T>()),
                  "a system runs after the systems its RunsAfter names, in every phase");
    return *raw;
}

template <class T>
int World::systemPosition() const {
    for (size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i].first == std::type_index(typeid(T))) return static_cast<int>(i);
    return -1;
}

template <class T>
T* World::findSystem() const {
    // Asked many times a frame: found once by type, then by the type's slot.
    const std::size_t slot = worlddetail::typeSlot<T>();
    if (slot < systemSlots_.size() && systemSlots_[slot]) return static_cast<T*>(systemSlots_[slot]);
    for (auto& [type, s] : systems_)
        if (type == std::type_index(typeid(T))) {
            if (slot >= systemSlots_.size()) systemSlots_.resize(slot + 1);
            systemSlots_[slot] = s.get();
            return static_cast<T*>(s.get());
        }
    return nullptr;
}

template <class T>
T* World::findObjectOfType(bool includeInactive) const {
    return findObjectOfType<T>([](const T&) { return true; }, includeInactive);
}

template <class T, class Pred>
T* World::findObjectOfType(Pred&& pred, bool includeInactive) const {
    for (const auto& [c, part] : typed<T>()) {
        if (c->destroyPending_) continue;
        if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
        if (T* t = static_cast<T*>(part); pred(*t)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& [c, part] : typed<T>()) {
        if (c->destroyPending_) continue;
        if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
        out.push_back(static_cast<T*>(part));
    }
    return out;
}

}  // namespace eng
