// The navigation surface component and the system that keeps surfaces and agents together.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/nav/nav.h"

namespace eng {

// ---- surface ----

void NavSurface::onCreate() {
    world().system<Navigation>().add(*this);
}

void NavSurface::onDestroy() {
    if (auto* nav = world().findSystem<Navigation>()) nav->remove(*this);
}

// Reads each pose live from the transform, so a block moved since the last pose sync is taken
// where it stands now. A layer named by both masks counts as walkable, because the obstacle mask
// is asked only second.
void NavSurface::collect() {
    boxes_.clear();
    obstacles_.clear();
    for (Collider* c : world().system<Physics>().colliders()) {
        if (!c->isBox() || c->isTrigger || !c->takesPart()) continue;
        const int layer = c->gameObject().layer();
        // The shifts below are defined only for 0 to 31.
        if (layer < 0 || layer > 31) continue;
        const Bounds b = c->livePose().bounds;
        if (layerMask & (1u << layer))
            boxes_.push_back({b.min, b.max});
        else if (obstacleMask & (1u << layer))
            obstacles_.push_back({b.min, b.max});
    }
}

void NavSurface::Build() {
    collect();
    mesh_.build(boxes_, {agentRadius, agentHeight, stepHeight}, obstacles_);
    // Set before the agents are told: an ensureBuilt() call made during that notice returns the
    // new mesh and does not build again.
    built_ = true;
    ++buildCount_;
    if (created()) world().system<Navigation>().surfaceRebuilt(*this);
}

const NavMesh& NavSurface::ensureBuilt() {
    if (!built_) Build();
    return mesh_;
}

// ---- system ----

Navigation::Navigation(World& world) : world_(world) {}

void Navigation::add(NavSurface& s) {
    if (std::find(surfaces_.begin(), surfaces_.end(), &s) == surfaces_.end()) surfaces_.push_back(&s);
}
void Navigation::remove(NavSurface& s) {
    std::erase(surfaces_, &s);
}
void Navigation::add(NavAgent& a) {
    if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
}
void Navigation::remove(NavAgent& a) {
    std::erase(agents_, &a);
}

// The first active surface in order of registration wins; null when none is active.
NavSurface* Navigation::surface() const {
    for (NavSurface* s : surfaces_)
        if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

void Navigation::surfaceRebuilt(NavSurface& s) {
    // Rebuilding a surface other than the current one disturbs no agent.
    if (surface() != &s) return;
    // A copy, so that agents registering or leaving during the notice cannot invalidate the loop.
    auto agents = agents_;
    for (NavAgent* a : agents) a->surfaceChanged();
}

void Navigation::onPhysics(World& w) {
    // A surface never built is baked now, before any agent needs it.
    stepSurfaces_.assign(surfaces_.begin(), surfaces_.end());
    for (NavSurface* s : stepSurfaces_)
        if (s->isActiveAndEnabled() && !s->built()) s->Build();
    const float dt = w.time().deltaTime;
    // Copied after the builds, so agents added by them advance in this step too.
    stepAgents_.assign(agents_.begin(), agents_.end());
    for (NavAgent* a : stepAgents_)
        if (a->isActiveAndEnabled()) a->advance(dt);
}

}  // namespace eng
