#include "engine/scene/world.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "engine/app/app.h"
#include "engine/core/log.h"

namespace eng {

// ---- layers ----

namespace {
// One table shared by all worlds. It has 32 entries because mask() gives each layer one bit of a
// 32-bit integer.
std::array<std::string, 32>& layerNames() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n{};
        n[0] = "Default";
        n[5] = "UI";
        return n;
    }();
    return names;
}
// Per thread: the world last constructed, stepped or made current on this thread.
thread_local World* g_current = nullptr;
}  // namespace

int Layers::nameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this test an empty name would match the first
    // unnamed layer instead of giving -1.
    if (name.empty()) return -1;
    auto& n = layerNames();
    for (int i = 0; i < 32; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}
std::string Layers::layerToName(int layer) {
    return layer >= 0 && layer < 32 ? layerNames()[static_cast<size_t>(layer)] : std::string();
}
// Unknown names add no bit, so a list of nothing but unknown names gives 0. With the initial
// table, "Default" and "UI" give bits 0 and 5: 1 | 32 = 33.
std::uint32_t Layers::mask(std::initializer_list<std::string_view> names) {
    std::uint32_t m = 0;
    for (auto nm : names) {
        int l = nameToLayer(nm);
        if (l >= 0) m |= 1u << l;
    }
    return m;
}
void Layers::define(int layer, std::string name) {
    if (layer >= 0 && layer < 32) layerNames()[static_cast<size_t>(layer)] = std::move(name);
}
void Layers::reset() {
    auto& n = layerNames();
    n.fill({});
    n[0] = "Default";
    n[5] = "UI";
}

// ---- routines: awaiting ----

co::suspend_always Routine::promise_type::await_transform(NextFrame) {
    // Remembering the frame keeps a routine from running twice in one step: suspended during frame
    // 10, it is passed over by runRoutines of frame 10 and resumed in frame 11.
    state->wait = WaitKind::NextFrame;
    state->suspendFrame = state->world->time().frameCount;
    return {};
}

co::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    state->wait = WaitKind::Seconds;
    state->suspendFrame = state->world->time().frameCount;
    // The wake time is absolute game time: at time 2.0 a wait of 0.5 gives 2.5. A wait of zero
    // still lasts until the next frame, because suspendFrame is tested as well.
    state->wakeTime = state->world->time().time + static_cast<double>(w.seconds);
    return {};
}

// ---- world ----

std::size_t worlddetail::newTypeSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

World::World() : app_(std::make_unique<App>()) { g_current = this; }

World::~World() {
    // Tear everything down with its destruction hooks, persistent objects included.
    std::vector<GameObject*> roots = rootObjects();
    for (GameObject* r : roots)
        if (r->alive()) destroyTreeNow(*r);
    for (auto& s : routines_)
        if (s->handle) s->handle.destroy();
    routines_.clear();
    systemSlots_.clear();
    systems_.clear();
    systemSlots_.clear();  // a system's destructor may have looked another up
    if (g_current == this) g_current = nullptr;
}

World* World::current() { return g_current; }
void World::makeCurrent() { g_current = this; }
void World::forgetCurrent() { g_current = nullptr; }
App& World::app() { return *app_; }

namespace {
// World::guarded without the function wrapper, for the calls made every frame.
template <class F>
bool guardedCall(const char* what, F&& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        log::error(std::string(what) + " raised: " + e.what(), std::current_exception());
    } catch (...) {
        log::error(std::string(what) + " raised an unknown exception", std::current_exception());
    }
    return false;
}
}  // namespace

bool World::guarded(const char* what, const std::function<void()>& fn) {
    return guardedCall(what, fn);
}

namespace {
// Calls one lifecycle hook; an exception ends only that hook and goes to the log.
template <class F>
void callHook(Component& c, const char* hook, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        log::error(c.typeName() + "." + hook + " on '" + c.gameObject().name() + "' raised: " + e.what(),
                   std::current_exception());
    } catch (...) {
        log::error(c.typeName() + "." + hook + " on '" + c.gameObject().name() + "' raised an unknown exception",
                   std::current_exception());
    }
}
}  // namespace

GameObject* World::createObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = obj.get();
    objects_.push_back(std::move(obj));
    // Put under a UI tree, setting the parent counts the change; a new object elsewhere has
    // nothing the UI shows.
    if (parent) raw->transform().setParent(parent, false);
    return raw;
}

