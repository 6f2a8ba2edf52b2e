// The physics system: registry, ray casts, pose sync, falling bodies and trigger pairs.
#include "engine/physics/physics.h"

#include <algorithm>
#include <bit>

namespace eng {

void Physics::add(Collider& c) {
    if (std::find(colliders_.begin(), colliders_.end(), &c) != colliders_.end()) return;
    c.id_ = nextId_++;
    colliders_.push_back(&c);
    collidersChanged();
    gridValid_ = false;
    contactsValid_ = false;
}

void Physics::remove(Collider& c) {
    dropPairs(c);
    std::erase_if(contacts_, [&](const Pair& p) { return p.a == &c || p.b == &c; });
    if (c.contactsStale_) std::erase(staleContacts_, &c);
    c.contactsStale_ = false;
    std::erase(colliders_, &c);
    c.physics_ = nullptr;
    collidersChanged();
    gridValid_ = false;
}

void Physics::add(Rigidbody& b) {
    if (std::find(bodies_.begin(), bodies_.end(), &b) == bodies_.end()) bodies_.push_back(&b);
}

void Physics::remove(Rigidbody& b) {
    std::erase(bodies_, &b);
    b.physics_ = nullptr;
}

// Erasing keeps the remaining pairs in order, which the merge in updateTriggers() depends on. A
// pair dropped here while the shapes still overlap counts as new at the next update.
void Physics::dropPairs(const Collider& c) {
    std::erase_if(pairs_, [&](const Pair& p) { return p.a == &c || p.b == &c; });
}

void Physics::syncTransforms() {
    for (Collider* c : colliders_) c->syncPose();
}

namespace {
constexpr float kGridCell = 3.0f;  // the game's block size
}  // namespace

// Indices in the grid are places in colliders_, recorded in gridIndex_ at the same moment. A
// rebuild also empties the loose list, so callers must fetch the grid before they visit loose
// colliders.
const physicsdetail::CellGrid& Physics::grid() const {
    if (!gridValid_) {
        gridBounds_.clear();
        for (size_t i = 0; i < colliders_.size(); ++i) {
            colliders_[i]->gridIndex_ = i;
            gridBounds_.push_back(colliders_[i]->pose().bounds);
        }
        grid_.build(gridBounds_, kGridCell);
        loose_.assign(colliders_.size(), 0);
        looseList_.clear();
        gridValid_ = true;
    }
    return grid_;
}

void Physics::shapeChangedOn(int layer) {
    // A collider on a layer no mask can name is never hit by a ray: nothing kept rests on it.
    if (layer >= 0 && layer <= 31) ++layerShapeChanges_[static_cast<size_t>(layer)];
}

Physics::RayState Physics::rayState(std::uint32_t layerMask) const {
    // The sum of counts that only grow moves when any one of them does.
    std::uint64_t shapes = 0;
    for (std::uint32_t m = layerMask; m != 0; m &= m - 1)
        shapes += layerShapeChanges_[static_cast<size_t>(std::countr_zero(m))];
    return {colliderChanges_, shapes, activityChangeCount()};
}

void Physics::poseChanged(Collider& c) {
    shapeChangedOn(c.gameObject().layer());
    if (!c.contactsStale_) {
        c.contactsStale_ = true;
        staleContacts_.push_back(&c);
    }
    if (!gridValid_ || loose_[c.gridIndex_]) return;
    // A character walking inside its cells, or a trigger switched, stays where the grid has it.
    if (grid_.covers(c.gridIndex_, c.pose().bounds)) return;
    // A view change moves every block: past a few loose ones the grid is made again.
    if (looseList_.size() >= 8 + colliders_.size() / 8) {
        gridValid_ = false;
        return;
    }
    loose_[c.gridIndex_] = 1;
    looseList_.push_back(&c);
}

template <class F>
void Physics::visitLoose(F&& f) const {
    for (Collider* c : looseList_) f(c->gridIndex_);
}

template <class F>
void Physics::visitNear(const Bounds& b, F&& f) const {
    const physicsdetail::CellGrid& g = grid();
    visitLoose([&](size_t i) { f(colliders_[i]); });
    g.query(b, [&](size_t i) {
        if (!loose_[i]) f(colliders_[i]);
    });
}

void Physics::rayTest(Collider& c, Vec3 origin, Vec3 dir, float maxDistance, std::uint32_t layerMask,
                      std::optional<RaycastHit>& best) {
    if (c.isTrigger) return;
    const int layer = c.gameObject().layer();
    if (layer < 0 || layer > 31 || !(layerMask & (1u << layer))) return;
    // The bounds first: whether the collider takes part walks its object's parents.
    const Collider::Pose& pose = c.pose();
    // Once there is a hit, its distance replaces maxDistance, so farther colliders drop out before
    // the costlier tests.
    if (!shapes::rayMeetsBounds(pose.bounds, origin, dir, best ? best->distance : maxDistance)) return;
    if (!c.takesPart()) return;
    bool inside = false;
    Vec3 normal;
    auto t = shapes::rayEnter(pose, c.isBox(), origin, dir, inside, normal);
    if (!t || *t > maxDistance) return;
    // Ties keep the earlier collider, in whatever order the colliders come.
    if (best && (*t > best->distance || (*t == best->distance && c.id() > best->collider->id()))) return;
    best = RaycastHit{&c, &c.transform(), origin + dir * *t, normal, *t};
}

std::optional<RaycastHit> Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                           std::uint32_t layerMask) const {
    const Vec3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0 || !(maxDistance >= 0)) return std::nullopt;
    const RayState state = rayState(layerMask);
    for (const KeptRay& k : keptRays_)
        if (k.valid && k.state == state && k.origin == origin && k.direction == dir && k.maxDistance == maxDistance &&
            k.layerMask == layerMask)
            return k.hit;
    std::optional<RaycastHit> best;
    auto test = [&](size_t i) { rayTest(*colliders_[i], origin, dir, maxDistance, layerMask, best); };
    const physicsdetail::CellGrid& g = grid();
    visitLoose(test);
    g.ray(
        origin, dir, maxDistance,
        [&](size_t i) {
            if (!loose_[i]) test(i);
        },
        [&] { return best ? best->distance : maxDistance; });
    keptRays_[nextKeptRay_] = {origin, dir, maxDistance, layerMask, state, best, true};
    nextKeptRay_ = (nextKeptRay_ + 1) % keptRays_.size();
    return best;
}

