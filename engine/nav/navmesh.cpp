// Building the walkable rectangles and their links, and the point queries over them.
#include <cmath>
#include <numeric>

#include "engine/nav/nav.h"

namespace eng {

using navdetail::Rect;

namespace {
constexpr float kEps = 1e-4f;
constexpr float kCell = 3.0f;  // the game's block size: a few rectangles per grid cell
// How far a top's cover query is drawn in: the grid's padding plus half of kEps.
constexpr float kCutInset = navdetail::RectGrid::kPad + kEps * 0.5f;
// The floor probes at a portal's ends: this far past the end and to either side of the edge. All
// of them lie within kProbeReach of the polygon the link is made from (the edge within kEps of
// it, the probe a diagonal step away), with a margin.
constexpr float kProbe = 1e-3f;
constexpr float kProbeReach = 3 * kProbe;

bool overlapsArea(const Rect& a, const Rect& b) {
    return a.minX < b.maxX - kEps && b.minX < a.maxX - kEps && a.minZ < b.maxZ - kEps && b.minZ < a.maxZ - kEps;
}

// Cuts `cut` out of every piece, keeping the rest as disjoint rectangles.
void subtract(std::vector<Rect>& pieces, const Rect& cut, std::vector<Rect>& scratch) {
    scratch.clear();
    for (const Rect& p : pieces) {
        if (!overlapsArea(p, cut)) {
            scratch.push_back(p);
            continue;
        }
        Rect mid = p;
        if (cut.minX > p.minX) scratch.push_back({p.minX, p.minZ, cut.minX, p.maxZ}), mid.minX = cut.minX;
        if (cut.maxX < p.maxX) scratch.push_back({cut.maxX, p.minZ, p.maxX, p.maxZ}), mid.maxX = cut.maxX;
        if (cut.minZ > p.minZ) scratch.push_back({mid.minX, p.minZ, mid.maxX, cut.minZ});
        if (cut.maxZ < p.maxZ) scratch.push_back({mid.minX, cut.maxZ, mid.maxX, p.maxZ});
    }
    pieces.swap(scratch);
}

Rect rectOf(const NavPoly& p) {
    return {p.minX, p.minZ, p.maxX, p.maxZ};
}
float dot2(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
}  // namespace

void NavMesh::clear() {
    polys_.clear();
    links_.clear();
    grid_.build({}, kCell);
}

void NavMesh::build(std::span<const NavBox> boxes, const NavConfig& config, std::span<const NavBox> obstacles) {
    clear();
    config_ = config;
    makePolys(boxes, obstacles);
    std::vector<Rect>& rects = scratch_.rects;
    rects.clear();
    for (const NavPoly& p : polys_) rects.push_back(rectOf(p));
    grid_.build(rects, kCell);
    extent_ = rects.empty() ? Rect{} : rects.front();
    for (const Rect& r : rects)
        extent_ = {std::min(extent_.minX, r.minX), std::min(extent_.minZ, r.minZ), std::max(extent_.maxX, r.maxX),
                   std::max(extent_.maxZ, r.maxZ)};
    makeLinks();
    computeInnerBounds();
    computeComponents();
}

// Top faces less what lies within the agent's height above them. Boxes with the same top that
// overlap (interpenetrating blocks) give the shared part to the first box only, so that the
// rectangles at one height never overlap; an obstacle with the same top takes it from every box.
void NavMesh::makePolys(std::span<const NavBox> walkable, std::span<const NavBox> obstacles) {
    // Obstacles follow the walkable boxes in one list: indices past `walkable` cover but give no top.
    std::vector<NavBox>& boxes = scratch_.boxes;
    boxes.assign(walkable.begin(), walkable.end());
    boxes.insert(boxes.end(), obstacles.begin(), obstacles.end());
    std::vector<Rect>& rects = scratch_.rects;
    rects.clear();
    for (const NavBox& b : boxes) rects.push_back({b.min.x, b.min.z, b.max.x, b.max.z});
    navdetail::RectGrid& grid = scratch_.cover;
    grid.build(rects, kCell);
    std::vector<Rect>&pieces = scratch_.pieces, &scratch = scratch_.cut;
    const float h = config_.agentHeight;
    for (size_t i = 0; i < walkable.size(); ++i) {
        const Rect& top = rects[i];
        const float y = boxes[i].max.y;
        if (top.maxX - top.minX <= kEps || top.maxZ - top.minZ <= kEps) continue;
        pieces.assign(1, top);
        // Only boxes overlapping the top by more than kEps cut it, and the grid finds every box
        // within its padding of the box asked: asking for the top drawn in by that padding (less
        // a margin for rounding) finds them all without the neighbours that merely touch it, so
        // a top on the block lattice looks at one cell instead of nine.
        const float inX = std::min(kCutInset, (top.maxX - top.minX) * 0.5f);
        const float inZ = std::min(kCutInset, (top.maxZ - top.minZ) * 0.5f);
        // Cutting the same box out twice changes nothing: no need to mark those already seen.
        grid.any(top.minX + inX, top.minZ + inZ, top.maxX - inX, top.maxZ - inZ, [&](int j) {
            if (pieces.empty()) return true;
            if (static_cast<size_t>(j) == i) return false;
            const NavBox& c = boxes[static_cast<size_t>(j)];
            const bool covers = c.min.y < y + h - kEps && c.max.y > y + kEps;
            // An obstacle level with the top fills the box's own place (a tree flattened onto the
            // tile it stands on): that is solid, not floor.
            const bool obstacle = static_cast<size_t>(j) >= walkable.size();
            const bool sharesTop = (static_cast<size_t>(j) < i || obstacle) && std::fabs(c.max.y - y) <= kEps;
            if (covers || sharesTop) subtract(pieces, rects[static_cast<size_t>(j)], scratch);
            return false;
        });
        for (const Rect& r : pieces)
            if (r.maxX - r.minX > kEps && r.maxZ - r.minZ > kEps)
                polys_.push_back({r.minX, r.minZ, r.maxX, r.maxZ, y, 0, 0, 0});
    }
}

// The polygons near the one whose links are being made: every polygon that may hold a floor
// probe at the ends of its portals is among them.
struct NavMesh::Near {
    const NavPoly* polys;
    const int* index;
    size_t count;
    float step;  // how far the floor beyond may lie above or below
    // For L sets of four points, whether a polygon holds (x, z) within the step height of y:
    // bit k of floor[i] for point k of set i. Each neighbour is read once for all of them.
    template <int L>
    void walkable(const Probes (&p)[L], unsigned (&floor)[L]) const {
        const F4 steps = F4{} + step;
        decltype(F4{} < F4{}) hit[L] = {};
        for (size_t k = 0; k < count; ++k) {
            const NavPoly& q = polys[index[k]];
            for (int i = 0; i < L; ++i) {
                const F4 dy = q.y - p[i].height;
                // |dy| <= step, written as two comparisons: the same for every number,
                // not-a-number included.
                hit[i] |= (p[i].x >= q.minX) & (p[i].x <= q.maxX) & (p[i].z >= q.minZ) & (p[i].z <= q.maxZ) &
                          (dy <= steps) & (dy >= -steps);
            }
        }
        for (int i = 0; i < L; ++i)
            floor[i] = (hit[i][0] != 0 ? 1u : 0u) | (hit[i][1] != 0 ? 2u : 0u) | (hit[i][2] != 0 ? 4u : 0u) |
                       (hit[i][3] != 0 ? 8u : 0u);
    }
};

// A portal end is kept away from the wall by the agent's radius, unless the floor goes on past it
// on both sides (as inside a larger floor cut into rectangles). `side` is one of the two polygons.
// At each end, one probe on either side of the edge asks for floor within the step height of that
// side, just past the end.
NavMesh::Probes NavMesh::portalProbes(const NavLink& l, int side) const {
    const NavPoly& from = polys_[static_cast<size_t>(side)];
    const NavPoly& to = polys_[static_cast<size_t>(l.to)];
    // The edge runs along z or x, a to b the positive way, longer than kEps: its direction is
    // exactly what dividing it by its length gives.
    const Vec2 dir = l.a.x == l.b.x ? Vec2{0, 1} : Vec2{1, 0};
    Vec2 normal{-dir.y, dir.x};
    const Vec2 fromCentre{(from.minX + from.maxX) * 0.5f, (from.minZ + from.maxZ) * 0.5f};
    if (dot2(normal, fromCentre - l.a) < 0) normal = -normal;  // points into `from`
    const Vec2 pa = l.a + -dir * kProbe, pb = l.b + dir * kProbe;
    Probes p;
    p.x = F4{pa.x + normal.x * kProbe, pa.x - normal.x * kProbe, pb.x + normal.x * kProbe, pb.x - normal.x * kProbe};
    p.z = F4{pa.y + normal.y * kProbe, pa.y - normal.y * kProbe, pb.y + normal.y * kProbe, pb.y - normal.y * kProbe};
    p.height = F4{from.y, to.y, from.y, to.y};
    return p;
}

void NavMesh::shrinkPortal(NavLink& l, unsigned floor) const {
    const Vec2 dir = l.a.x == l.b.x ? Vec2{0, 1} : Vec2{1, 0};
    const float r = config_.agentRadius;
    l.pa = (floor & 3u) == 3u ? l.a : l.a + dir * r;
    l.pb = (floor & 12u) == 12u ? l.b : l.b - dir * r;
    if (dot2(l.pb - l.pa, dir) < 0) l.pa = l.pb = (l.a + l.b) * 0.5f;
}

// Each polygon looks once at the polygons near it: those after it in the list that share an edge
// with it are its links, and all of them together hold every floor probe of those links, which lie
// within kProbeReach of it.
void NavMesh::makeLinks() {
    using Pending = Scratch::Pending;
    Scratch& s = scratch_;
    std::vector<Pending>& found = s.found;
    const float width = 2 * config_.agentRadius;
    const float step = config_.stepHeight + kEps;
    // The probes ask for floor within the step height of either side, and the sides lie within the
    // step height of each other: polygons further above or below are left out.
    const float reach = 2 * step + 1e-3f;
    size_t count = 0;
    // Room for every polygon among the neighbours, made once: they go in without checks.
    if (s.near.size() < polys_.size()) s.near.resize(polys_.size());
    int* const near = s.near.data();
    for (size_t i = 0; i < polys_.size(); ++i) {
        const NavPoly& a = polys_[i];
        const size_t first = count;
        size_t n = 0;
        grid_.query(a.minX - kProbeReach, a.minZ - kProbeReach, a.maxX + kProbeReach, a.maxZ + kProbeReach, [&](int j) {
            const NavPoly& b = polys_[static_cast<size_t>(j)];
            const float dy = std::fabs(a.y - b.y);
            if (dy > reach) return;
            near[n++] = j;
            // Each pair once, from its lower index; a step too high is no link.
            if (static_cast<size_t>(j) <= i || dy > step) return;
            const float x0 = std::max(a.minX, b.minX), x1 = std::min(a.maxX, b.maxX);
            const float z0 = std::max(a.minZ, b.minZ), z1 = std::min(a.maxZ, b.maxZ);
            const float lenX = x1 - x0, lenZ = z1 - z0;
            const bool alongZ = std::fabs(lenX) <= kEps && lenZ > width + kEps;
            if (!alongZ && !(std::fabs(lenZ) <= kEps && lenX > width + kEps)) return;
            if (count == found.size()) found.resize(2 * count + 16);
            const Vec2 p{x0, z0}, q{alongZ ? x0 : x1, alongZ ? z1 : z0};
            found[count++] = {static_cast<int>(i), {j, p, q, p, q}};
        });
        const Near around{polys_.data(), near, n, step};
        // Two portals at a time: the neighbours are read once for both.
        const int side = static_cast<int>(i);
        size_t k = first;
        for (; k + 1 < count; k += 2) {
            const Probes probes[2] = {portalProbes(found[k].link, side), portalProbes(found[k + 1].link, side)};
            unsigned floor[2];
            around.walkable(probes, floor);
            shrinkPortal(found[k].link, floor[0]);
            shrinkPortal(found[k + 1].link, floor[1]);
        }
        if (k < count) {
            const Probes probes[1] = {portalProbes(found[k].link, side)};
            unsigned floor[1];
            around.walkable(probes, floor);
            shrinkPortal(found[k].link, floor[0]);
        }
    }
    s.foundCount = count;
    const std::span<const Pending> links{found.data(), count};
    for (const Pending& f : links) {
        ++polys_[static_cast<size_t>(f.from)].linkCount;
        ++polys_[static_cast<size_t>(f.link.to)].linkCount;
    }
    int next = 0;
    for (NavPoly& p : polys_) {
        p.firstLink = next;
        next += p.linkCount;
        p.linkCount = 0;
    }
    links_.resize(static_cast<size_t>(next));
    auto put = [&](int from, const NavLink& l) {
        NavPoly& poly = polys_[static_cast<size_t>(from)];
        links_[static_cast<size_t>(poly.firstLink + poly.linkCount++)] = l;
    };
    for (const Pending& f : links) {
        NavLink l = f.link;
        put(f.from, l);
        l.to = f.from;
        put(f.link.to, l);
    }
}

void NavMesh::computeInnerBounds() {
    const float r = config_.agentRadius;
    for (size_t i = 0; i < polys_.size(); ++i) {
        NavPoly& q = polys_[i];
        bool openMinX = true, openMaxX = true, openMinZ = true, openMaxZ = true;
        for (const NavLink& l : links(static_cast<int>(i))) {
            auto along = [&](float ax, float bx, float v) {
                return std::fabs(ax - v) <= kEps && std::fabs(bx - v) <= kEps;
            };
            if (along(l.a.x, l.b.x, q.minX)) openMinX = false;
            if (along(l.a.x, l.b.x, q.maxX)) openMaxX = false;
            if (along(l.a.y, l.b.y, q.minZ)) openMinZ = false;
            if (along(l.a.y, l.b.y, q.maxZ)) openMaxZ = false;
        }
        q.innerMinX = q.minX + (openMinX ? r : 0);
        q.innerMaxX = q.maxX - (openMaxX ? r : 0);
        q.innerMinZ = q.minZ + (openMinZ ? r : 0);
        q.innerMaxZ = q.maxZ - (openMaxZ ? r : 0);
        // A face narrower than the body keeps only its middle line.
        if (q.innerMinX > q.innerMaxX) q.innerMinX = q.innerMaxX = (q.minX + q.maxX) / 2;
        if (q.innerMinZ > q.innerMaxZ) q.innerMinZ = q.innerMaxZ = (q.minZ + q.maxZ) / 2;
    }
}

// Polygons joined by links share the lowest index among them.
void NavMesh::computeComponents() {
    std::vector<int>& parent = scratch_.parent;
    parent.resize(polys_.size());
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int x) {
        while (parent[static_cast<size_t>(x)] != x)
            x = parent[static_cast<size_t>(x)] = parent[static_cast<size_t>(parent[static_cast<size_t>(x)])];
        return x;
    };
    for (const Scratch::Pending& f : std::span(scratch_.found.data(), scratch_.foundCount)) {
        const int a = find(f.from), b = find(f.link.to);
        if (a != b) parent[static_cast<size_t>(std::max(a, b))] = std::min(a, b);
    }
    for (size_t i = 0; i < polys_.size(); ++i) polys_[i].component = find(static_cast<int>(i));
}

std::span<const NavLink> NavMesh::links(int poly) const {
    const NavPoly& p = polys_[static_cast<size_t>(poly)];
    return {links_.data() + p.firstLink, static_cast<size_t>(p.linkCount)};
}

const NavLink* NavMesh::linkBetween(int a, int b) const {
    for (const NavLink& l : links(a))
        if (l.to == b) return &l;
    return nullptr;
}

bool NavMesh::linked(int a, int b) const {
    return linkBetween(a, b) != nullptr;
}

std::optional<NavPoint> NavMesh::nearest(Vec3 p, Vec3 he) const {
    return nearestIn(p, he, false);
}
std::optional<NavPoint> NavMesh::nearestInner(Vec3 p, Vec3 he) const {
    return nearestIn(p, he, true);
}

std::optional<NavPoint> NavMesh::nearestIn(Vec3 p, Vec3 he, bool inner) const {
    std::optional<NavPoint> best;
    float bestD = 0;
    auto consider = [&](int i) {
        const NavPoly& q = polys_[static_cast<size_t>(i)];
        const Vec3 c =
            inner ? Vec3{std::clamp(p.x, q.innerMinX, q.innerMaxX), q.y, std::clamp(p.z, q.innerMinZ, q.innerMaxZ)}
                  : Vec3{std::clamp(p.x, q.minX, q.maxX), q.y, std::clamp(p.z, q.minZ, q.maxZ)};
        if (std::fabs(c.x - p.x) > he.x || std::fabs(c.y - p.y) > he.y || std::fabs(c.z - p.z) > he.z) return;
        const float d = (c - p).sqrMagnitude();
        if (!best || d < bestD || (d == bestD && i < best->poly)) {
            best = NavPoint{i, c};
            bestD = d;
        }
    };
    if (!std::isinf(he.x) && !std::isinf(he.z)) {
        grid_.query(p.x - he.x, p.z - he.z, p.x + he.x, p.z + he.z, consider);
        return best;
    }
    if (!std::isfinite(p.x) || !std::isfinite(p.z)) {
        for (size_t i = 0; i < polys_.size(); ++i) consider(static_cast<int>(i));
        return best;
    }
    // Any distance: squares growing around p. Every polygon left outside a square lies further
    // than its half size, so a best within it is the answer (ties included).
    for (float r = kCell;; r *= 2) {
        grid_.query(p.x - r, p.z - r, p.x + r, p.z + r, consider);
        const bool all =
            p.x - r <= extent_.minX && p.z - r <= extent_.minZ && p.x + r >= extent_.maxX && p.z + r >= extent_.maxZ;
        if (all || (best && bestD <= r * r * 0.9999f)) return best;  // a margin for rounding
    }
}

int NavMesh::polyAt(Vec3 p, float maxDy) const {
    int best = -1;
    float bestDy = 0;
    grid_.query(p.x, p.z, p.x, p.z, [&](int i) {
        const NavPoly& q = polys_[static_cast<size_t>(i)];
        const float dy = std::fabs(q.y - p.y);
        if (!q.containsXZ(p.x, p.z) || dy > maxDy) return;
        if (best < 0 || dy < bestDy || (dy == bestDy && i < best)) best = i, bestDy = dy;
    });
    return best;
}

}  // namespace eng
