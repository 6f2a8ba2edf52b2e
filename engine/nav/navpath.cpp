// Paths: A* over the rectangles through their portals, then the funnel that pulls the path
// straight through the shared edges.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/nav/nav.h"

namespace eng {

namespace {
Vec2 xz(Vec3 v) {
    return {v.x, v.z};
}

// Twice the signed area of a, b, c in the x-z plane: positive when c lies to the right of a->b
// seen from above (x to the right, z up the page).
float triArea2(Vec2 a, Vec2 b, Vec2 c) {
    const Vec2 ab = b - a, ac = c - a;
    return ac.x * ab.y - ab.x * ac.y;
}

bool same(Vec2 a, Vec2 b) {
    return (a - b).length() < 1e-5f;
}

Vec2 mid(const NavLink& l) {
    return (l.pa + l.pb) * 0.5f;
}
}  // namespace

std::vector<int> NavMesh::corridor(int from, int to, Vec3 fromP, Vec3 toP) const {
    // Each polygon is entered at the middle of its portal; costs are the distances between those
    // points, the estimate the straight distance to the goal. The working arrays are kept between
    // searches, and a polygon's entries count only when stamped in this search: a query on a
    // large level costs what it visits, not the size of the level.
    const size_t n = polys_.size();
    Search& s = search_;
    if (s.seen.size() != n) {
        s.g.assign(n, 0);
        s.parent.assign(n, -1);
        s.at.assign(n, {});
        s.seen.assign(n, 0);
        s.closed.assign(n, 0);
        s.round = 0;
    }
    if (++s.round == 0) {  // the stamps went round: start them again
        std::fill(s.seen.begin(), s.seen.end(), 0);
        std::fill(s.closed.begin(), s.closed.end(), 0);
        s.round = 1;
    }
    const std::uint32_t round = s.round;
    auto g = [&](size_t i) { return s.seen[i] == round ? s.g[i] : std::numeric_limits<float>::infinity(); };
    auto parentOf = [&](size_t i) { return s.seen[i] == round ? s.parent[i] : -1; };
    // A binary heap on the kept vector, worked exactly as a priority queue works its own.
    std::vector<std::pair<float, int>>& heap = s.heap;
    heap.clear();
    const std::greater<> later;
    auto push = [&](float key, int poly) {
        heap.emplace_back(key, poly);
        std::push_heap(heap.begin(), heap.end(), later);
    };
    const Vec2 goal = xz(toP);
    const size_t f = static_cast<size_t>(from);
    s.seen[f] = round;
    s.g[f] = 0;
    s.parent[f] = -1;
    s.at[f] = xz(fromP);
    push(0, from);
    while (!heap.empty()) {
        const int cur = heap.front().second;
        std::pop_heap(heap.begin(), heap.end(), later);
        heap.pop_back();
        const size_t c = static_cast<size_t>(cur);
        if (s.closed[c] == round) continue;
        s.closed[c] = round;
        if (cur == to) break;
        for (const NavLink& l : links(cur)) {
            const size_t t = static_cast<size_t>(l.to);
            if (s.closed[t] == round) continue;
            const Vec2 p = mid(l);
            const float cost = s.g[c] + (p - s.at[c]).length();
            if (cost >= g(t)) continue;
            s.seen[t] = round;
            s.g[t] = cost;
            s.parent[t] = cur;
            s.at[t] = p;
            push(cost + (goal - p).length(), l.to);
        }
    }
    std::vector<int> out;
    if (to != from && parentOf(static_cast<size_t>(to)) < 0) return out;
    for (int p = to; p >= 0; p = parentOf(static_cast<size_t>(p))) out.push_back(p);
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<Vec3> NavMesh::funnel(const std::vector<int>& corr, Vec3 from, Vec3 to) const {
    struct Portal {
        Vec2 left, right;
        float y;  // height of the floor beyond the portal
    };
    std::vector<Portal> portals;
    portals.push_back({xz(from), xz(from), from.y});
    for (size_t i = 0; i + 1 < corr.size(); ++i) {
        const NavLink* l = linkBetween(corr[i], corr[i + 1]);
        const NavPoly& a = polys_[static_cast<size_t>(corr[i])];
        const Vec2 centre{(a.minX + a.maxX) * 0.5f, (a.minZ + a.maxZ) * 0.5f};
        const Vec2 m = mid(*l);
        // The travel direction crosses the edge away from the polygon's centre.
        const Vec2 d = m - centre;
        const bool paRight = triArea2(m - d, m, l->pa) > 0;
        const Vec2 right = paRight ? l->pa : l->pb;
        const Vec2 left = paRight ? l->pb : l->pa;
        portals.push_back({left, right, polys_[static_cast<size_t>(corr[i + 1])].y});
    }
    portals.push_back({xz(to), xz(to), to.y});

    std::vector<Vec3> out{from};
    Vec2 apex = portals[0].left, left = apex, right = apex;
    size_t apexIndex = 0, leftIndex = 0, rightIndex = 0;
    auto emit = [&](Vec2 p, size_t index) {
        const Vec3 v{p.x, portals[index].y, p.y};
        if (!same(xz(out.back()), p) || std::fabs(out.back().y - v.y) > 1e-4f) out.push_back(v);
    };
    for (size_t i = 1; i < portals.size(); ++i) {
        const Vec2 l = portals[i].left, r = portals[i].right;
        if (triArea2(apex, right, r) <= 0) {
            if (same(apex, right) || triArea2(apex, left, r) > 0) {
                right = r;
                rightIndex = i;
            } else {
                emit(left, leftIndex);
                apex = right = left;
                apexIndex = rightIndex = leftIndex;
                i = apexIndex;
                continue;
            }
        }
        if (triArea2(apex, left, l) >= 0) {
            if (same(apex, left) || triArea2(apex, right, l) < 0) {
                left = l;
                leftIndex = i;
            } else {
                emit(right, rightIndex);
                apex = left = right;
                apexIndex = leftIndex = rightIndex;
                i = apexIndex;
                continue;
            }
        }
    }
    if (out.size() < 2 || !same(xz(out.back()), xz(to)) || std::fabs(out.back().y - to.y) > 1e-4f)
        out.push_back(to);
    else
        out.back() = to;
    // A corner on the straight line between its neighbours (seen from above) is no turn: the
    // path passes a vertex where floors of different heights meet. The feet follow the floor.
    std::vector<Vec3> pruned{out.front()};
    for (size_t i = 1; i + 1 < out.size(); ++i) {
        const Vec3 a = pruned.back(), b = out[i], c = out[i + 1];
        const Vec2 ab = xz(b) - xz(a), bc = xz(c) - xz(b);
        const bool straight = std::fabs(triArea2(xz(a), xz(c), xz(b))) < 1e-4f && ab.x * bc.x + ab.y * bc.y > 0;
        if (!straight) pruned.push_back(b);
    }
    pruned.push_back(out.back());
    return pruned;
}

NavPath NavMesh::findPath(NavPoint from, NavPoint to) const {
    NavPath path;
    if (from.poly < 0 || to.poly < 0 || static_cast<size_t>(from.poly) >= polys_.size() ||
        static_cast<size_t>(to.poly) >= polys_.size())
        return path;
    path.status = NavPathStatus::Complete;
    const int comp = polys_[static_cast<size_t>(from.poly)].component;
    if (polys_[static_cast<size_t>(to.poly)].component != comp) {
        // Out of reach: aim for the reachable point nearest to the target instead.
        path.status = NavPathStatus::Partial;
        float best = std::numeric_limits<float>::infinity();
        const Vec3 target = to.point;
        for (size_t i = 0; i < polys_.size(); ++i) {
            const NavPoly& q = polys_[i];
            if (q.component != comp) continue;
            const Vec3 c{std::clamp(target.x, q.minX, q.maxX), q.y, std::clamp(target.z, q.minZ, q.maxZ)};
            const float d = (c - target).sqrMagnitude();
            if (d < best) best = d, to = NavPoint{static_cast<int>(i), c};
        }
    }
    path.polys = corridor(from.poly, to.poly, from.point, to.point);
    if (path.polys.empty()) {
        path.status = NavPathStatus::Invalid;
        return path;
    }
    path.corners = funnel(path.polys, from.point, to.point);
    return path;
}

}  // namespace eng