void World::registerComponent(Component& c) {
    c.order_ = nextOrder_++;
    components_.push_back(&c);
    unstarted_.push_back(&c);
    updating_.push_back(&c);
    noteUiChangeOf(c.gameObject());
    if (batchDepth_ > 0) return;  // the batch runs the creation hooks when it ends
    if (c.gameObject().activeInHierarchy()) createComponent(c);
}

// Batches nest, and the hooks run when the outermost one ends: a template instantiated inside a
// scene builder raises the depth to 2, and its components wait for the whole scene. If build
// throws, what was built so far still gets its hooks before the exception travels on.
void World::batch(const std::function<void()>& build) {
    ++batchDepth_;
    try {
        build();
    } catch (...) {
        --batchDepth_;
        if (batchDepth_ == 0) flushBatch();
        throw;
    }
    // Lowered before the flush, so that components added by the creation hooks see no open batch
    // and are created at once.
    --batchDepth_;
    if (batchDepth_ == 0) flushBatch();
}

void World::flushBatch() {
    // Every component not yet created whose object is active gets its hooks, in creation order.
    // Components added by these hooks are created at once (no batch is open any more).
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        // Slots are null between a component's destruction and compactComponents. The scan covers
        // the whole list, so components created earlier are passed over here.
        if (!c || c->created_ || c->destroyPending_) continue;
        if (c->gameObject().activeInHierarchy()) createComponent(*c);
    }
}

// Called outside a batch, this returns after the creation hooks of the active components have run;
// inside one, those hooks are still to come. A prefab without a builder gives a bare object.
GameObject* World::instantiate(const Prefab& prefab, Transform* parent) {
    GameObject* root = nullptr;
    batch([&] {
        root = createObject(prefab.name + "(Clone)", parent);
        if (prefab.build) prefab.build(*root);
    });
    return root;
}

void World::createComponent(Component& c) {
    if (c.created_) return;
    noteActivityChange();
    c.created_ = true;
    noteUiChangeOf(c.gameObject());
    c.gameObject().created_ = true;
    callHook(c, "onCreate", [&] { c.onCreate(); });
    refreshEnabled(c);
}

void World::refreshEnabled(Component& c) {
    bool should = c.created_ && c.enabled_ && !c.destroyPending_ && c.gameObject().activeInHierarchy();
    if (should == c.enabledReported_) return;
    noteActivityChange();
    c.enabledReported_ = should;
    noteUiChangeOf(c.gameObject());
    if (should)
        callHook(c, "onEnable", [&] { c.onEnable(); });
    else
        callHook(c, "onDisable", [&] { c.onDisable(); });
}

void World::setActive(GameObject& obj, bool on) {
    if (obj.activeSelf_ == on) return;
    noteUiChangeOf(obj);
    noteActivityChange();
    bool was = obj.activeInHierarchy();
    obj.activeSelf_ = on;
    bool now = obj.activeInHierarchy();
    if (was && !now) deactivateTree(obj);
    if (!was && now) activateTree(obj);
}

void World::activateTree(GameObject& obj) {
    if (!obj.activeInHierarchy()) return;  // a hook switched it off again
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        if (!c.created_) {
            // In a batch, components not yet created are left to flushBatch; those already created
            // get their enable hook right away.
            if (batchDepth_ == 0) createComponent(c);
        } else {
            refreshEnabled(c);
        }
        if (!obj.activeInHierarchy()) return;
    }
    auto children = obj.transform().children();  // hooks may reparent
    // A child that an earlier hook moved elsewhere is no longer this object's to activate, hence
    // the parent test on the copied list.
    for (Transform* ch : children)
        if (ch->gameObject().activeSelf_ && ch->parent() == &obj.transform()) activateTree(ch->gameObject());
}

// Expects the object to be inactive already, since refreshEnabled reads that state to decide on
// onDisable. Routines end here even for components that were disabled. Children with their own
// flag off were inactive before, so their subtrees are left out.
void World::deactivateTree(GameObject& obj) {
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        refreshEnabled(c);
        stopRoutinesOf(c);
    }
    auto children = obj.transform().children();
    for (Transform* ch : children)
        if (ch->gameObject().activeSelf_) deactivateTree(ch->gameObject());
}

