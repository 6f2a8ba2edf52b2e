// The walkable rectangles over boxes, their neighbours, and funnelled paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/nav/nav.h"

namespace {

using eng::NavBox;
using eng::NavMesh;
using eng::Vec3;

NavBox cube(float x, float y, float z, float side = 3) {
    const Vec3 h{side / 2, side / 2, side / 2};
    return {Vec3{x, y, z} - h, Vec3{x, y, z} + h};
}

NavMesh build(const std::vector<NavBox>& boxes) {
    NavMesh m;
    m.build(boxes, eng::NavConfig{});
    return m;
}

// The polygon whose rectangle holds (x, z) at height y, or -1.
int polyOn(const NavMesh& m, float x, float y, float z) {
    return m.polyAt({x, y, z}, 0.01f);
}

float pathLength(const std::vector<Vec3>& c) {
    float d = 0;
    for (size_t i = 1; i < c.size(); ++i) d += eng::distance(c[i - 1], c[i]);
    return d;
}

TEST(NavMesh, TopFacesLessWhatIsCoveredWithinTheAgentsHeightAreWalkable) {
    // A single block, a stack of two (the lower top covered), and a block with a one-cell gap
    // above it (both tops free: the gap is taller than the agent).
    NavMesh m = build({cube(0, 0, 0), cube(9, 0, 0), cube(9, 3, 0), cube(18, 0, 0), cube(18, 6, 0)});
    EXPECT_GE(polyOn(m, 0, 1.5f, 0), 0);
    EXPECT_EQ(polyOn(m, 9, 1.5f, 0), -1);
    EXPECT_GE(polyOn(m, 9, 4.5f, 0), 0);
    EXPECT_GE(polyOn(m, 18, 1.5f, 0), 0);
    EXPECT_GE(polyOn(m, 18, 7.5f, 0), 0);
    EXPECT_EQ(m.polys().size(), 4u);
    const auto& top = m.polys()[static_cast<size_t>(polyOn(m, 0, 1.5f, 0))];
    EXPECT_FLOAT_EQ(top.minX, -1.5f);
    EXPECT_FLOAT_EQ(top.maxX, 1.5f);
    EXPECT_FLOAT_EQ(top.y, 1.5f);
}

TEST(NavMesh, APartlyCoveredTopKeepsOnlyItsFreePart) {
    // The block above is nudged one unit along x: it covers x in [-0.5, 2.5] of the lower top.
    NavMesh m = build({cube(0, 0, 0), cube(1, 3, 0)});
    const int free = polyOn(m, -1, 1.5f, 0);
    ASSERT_GE(free, 0);
    EXPECT_FLOAT_EQ(m.polys()[static_cast<size_t>(free)].maxX, -0.5f);
    EXPECT_EQ(polyOn(m, 0, 1.5f, 0), -1);
    EXPECT_GE(polyOn(m, 1, 4.5f, 0), 0);
}

struct NeighbourCase {
    const char* name;
    NavBox b;  // beside cube(0, 0, 0)
    bool linked;
};

TEST(NavMesh, NeighboursShareAnEdgeWiderThanTheAgentWithinTheStepHeight) {
    const NeighbourCase cases[] = {
        {"touching along x", cube(3, 0, 0), true},
        {"touching along z", cube(0, 0, -3), true},
        {"corner only", cube(3, 0, 3), false},
        {"3-unit step up", cube(3, 3, 0), false},
        {"3-unit step down", cube(3, -3, 0), false},
        {"nudged one unit along the edge", cube(3, 0, 1), true},
        {"nudged one unit toward it (overlapping)", cube(3, 0, 0) /*placeholder*/, true},
        {"one unit apart", cube(4, 0, 0), false},
        {"shared edge narrower than the agent", cube(3, 0, 2.2f), false},
        {"1-unit step (a block nudged up)", cube(3, 1, 0), true},
    };
    for (NeighbourCase c : cases) {
        if (std::string(c.name).find("toward") != std::string::npos) {
            // In a view, a block nudged one unit toward the viewer still meets its picture
            // neighbour: x ranges overlap by two units while the z faces touch.
            c.b = cube(1, 0, 3);
        }
        NavMesh m = build({cube(0, 0, 0), c.b});
        ASSERT_EQ(m.polys().size(), 2u) << c.name;
        EXPECT_EQ(m.linked(0, 1), c.linked) << c.name;
        EXPECT_EQ(m.linked(1, 0), c.linked) << c.name;
        EXPECT_EQ(m.polys()[0].component == m.polys()[1].component, c.linked) << c.name;
    }
}

TEST(NavMesh, BlocksFlattenedOntoAPlaneBecomeNeighboursWhereTheyTouchInThePicture) {
    // Seen from +x: one block far back (x = 0), one near the viewer (x = 30), side by side in the
    // picture. Apart in the oblique layout, neighbours once both stand on the plane x = 50.
    NavMesh before = build({cube(0, 0, 0), cube(30, 0, 3)});
    EXPECT_FALSE(before.linked(0, 1));
    NavMesh after = build({cube(50, 0, 0), cube(50, 0, 3), cube(50, 3, 6), cube(47, 0, 9)});
    EXPECT_TRUE(after.linked(polyOn(after, 50, 1.5f, 0), polyOn(after, 50, 1.5f, 3)));
    // Touching in the picture one cell up is a 3-unit step: not climbable.
    EXPECT_FALSE(after.linked(polyOn(after, 50, 1.5f, 3), polyOn(after, 50, 4.5f, 6)));
    // A block set one cell behind the plane (behind a tree) meets its picture neighbour only at
    // an edge line of its box, not along a walkable edge.
    EXPECT_EQ(after.links(polyOn(after, 47, 1.5f, 9)).size(), 0u);
}

TEST(NavMesh, PortalsKeepTheAgentsRadiusFromWallsButNotInsideAWiderFloor) {
    // A 2x2 floor: the portal between the two lower cells reaches the full shared edge on the
    // side where the floor goes on, and stops 0.5 short of the open end.
    NavMesh m = build({cube(0, 0, 0), cube(3, 0, 0), cube(0, 0, 3), cube(3, 0, 3)});
    const int a = polyOn(m, 0, 1.5f, 0), b = polyOn(m, 3, 1.5f, 0);
    for (const eng::NavLink& l : m.links(a)) {
        if (l.to != b) continue;
        const float lo = std::min(l.pa.y, l.pb.y), hi = std::max(l.pa.y, l.pb.y);
        EXPECT_FLOAT_EQ(lo, -1.0f);
        EXPECT_FLOAT_EQ(hi, 1.5f);
    }
}

class NavMeshPath : public ::testing::Test {
protected:
    eng::NavPath path(const NavMesh& m, Vec3 from, Vec3 to) {
        const Vec3 inf = Vec3::one() * std::numeric_limits<float>::infinity();
        return m.findPath(*m.nearest(from, inf), *m.nearest(to, inf));
    }
};

TEST_F(NavMeshPath, AWalkAcrossARowOfTopsIsOneStraightSegment) {
    NavMesh m = build({cube(0, 0, 0), cube(3, 0, 0), cube(6, 0, 0), cube(9, 0, 0)});
    auto p = path(m, {0, 1.5f, 0}, {9, 1.5f, 0});
    EXPECT_EQ(p.status, eng::NavPathStatus::Complete);
    ASSERT_EQ(p.corners.size(), 2u);
    EXPECT_TRUE(eng::approxEqual(p.corners[1], {9, 1.5f, 0}));
    EXPECT_EQ(p.polys.size(), 4u);
    // Diagonally across a 2x2 floor is straight as well.
    NavMesh sq = build({cube(0, 0, 0), cube(3, 0, 0), cube(0, 0, 3), cube(3, 0, 3)});
    EXPECT_EQ(path(sq, {0, 1.5f, 0}, {3, 1.5f, 3}).corners.size(), 2u);
}

TEST_F(NavMeshPath, AroundACornerThePathTurnsInsideTheWalkableArea) {
    // An L: (0,0) -> (3,0) -> (3,3); the diagonal (0,0)-(3,3) only meets at a corner.
    NavMesh m = build({cube(0, 0, 0), cube(3, 0, 0), cube(3, 0, 3)});
    auto p = path(m, {0, 1.5f, 0}, {3, 1.5f, 3});
    EXPECT_EQ(p.status, eng::NavPathStatus::Complete);
    ASSERT_GT(p.corners.size(), 2u);
    // Every corner lies on the floor, at least the agent's radius away from the inner corner.
    for (const Vec3& c : p.corners) {
        EXPECT_GE(polyOn(m, c.x, 1.5f, c.z), 0);
        EXPECT_GE(eng::distance(c, {1.5f, 1.5f, 1.5f}), 0.5f - 1e-4f);
    }
    EXPECT_GT(pathLength(p.corners), eng::distance({0, 1.5f, 0}, {3, 1.5f, 3}));
    EXPECT_LT(pathLength(p.corners), 6.0f) << "shorter than via the middle of the corner block";
}

TEST_F(NavMeshPath, UnreachableTargetsGiveThePartialPathToTheNearestReachablePoint) {
    // Start on a row of two; the target stands on a block one 3-unit step higher beyond it.
    NavMesh m = build({cube(0, 0, 0), cube(3, 0, 0), cube(9, 3, 0)});
    auto p = path(m, {0, 1.5f, 0}, {9, 4.5f, 0});
    EXPECT_EQ(p.status, eng::NavPathStatus::Partial);
    ASSERT_GE(p.corners.size(), 2u);
    EXPECT_TRUE(eng::approxEqual(p.corners.back(), {4.5f, 1.5f, 0})) << "the near edge of the reachable floor";
}

TEST_F(NavMeshPath, StepsUpAndDownOneUnitCarryTheirHeightsIntoTheCorners) {
    // Up one unit onto a nudged block, turning on it, and down again.
    NavMesh m = build({cube(0, 0, 0), cube(3, 1, 0), cube(3, 0, 3)});
    auto p = path(m, {0, 1.5f, 0}, {3, 1.5f, 3});
    EXPECT_EQ(p.status, eng::NavPathStatus::Complete);
    ASSERT_GT(p.corners.size(), 2u);
    EXPECT_TRUE(std::any_of(p.corners.begin(), p.corners.end(), [](Vec3 c) { return std::fabs(c.y - 2.5f) < 1e-4f; }));
    EXPECT_TRUE(eng::approxEqual(p.corners.back(), {3, 1.5f, 3}));
}

TEST(NavMesh, NearestPointRespectsTheSearchBox) {
    NavMesh m = build({cube(0, 0, 0)});
    auto near = m.nearest({2, 2, 0}, {1, 2, 1});
    ASSERT_TRUE(near);
    EXPECT_TRUE(eng::approxEqual(near->point, {1.5f, 1.5f, 0}));
    EXPECT_FALSE(m.nearest({3, 1.5f, 0}, {1, 2, 1})) << "1.5 units off the edge";
    EXPECT_FALSE(m.nearest({0, 5, 0}, {1, 2, 1})) << "3.5 units above";
}

}  // namespace