std::optional<RaycastHit> Physics::raycastAllColliders(Vec3 origin, Vec3 direction, float maxDistance,
                                                       std::uint32_t layerMask) const {
    const Vec3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0 || !(maxDistance >= 0)) return std::nullopt;
    std::optional<RaycastHit> best;
    for (Collider* c : colliders_) rayTest(*c, origin, dir, maxDistance, layerMask, best);
    return best;
}

std::vector<Collider*> Physics::collidersAt(Vec3 point, std::uint32_t layerMask) const {
    // A box of no size: strictly inside a shape is the only way it overlaps one.
    const Collider::Pose at{.center = point, .rotation = {}, .halfExtents = {}, .radius = 0, .bounds = {point, point}};
    std::vector<Collider*> out;
    for (Collider* c : colliders_) {
        const int layer = c->gameObject().layer();
        if (c->isTrigger || layer < 0 || layer > 31 || !(layerMask & (1u << layer)) || !c->takesPart()) continue;
        if (shapes::overlap(c->livePose(), c->isBox(), at, true)) out.push_back(c);
    }
    return out;
}

void Physics::onPhysics(World& w) {
    syncTransforms();
    stepBodies(w.time().deltaTime);
    updateTriggers();
}

// ---- falling bodies ----

namespace {
// Bounds of the colliders a body carries (its own object's and its children's without a body).
bool bodyBounds(const Rigidbody& b, Bounds& out) {
    // When no collider qualifies, the result is false and out stays as the caller left it.
    bool any = false;
    for (Collider* c : b.gameObject().getComponentsInChildren<Collider>()) {
        if (c->isTrigger || !c->takesPart()) continue;
        if (c->getComponent<Rigidbody>() && c->getComponent<Rigidbody>() != &b) continue;
        const Bounds cb = c->bounds();
        out = any ? Bounds{min(out.min, cb.min), max(out.max, cb.max)} : cb;
        any = true;
    }
    return any;
}

bool carries(const Rigidbody& b, const Collider& c) {
    return c.gameObject().getComponentInParent<Rigidbody>() == &b;
}

// The margin keeps side faces that merely touch from counting: spans 0 to 1 and 1 to 2 do not
// overlap, so a body standing flush against a wall is not held up by it.
bool overlapsXZ(const Bounds& a, const Bounds& b) {
    constexpr float e = 1e-4f;
    return a.min.x < b.max.x - e && b.min.x < a.max.x - e && a.min.z < b.max.z - e && b.min.z < a.max.z - e;
}
}  // namespace