void World::sendTrigger(GameObject& obj, Collider& other, bool enter) {
    if (!obj.activeInHierarchy()) return;
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        // The enabled flag is not consulted: a disabled component on an active object still
        // receives trigger hooks.
        if (!c.created_ || c.destroyPending_) continue;
        if (enter)
            callHook(c, "onTriggerEnter", [&] { c.onTriggerEnter(other); });
        else
            callHook(c, "onTriggerExit", [&] { c.onTriggerExit(other); });
    }
}

void World::setEnabled(Component& c, bool on) {
    if (c.enabled_ == on) return;
    noteActivityChange();
    c.enabled_ = on;
    noteUiChangeOf(c.gameObject());
    if (c.created_) refreshEnabled(c);
}

void World::destroy(GameObject* obj) {
    if (!obj || !obj->alive() || obj->destroyPending_) return;
    noteActivityChange();
    obj->destroyPending_ = true;
    destroyQueue_.push_back(obj);
}

void World::destroy(Component* c) {
    if (!c || !c->alive() || c->destroyPending_) return;
    // The component is not flagged yet: until the destruction phase it can still be found by type
    // and still gets its hooks.
    componentDestroyQueue_.push_back(c);
}

// ---- routines ----

RoutineHandle World::startRoutine(Component& owner, Routine r) {
    // Only the object has to be active; a disabled component may start routines.
    if (!owner.gameObject().activeInHierarchy()) {
        log::error("Routine of " + owner.typeName() + " could not start: '" + owner.gameObject().name() +
                   "' is inactive");
        return {};
    }
    auto h = r.release();
    if (!h) return {};
    auto s = std::make_shared<RoutineState>();
    s->handle = h;
    s->owner = &owner;
    s->world = this;
    s->order = nextOrder_++;
    // Must be set before the first resume, because the await_transform functions write through
    // this pointer.
    h.promise().state = s.get();
    routines_.push_back(s);
    RoutineHandle handle(s);
    resumeRoutine(s);  // the first step runs before the start call returns
    return handle;
}

void World::resumeRoutine(const std::shared_ptr<RoutineState>& s) {
    // While this is set, stopRoutine marks the routine finished without destroying the coroutine,
    // since destroying one that is executing is undefined behaviour.
    s->running = true;
    s->handle.resume();
    s->running = false;
    auto& promise = s->handle.promise();
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            log::error("Routine of " + s->owner->typeName() + " on '" + s->owner->gameObject().name() +
                       "' raised: " + e.what(),
                       std::current_exception());
        } catch (...) {
            log::error("Routine of " + s->owner->typeName() + " raised an unknown exception", std::current_exception());
        }
        // The promise lives inside the coroutine frame, so everything needed from it has to be
        // read before handle.destroy() below.
        promise.error = nullptr;
        s->finished = true;
    }
    if (s->handle.done()) s->finished = true;
    if (s->finished) {
        s->handle.destroy();
        s->handle = {};
    }
}

void World::stopRoutine(RoutineHandle& h) {
    auto s = h.lock();
    if (!s || s->finished) return;
    // The entry stays in routines_ until the sweep in runRoutines; erasing it here would break the
    // loop of stopRoutinesOf, which calls this while walking that list.
    s->finished = true;
    if (!s->running) {
        s->handle.destroy();
        s->handle = {};
    }
    // A routine stopped from inside its own step finishes that step; resumeRoutine frees it.
}

void World::stopRoutinesOf(const Component& owner) {
    for (auto& s : routines_) {
        if (s->owner != &owner || s->finished) continue;
        RoutineHandle h(s);
        stopRoutine(h);
    }
}

void World::runRoutines() {
    const size_t n = routines_.size();
    const std::uint64_t frame = time_.frameCount;
    for (size_t i = 0; i < n; ++i) {
        // A copy of the pointer, because the resumed step may start routines and make the vector
        // reallocate. Routines added that way lie beyond n and are first looked at next frame.
        std::shared_ptr<RoutineState> s = routines_[i];
        if (s->finished || s->running || frame <= s->suspendFrame) continue;
        // Small tolerance: game time is a sum of float deltas.
        if (s->wait == WaitKind::Seconds && time_.time < s->wakeTime - 1e-6) continue;
        resumeRoutine(s);
    }
    std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) { return s->finished; });
}

// ---- frame ----