namespace {

// The same rules as the mesh's, by looking at every box and every polygon: whether a box covers
// or takes the top of box i at a point well inside both, and whether the surface holds a point.
bool coveredAt(const std::vector<NavBox>& boxes, size_t i, float x, float z, const eng::NavConfig& cfg) {
    const float y = boxes[i].max.y;
    for (size_t j = 0; j < boxes.size(); ++j) {
        if (j == i) continue;
        const NavBox& c = boxes[j];
        if (x <= c.min.x || x >= c.max.x || z <= c.min.z || z >= c.max.z) continue;
        const bool covers = c.min.y < y + cfg.agentHeight - 1e-4f && c.max.y > y + 1e-4f;
        const bool sharesTop = j < i && std::fabs(c.max.y - y) <= 1e-4f;
        if (covers || sharesTop) return true;
    }
    return false;
}
bool walkableByScan(const NavMesh& m, float x, float z, float y) {
    for (const eng::NavPoly& p : m.polys())
        if (p.containsXZ(x, z, 0) && std::fabs(p.y - y) <= m.config().stepHeight + 1e-4f) return true;
    return false;
}

// Blocks on the lattice of 3-unit cells, some nudged by whole units, some by a hair (gaps and
// overlaps near the mesh's tolerances), some of them thin plates.
std::vector<NavBox> jumbledBlocks(unsigned seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const float hairs[] = {0.0f, 0.0f, 0.0f, 5e-5f, -5e-5f, 2e-4f, -2e-4f, 1e-3f, -1e-3f, 1.5e-3f};
    std::vector<NavBox> out;
    for (int n = 0; n < 60; ++n) {
        Vec3 c{3.0f * pick(6), 3.0f * pick(3), 3.0f * pick(6)};
        if (pick(3) == 0) c.x += static_cast<float>(pick(3) - 1);
        if (pick(3) == 0) c.z += static_cast<float>(pick(3) - 1);
        if (pick(4) == 0) c.y += 1.0f;
        c.x += hairs[pick(10)];
        c.z += hairs[pick(10)];
        NavBox b = cube(c.x, c.y, c.z);
        if (pick(5) == 0) b.min.y = b.max.y - 0.2f;
        out.push_back(b);
    }
    return out;
}

}  // namespace