void Physics::stepBodies(float dt) {
    auto bodies = bodies_;  // a body's movement may start hooks that add bodies
    for (Rigidbody* b : bodies)
        if (b->isActiveAndEnabled() && !b->gameObject().destroyPending()) stepBody(*b, dt);
}

void Physics::stepBody(Rigidbody& b, float dt) {
    if (!b.useGravity || b.isKinematic) {
        b.velocity_ = {};
        b.resting_ = false;
        return;
    }
    Transform& t = b.transform();
    Bounds own;
    const bool hasShape = bodyBounds(b, own);
    if (!hasShape) {
        // A body without shape falls as a single point at its position.
        const Vec3 p = t.position();
        own = {p, p};
    }
    // The highest top, among the colliders under the body's footprint, not above its bottom.
    float support = -std::numeric_limits<float>::infinity();
    // With nothing underneath, support stays at minus infinity and the landing test below cannot
    // succeed, so the body keeps falling.
    for (Collider* c : colliders_) {
        if (c->isTrigger || !c->takesPart() || carries(b, *c)) continue;
        const Bounds cb = c->bounds();
        // The small allowance on height lets a body whose bottom sits slightly below a top through
        // rounding still find that support.
        if (!overlapsXZ(own, cb) || cb.max.y > own.min.y + 1e-4f) continue;
        support = std::max(support, cb.max.y);
    }
    // Velocity changes before the move, so from rest with dt 0.02 it becomes -0.1962 and dy is
    // -0.003924.
    b.velocity_.y -= Rigidbody::kGravity * dt;
    float dy = b.velocity_.y * dt;
    b.resting_ = false;
    // The whole step is compared with the support, so a fast body cannot skip past a thin one.
    // With the bottom at 1 and support at 0.998, a dy of -0.003924 is cut to -0.002. A body at
    // rest gains a little speed each step and has it cleared here again.
    if (own.min.y + dy <= support) {
        dy = support - own.min.y;
        b.velocity_ = {};
        b.resting_ = true;
    }
    t.setPosition(t.position() + Vec3{0, dy, 0});
    // Syncing now lets bodies stepped later and the trigger update see this body at its new place.
    for (Collider* c : b.gameObject().getComponentsInChildren<Collider>())
        if (carries(b, *c)) c->syncPose();
}

// ---- triggers ----

bool Physics::meets(const Collider& t, const Collider::Pose& tp, const Collider& o, const Collider::Pose& op) {
    if (!t.isTrigger || &o == &t || &o.gameObject() == &t.gameObject()) return false;
    if (o.isTrigger && o.id() < t.id()) return false;  // trigger pairs once
    const Bounds &a = tp.bounds, &b = op.bounds;
    if (a.max.x < b.min.x || b.max.x < a.min.x || a.max.y < b.min.y || b.max.y < a.min.y || a.max.z < b.min.z ||
        b.max.z < a.min.z)
        return false;
    return shapes::overlap(tp, t.isBox(), op, o.isBox());
}

namespace {
template <class P>
void addPair(std::vector<P>& out, Collider* t, Collider* o) {
    Collider* lo = t->id() < o->id() ? t : o;
    Collider* hi = lo == t ? o : t;
    out.push_back({lo, hi, lo->id(), hi->id()});
}
}  // namespace