void World::runStartPhase() {
    // Only the components not started yet, in creation order; those made by a hook wait for
    // the next frame. Those that wait are switched off: none gets ready before something is
    // switched, made or moved (activityChangeCount), so until then they are not looked at again.
    const std::uint64_t activity = activityChangeCount();
    if (unstartedCheckedAt_ == activity) return;
    const size_t n = unstarted_.size();
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        Component* c = unstarted_[i];
        if (!c || c->started_ || c->destroyPending_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        any = true;
        callHook(*c, "onStart", [&] { c->onStart(); });
    }
    // Most frames start nothing: those switched off keep waiting, and the list stays as it is.
    if (any) std::erase_if(unstarted_, [](const Component* c) { return !c || c->started_; });
    // A hook that switched or made something, or a component that came meanwhile, means another look.
    unstartedCheckedAt_ = !any && activityChangeCount() == activity && unstarted_.size() == n ? activity : 0;
}

void World::runUpdatePhase() {
    // Those registered during the phase wait for the next frame (they have not started either).
    const size_t n = updating_.size();
    bool updateless = false;
    for (size_t i = 0; i < n && i < updating_.size(); ++i) {
        Component* c = updating_[i];
        if (!c || c->destroyPending_ || !c->started_ || !c->isActiveAndEnabled()) continue;
        if (c->updateless_) {
            updateless = true;
            continue;
        }
        callHook(*c, "onUpdate", [&] { c->onUpdate(); });
        updateless = updateless || c->updateless_;
    }
    if (updateless) std::erase_if(updating_, [](const Component* c) { return c && c->updateless_; });
}

// By index: a hook run by one system (a trigger, a rebuild) may make the first instance of
// another, which joins the phase at once.
void World::forEachSystem(const char* phase, void (WorldSystem::*hook)(World&)) {
    for (size_t i = 0; i < systems_.size(); ++i) {
        WorldSystem* system = systems_[i].second.get();
        guardedCall(phase, [&] { (system->*hook)(*this); });
    }
}

void World::step(float dt) {
    makeCurrent();
    if (!(dt >= 0)) dt = 0;  // also catches NaN
    // Game time advances by the clamped value, so a long stall does not make it jump: with a
    // maximum of 0.1, a dt of 2 counts as 0.1.
    time_.deltaTime = std::min(dt, time_.maximumDeltaTime);
    time_.time += static_cast<double>(time_.deltaTime);
    ++time_.frameCount;
    stepping_ = true;
    forEachSystem("input", &WorldSystem::onInput);
    forEachSystem("physics", &WorldSystem::onPhysics);
    runStartPhase();
    runUpdatePhase();
    runRoutines();
    runDestruction();
    if (pendingScene_ >= 0) {
        // The request is cleared before loading, so a loadScene call made by the new scene's
        // builder or creation hooks survives and is served in the next step. The new scene is
        // rendered in this step, but its onStart hooks come in the next.
        int idx = std::exchange(pendingScene_, -1);
        loadSceneNow(idx);
    }
    forEachSystem("render", &WorldSystem::onRender);
    stepping_ = false;
}

// ---- destruction ----

namespace {
void collectTree(GameObject& obj, std::vector<GameObject*>& out) {
    out.push_back(&obj);
    for (Transform* ch : obj.transform().children()) collectTree(ch->gameObject(), out);
}
}  // namespace

void World::destroyTreeNow(GameObject& root) {
    // Whatever below places UI, so does the root (the mark goes up to the top).
    const bool ui = root.transform().placesUi();
    if (ui) noteUiChange();
    std::vector<GameObject*> tree;
    collectTree(root, tree);
    noteActivityChange();
    for (GameObject* o : tree) o->destroyPending_ = true;
    // Disable hooks first (for what was enabled), then routines end, then destruction hooks.
    for (GameObject* o : tree)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            c.destroyPending_ = true;
            refreshEnabled(c);
            stopRoutinesOf(c);
        }
    for (GameObject* o : tree)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.created_) callHook(c, "onDestroy", [&] { c.onDestroy(); });
            stopRoutinesOf(c);  // a destruction hook may have started one
        }
    root.transform().setParent(nullptr, false);
    // Every component of the tree leaves the world's lists (one pass over each).
    for (GameObject* o : tree) o->dying_ = true;
    auto drop = [&](std::vector<Component*>& list) {
        for (Component*& c : list)
            if (c && c->gameObject().dying_) c = nullptr;
    };
    drop(components_);
    drop(unstarted_);
    drop(updating_);
    componentsDirty_ = true;
    componentsRemoved();
    // Children point at parents through their transforms; clear the links before freeing.
    for (GameObject* o : tree) {
        o->transform().children_.clear();
        o->transform().parent_ = nullptr;
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& p) { return p->dying_; });
    if (ui) noteUiChange();  // again: a destruction hook may have laid out or hit-tested the dying tree
}