TEST(NavMesh, JumbledBlocksGiveTheSurfaceAndPortalsThatLookingAtEveryBoxGives) {
    const eng::NavConfig cfg;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<NavBox> boxes = jumbledBlocks(seed);
        const NavMesh m = build(boxes);
        // Every top, sampled away from every box's edges: on the surface exactly where free.
        int checked = 0;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (float fx : {0.05f, 0.31f, 0.5f, 0.77f, 0.95f})
                for (float fz : {0.05f, 0.5f, 0.95f}) {
                    const float x = boxes[i].min.x + fx * (boxes[i].max.x - boxes[i].min.x);
                    const float z = boxes[i].min.z + fz * (boxes[i].max.z - boxes[i].min.z);
                    const bool nearEdge = std::any_of(boxes.begin(), boxes.end(), [&](const NavBox& b) {
                        return std::min({std::fabs(x - b.min.x), std::fabs(x - b.max.x), std::fabs(z - b.min.z),
                                         std::fabs(z - b.max.z)}) < 0.01f;
                    });
                    if (nearEdge) continue;
                    const float y = boxes[i].max.y;
                    bool onTop = false;
                    for (const eng::NavPoly& p : m.polys())
                        onTop = onTop || (p.containsXZ(x, z, 0) && std::fabs(p.y - y) <= 1e-4f);
                    // Free on this box's top or on another's at the same height over the point.
                    bool free = false;
                    for (size_t k = 0; k < boxes.size(); ++k) {
                        const NavBox& b = boxes[k];
                        if (std::fabs(b.max.y - y) <= 1e-4f && x > b.min.x && x < b.max.x && z > b.min.z && z < b.max.z)
                            free = free || !coveredAt(boxes, k, x, z, cfg);
                    }
                    EXPECT_EQ(onTop, free) << "box " << i << " at " << x << ", " << z;
                    ++checked;
                }
        EXPECT_GT(checked, 100);
        // (A hair beyond the mesh's own tolerance, so that rounding at the limit is no fault.)
        // Up to the edges: no polygon reaches under a box within the agent's height above it,
        // and polygons at one height never overlap.
        auto overlap = [](float a0, float a1, float b0, float b1) { return std::min(a1, b1) - std::max(a0, b0); };
        for (size_t i = 0; i < m.polys().size(); ++i) {
            const eng::NavPoly& p = m.polys()[i];
            for (const NavBox& c : boxes) {
                const bool covers = c.min.y < p.y + cfg.agentHeight - 1e-4f && c.max.y > p.y + 1e-4f;
                if (covers) {
                    EXPECT_FALSE(overlap(p.minX, p.maxX, c.min.x, c.max.x) > 1.5e-4f &&
                                 overlap(p.minZ, p.maxZ, c.min.z, c.max.z) > 1.5e-4f)
                        << "polygon " << i << " under a box";
                }
            }
            for (size_t j = i + 1; j < m.polys().size(); ++j) {
                const eng::NavPoly& q = m.polys()[j];
                if (std::fabs(p.y - q.y) <= 1e-4f) {
                    EXPECT_FALSE(overlap(p.minX, p.maxX, q.minX, q.maxX) > 1.5e-4f &&
                                 overlap(p.minZ, p.maxZ, q.minZ, q.maxZ) > 1.5e-4f)
                        << "polygons " << i << " and " << j << " overlap";
                }
            }
        }
        // Every portal end: moved in from the edge's end exactly when the floor stops there.
        for (size_t i = 0; i < m.polys().size(); ++i)
            for (const eng::NavLink& l : m.links(static_cast<int>(i))) {
                const eng::NavPoly& from = m.polys()[i];
                const eng::NavPoly& to = m.polys()[static_cast<size_t>(l.to)];
                const eng::Vec2 dir = (l.b - l.a) / (l.b - l.a).length();
                eng::Vec2 normal{-dir.y, dir.x};
                const eng::Vec2 centre{(from.minX + from.maxX) / 2, (from.minZ + from.maxZ) / 2};
                if (normal.x * (centre.x - l.a.x) + normal.y * (centre.y - l.a.y) < 0) normal = -normal;
                auto open = [&](eng::Vec2 end, eng::Vec2 out) {
                    const eng::Vec2 p = end + out * 1e-3f;
                    return walkableByScan(m, p.x + normal.x * 1e-3f, p.y + normal.y * 1e-3f, from.y) &&
                           walkableByScan(m, p.x - normal.x * 1e-3f, p.y - normal.y * 1e-3f, to.y);
                };
                if ((l.b - l.a).length() <= 2 * cfg.agentRadius + 1e-3f) continue;  // squeezed to a point
                const eng::Vec2 pa = open(l.a, -dir) ? l.a : l.a + dir * cfg.agentRadius;
                const eng::Vec2 pb = open(l.b, dir) ? l.b : l.b - dir * cfg.agentRadius;
                EXPECT_NEAR(l.pa.x, pa.x, 1e-5f);
                EXPECT_NEAR(l.pa.y, pa.y, 1e-5f);
                EXPECT_NEAR(l.pb.x, pb.x, 1e-5f);
                EXPECT_NEAR(l.pb.y, pb.y, 1e-5f);
            }
        // Every pair of polygons: linked exactly when they share an edge wider than the agent
        // within the step height, once each way, along that edge.
        const std::vector<eng::NavPoly>& polys = m.polys();
        for (size_t i = 0; i < polys.size(); ++i)
            for (size_t j = 0; j < polys.size(); ++j) {
                if (i == j) continue;
                const eng::NavPoly &a = polys[i], &b = polys[j];
                const float x0 = std::max(a.minX, b.minX), x1 = std::min(a.maxX, b.maxX);
                const float z0 = std::max(a.minZ, b.minZ), z1 = std::min(a.maxZ, b.maxZ);
                const bool climbable = std::fabs(a.y - b.y) <= cfg.stepHeight + 1e-4f;
                const float width = 2 * cfg.agentRadius + 1e-4f;
                const bool alongZ = std::fabs(x1 - x0) <= 1e-4f && z1 - z0 > width;
                const bool alongX = !alongZ && std::fabs(z1 - z0) <= 1e-4f && x1 - x0 > width;
                int times = 0;
                for (const eng::NavLink& l : m.links(static_cast<int>(i))) {
                    if (l.to != static_cast<int>(j)) continue;
                    ++times;
                    EXPECT_EQ(l.a, (eng::Vec2{x0, z0}));
                    EXPECT_EQ(l.b, (alongZ ? eng::Vec2{x0, z1} : eng::Vec2{x1, z0}));
                }
                EXPECT_EQ(times, climbable && (alongZ || alongX) ? 1 : 0) << "polygons " << i << " and " << j;
            }
        // Inner parts: the radius kept from every side no link runs along.
        for (size_t i = 0; i < polys.size(); ++i) {
            const eng::NavPoly& q = polys[i];
            bool closed[4] = {false, false, false, false};  // min x, max x, min z, max z
            for (const eng::NavLink& l : m.links(static_cast<int>(i))) {
                auto along = [](float u, float v, float side) {
                    return std::fabs(u - side) <= 1e-4f && std::fabs(v - side) <= 1e-4f;
                };
                closed[0] = closed[0] || along(l.a.x, l.b.x, q.minX);
                closed[1] = closed[1] || along(l.a.x, l.b.x, q.maxX);
                closed[2] = closed[2] || along(l.a.y, l.b.y, q.minZ);
                closed[3] = closed[3] || along(l.a.y, l.b.y, q.maxZ);
            }
            const float r = cfg.agentRadius;
            float minX = q.minX + (closed[0] ? 0 : r), maxX = q.maxX - (closed[1] ? 0 : r);
            float minZ = q.minZ + (closed[2] ? 0 : r), maxZ = q.maxZ - (closed[3] ? 0 : r);
            if (minX > maxX) minX = maxX = (q.minX + q.maxX) / 2;
            if (minZ > maxZ) minZ = maxZ = (q.minZ + q.maxZ) / 2;
            EXPECT_EQ(q.innerMinX, minX) << "polygon " << i;
            EXPECT_EQ(q.innerMaxX, maxX) << "polygon " << i;
            EXPECT_EQ(q.innerMinZ, minZ) << "polygon " << i;
            EXPECT_EQ(q.innerMaxZ, maxZ) << "polygon " << i;
        }
        // Components: everything a walk over the links reaches, named by its lowest index.
        std::vector<int> component(polys.size(), -1);
        for (size_t start = 0; start < polys.size(); ++start) {
            if (component[start] >= 0) continue;
            std::vector<int> open{static_cast<int>(start)};
            component[start] = static_cast<int>(start);
            while (!open.empty()) {
                const int p = open.back();
                open.pop_back();
                for (const eng::NavLink& l : m.links(p))
                    if (component[static_cast<size_t>(l.to)] < 0) {
                        component[static_cast<size_t>(l.to)] = static_cast<int>(start);
                        open.push_back(l.to);
                    }
            }
        }
        for (size_t i = 0; i < polys.size(); ++i) EXPECT_EQ(polys[i].component, component[i]) << "polygon " << i;
    }
}