std::vector<Physics::Pair> Physics::overlappingPairs(bool allPairs) const {
    std::vector<Pair> out;
    for (Collider* t : colliders_) {
        if (!t->isTrigger || !t->takesPart()) continue;
        const Collider::Pose& tp = t->pose();
        auto consider = [&](Collider* o) {
            if (o->takesPart() && meets(*t, tp, *o, o->pose())) addPair(out, t, o);
        };
        if (allPairs)
            for (Collider* o : colliders_) consider(o);
        else
            visitNear(tp.bounds, consider);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::pair<Collider*, Collider*>> Physics::triggerContacts(bool allPairs) const {
    std::vector<std::pair<Collider*, Collider*>> out;
    for (const Pair& p : overlappingPairs(allPairs)) out.emplace_back(p.a, p.b);
    return out;
}

std::vector<std::pair<Collider*, Collider*>> Physics::steppedContacts() const {
    std::vector<std::pair<Collider*, Collider*>> out;
    for (const Pair& p : pairs_) out.emplace_back(p.a, p.b);
    return out;
}

void Physics::findAllContacts() {
    contacts_.clear();
    for (Collider* t : colliders_) {
        if (!t->isTrigger) continue;
        const Collider::Pose& tp = t->pose();
        visitNear(tp.bounds, [&](Collider* o) {
            if (meets(*t, tp, *o, o->pose())) addPair(contacts_, t, o);
        });
    }
    std::sort(contacts_.begin(), contacts_.end());
}

void Physics::refreshContacts() {
    auto clearStale = [&] {
        for (Collider* c : staleContacts_) c->contactsStale_ = false;
        staleContacts_.clear();
    };
    // A view change moves every block: then finding every pair again is the cheaper way.
    const bool all = !contactsValid_ || staleContacts_.size() >= 8 + colliders_.size() / 8;
    if (all) {
        findAllContacts();
        contactsValid_ = true;
        clearStale();
        return;
    }
    if (staleContacts_.empty()) return;
    std::erase_if(contacts_, [](const Pair& p) { return p.a->contactsStale_ || p.b->contactsStale_; });
    const size_t kept = contacts_.size();
    // Each stale collider's pairs, from both sides: as the trigger, and as what a trigger meets
    // (a shape at no number looks at everything, as it meets everything).
    for (Collider* c : staleContacts_) {
        const Collider::Pose& cp = c->pose();
        visitNear(cp.bounds, [&](Collider* o) {
            if (!c->isTrigger && !o->isTrigger) return;  // the walking character among blocks
            const Collider::Pose& op = o->pose();
            if (meets(*c, cp, *o, op)) addPair(contacts_, c, o);
            if (meets(*o, op, *c, cp)) addPair(contacts_, o, c);
        });
    }
    // Two stale colliders find their pair twice.
    std::sort(contacts_.begin() + static_cast<std::ptrdiff_t>(kept), contacts_.end());
    contacts_.erase(std::unique(contacts_.begin() + static_cast<std::ptrdiff_t>(kept), contacts_.end()),
                    contacts_.end());
    std::inplace_merge(contacts_.begin(), contacts_.begin() + static_cast<std::ptrdiff_t>(kept), contacts_.end());
    clearStale();
}

void Physics::updateTriggers() {
    refreshContacts();
    std::vector<Pair>& now = now_;
    now.clear();
    for (const Pair& p : contacts_)
        if (p.a->takesPart() && p.b->takesPart()) now.push_back(p);
    struct Event {
        Ref<Collider> a, b;
        bool enter;
    };
    std::vector<Event> events;
    // Both lists are sorted: one merge finds the pairs that ended and the ones that began.
    size_t i = 0, j = 0;
    while (i < pairs_.size() || j < now.size()) {
        if (j == now.size() || (i < pairs_.size() && pairs_[i] < now[j])) {
            // A side switched off or destroyed while inside leaves without an exit.
            if (pairs_[i].a->takesPart() && pairs_[i].b->takesPart())
                events.push_back({pairs_[i].a, pairs_[i].b, false});
            ++i;
        } else if (i == pairs_.size() || now[j] < pairs_[i]) {
            events.push_back({now[j].a, now[j].b, true});
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    std::swap(pairs_, now);
    for (auto& e : events) {
        Collider* a = e.a.get();
        Collider* b = e.b.get();
        if (!a || !b) continue;
        world_.sendTrigger(a->gameObject(), *b, e.enter);
        if ((a = e.a.get()) && (b = e.b.get())) world_.sendTrigger(b->gameObject(), *a, e.enter);
    }
}

}  // namespace eng