void World::destroyComponentNow(Component& c) {
    const bool ui = c.gameObject().transform().placesUi();
    if (ui) noteUiChange();
    noteActivityChange();
    c.destroyPending_ = true;
    refreshEnabled(c);
    stopRoutinesOf(c);
    if (c.created_) callHook(c, "onDestroy", [&] { c.onDestroy(); });
    stopRoutinesOf(c);
    std::replace(components_.begin(), components_.end(), &c, static_cast<Component*>(nullptr));
    std::replace(unstarted_.begin(), unstarted_.end(), &c, static_cast<Component*>(nullptr));
    std::replace(updating_.begin(), updating_.end(), &c, static_cast<Component*>(nullptr));
    componentsDirty_ = true;
    componentsRemoved();
    auto& list = c.gameObject().components_;
    std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
    if (ui) noteUiChange();
}

void World::runDestruction() {
    // Destruction hooks may destroy more; keep going until both queues are empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto comps = std::exchange(componentDestroyQueue_, {});
        // References are taken for the whole group before any member goes, because destroying one
        // may free another: with a parent and its child both queued, the child's reference is
        // empty once the parent's tree is gone. Components go before objects, so one queued along
        // with its object gets its hooks once.
        std::vector<Ref<Component>> compRefs(comps.begin(), comps.end());
        for (auto& r : compRefs)
            if (Component* c = r.get()) destroyComponentNow(*c);
        auto objs = std::exchange(destroyQueue_, {});
        std::vector<Ref<GameObject>> objRefs(objs.begin(), objs.end());
        for (auto& r : objRefs)
            if (GameObject* o = r.get()) destroyTreeNow(*o);
    }
    compactComponents();
}

void World::compactComponents() {
    if (!componentsDirty_) return;
    std::erase(components_, static_cast<Component*>(nullptr));
    std::erase(updating_, static_cast<Component*>(nullptr));
    componentsDirty_ = false;
    componentsRemoved();
}

// ---- scenes ----

void World::dontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    GameObject& root = obj->transform().root()->gameObject();
    // The root is marked because unloadScene tests roots alone. A marked object later placed under
    // an unmarked root is destroyed along with that root.
    root.persistent_ = true;
}

void World::unloadScene() {
    std::vector<Ref<GameObject>> doomed;
    for (GameObject* r : rootObjects())
        if (!r->persistent_) doomed.emplace_back(r);
    for (auto& r : doomed)
        if (GameObject* o = r.get()) destroyTreeNow(*o);
    // Hooks run during the unload may have queued objects that are freed by now; a later
    // runDestruction must not meet those pointers.
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    compactComponents();
    forEachSystem("scene unload", &WorldSystem::onSceneUnloaded);
}

void World::loadSceneNow(int buildIndex) {
    // Checked before anything is unloaded, so a bad index leaves the current scene as it is.
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= buildList_.size()) {
        log::error("Scene with build index " + std::to_string(buildIndex) + " is not in the build list (" +
                   std::to_string(buildList_.size()) + " scenes); nothing was loaded");
        return;
    }
    unloadScene();
    activeScene_ = buildIndex;
    makeCurrent();
    // If the builder throws, batch still runs the creation hooks of what was built, then the error
    // is logged here and the partial scene stays active.
    guarded("scene builder", [&] { batch([&] { buildList_[static_cast<size_t>(buildIndex)](*this); }); });
}

// Only notes the request, which step() serves after destruction. A second call before then
// replaces the first, and a negative index cancels it.
void World::loadScene(int buildIndex) { pendingScene_ = buildIndex; }

// ---- queries ----

std::vector<GameObject*> World::rootObjects() const {
    std::vector<GameObject*> out;
    // The result is a snapshot in creation order, so callers can destroy objects while walking it.
    for (auto& o : objects_)
        if (!o->transform().parent()) out.push_back(o.get());
    return out;
}

GameObject* World::findWithTag(std::string_view tag) const {
    // A linear search in creation order: among several matches the oldest wins. Inactive objects
    // are not found.
    for (auto& o : objects_)
        if (!o->destroyPending_ && o->tag_ == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroyPending_ && o->tag_ == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

GameObject* World::find(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->destroyPending_ && o->name_ == name && o->activeInHierarchy()) return o.get();
    return nullptr;
}

}  // namespace eng
