// The walkable rectangles over boxes, their neighbours, and funnelled paths.
#include <gtest/gtest.h>

#include <algorithm>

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
