// The path agent: placement on the surface, requests, and the walk along the path's corners.
#include <cmath>

#include "engine/core/log.h"
#include "engine/nav/nav.h"

namespace eng {

namespace {
// Drops the height, so the y of the result holds world z. Code that goes back to a Vec3 has to put
// it in z again.
Vec2 xz(Vec3 v) {
    return {v.x, v.z};
}
constexpr float kArrived = 1e-4f;  // closer than this to the last corner is there
}  // namespace

// Registers this agent by reference; onDestroy must remove it, or the navigation system would keep
// a reference to a dead object.
void NavAgent::onCreate() {
    nav_ = &world().system<Navigation>();
    nav_->add(*this);
}

void NavAgent::onEnable() {
    placed_ = false;
    // A real agent is put on the surface as it comes on. A surface not yet built (a scene still
    // being made, whose later blocks are not there yet) is not built for it: the agent is placed
    // when the surface is built at the first frame, or at its first request.
    NavSurface* s = nav_ ? nav_->surface() : nullptr;
    if (s && s->built() && !world().inBatch()) place();
}

// Forgets the path and the face, so a later enable places the agent afresh wherever it has been
// moved meanwhile.
void NavAgent::onDisable() {
    resetPath();
    placed_ = false;
    poly_ = -1;
}

void NavAgent::onDestroy() {
    if (nav_) nav_->remove(*this);
    nav_ = nullptr;
}

const NavMesh* NavAgent::mesh() const {
    NavSurface* s = nav_ ? nav_->surface() : nullptr;
    // May build the surface on the spot. onEnable checks built() on the surface first, so that
    // enabling alone doesn't cause a build.
    return s ? &s->ensureBuilt() : nullptr;
}

bool NavAgent::usable() const {
    return nav_ && isActiveAndEnabled();
}

// Snaps the object to the nearest face within placementExtents. Though const, it moves the
// transform, so even a query such as isOnNavMesh can shift the object.
void NavAgent::place() const {
    // Records that placing was tried, not that it worked: with no face in reach, poly_ stays -1
    // and the position is left alone.
    placed_ = true;
    poly_ = -1;
    const NavMesh* m = mesh();
    if (!m) return;
    if (auto hit = m->nearest(transform().position(), placementExtents)) {
        poly_ = hit->poly;
        transform().setPosition(hit->point);
    }
}

void NavAgent::refuse(const char* what) const {
    log::error(std::string("NavAgent on '") + gameObject().name() + "': " + what +
               " needs an enabled agent standing on the navigation surface; the request was ignored");
}

bool NavAgent::isOnNavMesh() const {
    if (!usable()) return false;
    ensurePlaced();
    return poly_ >= 0;
}

bool NavAgent::setDestination(Vec3 target) {
    if (!usable()) {
        refuse("setDestination");
        return false;
    }
    ensurePlaced();
    if (poly_ < 0) {
        refuse("setDestination");
        return false;
    }
    // Kept after the path is made, so surfaceChanged can plan to the same target again.
    destination_ = target;
    replan();
    // False can also mean that no path was found, and that case logs nothing.
    return hasPath_;
}

void NavAgent::replan() {
    const NavMesh* m = mesh();
    const NavPoly* here = m && poly_ >= 0 ? &m->polys()[static_cast<size_t>(poly_)] : nullptr;
    // Infinite extents accept a target at any distance, so one off the surface is replaced by the
    // nearest point on it.
    auto to = m ? m->nearest(destination_, Vec3::one() * std::numeric_limits<float>::infinity()) : std::nullopt;
    if (!here || !to) {
        resetPath();
        return;
    }
    const Vec3 p = transform().position();
    // The body may stand slightly outside its face, so the start is clamped into the face's
    // rectangle and takes its height.
    const NavPoint from{poly_,
                        {std::clamp(p.x, here->minX, here->maxX), here->y, std::clamp(p.z, here->minZ, here->maxZ)}};
    path_ = m->findPath(from, *to);
    // Corner 0 is the start, so walking needs a second one. This is what makes
    // corners[nextCorner_] valid wherever hasPath_ has been checked.
    hasPath_ = path_.status != NavPathStatus::Invalid && path_.corners.size() >= 2;
    nextCorner_ = 1;
    polyIndex_ = 0;
}

void NavAgent::resetPath() {
    path_ = {};
    hasPath_ = false;
    nextCorner_ = 1;
    polyIndex_ = 0;
}

float NavAgent::remainingDistance() const {
    if (!usable() || !hasPath_) return 0;
    // The straight line to the next corner plus the legs after it: from (0, 0, 0) via (3, 0, 4) to
    // (3, 0, 10) is 5 + 6 = 11. Having no path also gives 0, so check for one before reading 0 as
    // arrival.
    float d = distance(transform().position(), path_.corners[nextCorner_]);
    for (size_t i = nextCorner_; i + 1 < path_.corners.size(); ++i)
        d += distance(path_.corners[i], path_.corners[i + 1]);
    return d;
}

std::vector<Vec3> NavAgent::corners() const {
    std::vector<Vec3> out;
    if (!usable() || !hasPath_) return out;
    // The current position replaces the corners already passed, so the list starts at the agent.
    out.push_back(transform().position());
    out.insert(out.end(), path_.corners.begin() + static_cast<std::ptrdiff_t>(nextCorner_), path_.corners.end());
    return out;
}

Vec3 NavAgent::desiredVelocity() const {
    if (!usable() || !hasPath_ || isStopped) return {};
    const Vec2 d = xz(path_.corners[nextCorner_]) - xz(transform().position());
    const float len = d.length();
    if (len < kArrived) return {};
    // d.y is world z. Dividing by len here normalises and scales at once: an offset of (3, 4) at
    // speed 10 gives (6, 0, 8).
    return Vec3{d.x, 0, d.y} * (speed / len);
}

bool NavAgent::warp(Vec3 pos) {
    if (!usable()) {
        refuse("warp");
        return false;
    }
    const NavMesh* m = mesh();
    // Onto where a body may stand, so that steps of a warp never slip between faces that only
    // touch at a corner.
    auto hit = m ? m->nearestInner(pos, placementExtents) : std::nullopt;
    // A failed warp leaves position, face and path as they were; a successful one drops the path,
    // which began elsewhere.
    if (!hit) return false;
    transform().setPosition(hit->point);
    poly_ = hit->poly;
    placed_ = true;
    resetPath();
    return true;
}

void NavAgent::followCorridor(const NavMesh& m, Vec3 pos) {
    const auto& ps = path_.polys;
    auto holds = [&](size_t k) { return m.polys()[static_cast<size_t>(ps[k])].containsXZ(pos.x, pos.z); };
    // The search only goes forward from the last known face. holds() ignores height, so starting
    // over from the first face could pick one at another level that lies above or below.
    size_t k = polyIndex_;
    while (k + 1 < ps.size() && holds(k + 1)) ++k;
    // A long step can jump past the next face, so the first later face holding the point is taken.
    // If none does, the index stays put.
    if (!holds(k))
        for (size_t j = k + 1; j < ps.size(); ++j)
            if (holds(j)) {
                k = j;
                break;
            }
    polyIndex_ = k;
    poly_ = ps[k];
}

void NavAgent::advance(float dt) {
    ensurePlaced();
    const NavMesh* m = mesh();
    if (!m || poly_ < 0 || !hasPath_ || isStopped) return;
    Vec3 pos = transform().position();
    float budget = speed * dt;
    Vec2 heading{};
    // One step can pass several corners: with a budget of 5 and a corner 3 away, the remaining 2
    // are spent on the next leg. Speed therefore doesn't drop at corners or at low frame rates.
    while (budget > 0) {
        const Vec3 c = path_.corners[nextCorner_];
        const Vec2 d = xz(c) - xz(pos);
        const float len = d.length();
        // A corner at the agent's own spot has no direction, so the previous heading is kept and a
        // division by zero avoided.
        if (len > 1e-6f) heading = d / len;
        if (len <= budget) {
            pos.x = c.x;
            pos.z = c.z;
            budget -= len;
            // nextCorner_ stays on the last corner and the path is kept. Later calls then find no
            // distance left and a zero heading, so the agent keeps its facing.
            if (nextCorner_ + 1 >= path_.corners.size()) break;
            ++nextCorner_;
        } else {
            pos.x += heading.x * budget;
            pos.z += heading.y * budget;
            budget = 0;
        }
    }
    // Has to run before the height is read, because it moves poly_ to the face under the new
    // position.
    followCorridor(*m, pos);
    pos.y = m->heightOn(poly_);  // feet on the walkable face under it
    transform().setPosition(pos);
    // The heading has no vertical part, so the body turns about y only and stays upright. It faces
    // the new direction at once.
    if (updateRotation && heading.length() > 0) transform().setRotation(Quat::lookRotation({heading.x, 0, heading.y}));
}

void NavAgent::surfaceChanged() {
    if (!usable()) return;
    if (!placed_) {
        place();
        return;
    }
    const NavMesh* m = mesh();
    auto hit = m ? m->nearest(transform().position(), placementExtents) : std::nullopt;
    // poly_ indexes the mesh's face list, so a changed surface makes the old number meaningless.
    // Only the face is looked up again; the body isn't moved.
    poly_ = hit ? hit->poly : -1;
    // Path faces and corners came from the old surface too. If the agent has lost its footing,
    // replan clears the path instead.
    if (hasPath_) replan();
}

}  // namespace eng
