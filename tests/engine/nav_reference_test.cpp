// Differential test: our exact navigation against the voxel reference over the same boxes.
// For every pair of our faces that touch in plan (along an edge or only at a corner, at any
// height difference), both must agree whether the shortest walk from one centre to the other is
// a single straight segment (connected directly); for a sample of all pairs, whether one reaches
// the other at all.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "engine/nav/nav.h"
#include "engine/platform/recast/recast_reference.h"

namespace {

using eng::NavBox;
using eng::NavMesh;
using eng::NavPoly;
using eng::Vec3;

NavBox cube(float x, float y, float z) {
    const Vec3 h{1.5f, 1.5f, 1.5f};
    return {Vec3{x, y, z} - h, Vec3{x, y, z} + h};
}

struct BoxSet {
    std::string name;
    std::vector<NavBox> boxes;
};

Vec3 centre(const NavPoly& p) {
    return {(p.minX + p.maxX) / 2, p.y, (p.minZ + p.maxZ) / 2};
}

bool touchInPlan(const NavPoly& a, const NavPoly& b) {
    constexpr float e = 1e-4f;
    return a.minX <= b.maxX + e && b.minX <= a.maxX + e && a.minZ <= b.maxZ + e && b.minZ <= a.maxZ + e;
}

std::string describe(const NavPoly& p) {
    std::ostringstream s;
    s << "[" << p.minX << ".." << p.maxX << " x " << p.minZ << ".." << p.maxZ << " @ " << p.y << "]";
    return s.str();
}

// Whether our path from the centre of face a to the centre of face b is one straight segment:
// faces sharing an edge, or meeting at a corner inside a larger floor.
bool straightWalk(const NavMesh& m, int a, int b) {
    const auto& pa = m.polys()[static_cast<size_t>(a)];
    const auto& pb = m.polys()[static_cast<size_t>(b)];
    auto path = m.findPath({a, centre(pa)}, {b, centre(pb)});
    return path.status == eng::NavPathStatus::Complete && path.corners.size() == 2;
}

// Returns how many pairs were compared and how many of them are linked.
std::pair<int, int> compare(const BoxSet& set) {
    const eng::NavConfig cfg;
    NavMesh ours;
    ours.build(set.boxes, cfg);
    eng::reference::VoxelNav ref;
    EXPECT_TRUE(ref.build(set.boxes, cfg)) << set.name;
    int compared = 0, linked = 0;
    const auto& polys = ours.polys();
    for (size_t i = 0; i < polys.size(); ++i)
        for (size_t j = i + 1; j < polys.size(); ++j) {
            const NavPoly &a = polys[i], &b = polys[j];
            if (!touchInPlan(a, b) || std::fabs(a.y - b.y) > 3.5f) continue;
            const bool mine = straightWalk(ours, static_cast<int>(i), static_cast<int>(j));
            const bool theirs = ref.straightWalk(centre(a), centre(b));
            EXPECT_EQ(mine, theirs) << set.name << ": " << describe(a) << " and " << describe(b)
                                    << (ours.linked(static_cast<int>(i), static_cast<int>(j)) ? " (linked)" : "");
            ++compared;
            linked += mine;
        }
    // Reachability over the whole surface, for a sample of faces far apart as well.
    std::mt19937 rng(static_cast<unsigned>(polys.size()));
    for (int k = 0; k < 60 && polys.size() > 1; ++k) {
        const size_t i = rng() % polys.size(), j = rng() % polys.size();
        if (i == j) continue;
        const bool mine = polys[i].component == polys[j].component;
        const bool theirs = ref.reaches(centre(polys[i]), centre(polys[j]));
        EXPECT_EQ(mine, theirs) << set.name << ": reach from " << describe(polys[i]) << " to " << describe(polys[j]);
    }
    return {compared, linked};
}

std::vector<BoxSet> namedCases() {
    return {
        {"row", {cube(0, 0, 0), cube(3, 0, 0), cube(6, 0, 0)}},
        {"corner contact", {cube(0, 0, 0), cube(3, 0, 3)}},
        {"3-unit step", {cube(0, 0, 0), cube(3, 3, 0)}},
        {"one-unit step", {cube(0, 0, 0), cube(3, 1, 0)}},
        {"nudged along the edge", {cube(0, 0, 0), cube(3, 0, 1)}},
        {"nudged toward the viewer", {cube(50, 0, 0), cube(51, 0, 3), cube(50, 0, 6)}},
        {"plane neighbours after a projection",
         {cube(50, 0, 0), cube(50, 0, 3), cube(50, 3, 6), cube(50, 3, 9), cube(47, 0, 12), cube(50, 0, 15)}},
        {"stack with a gap", {cube(0, 0, 0), cube(0, 6, 0), cube(3, 0, 0), cube(3, 6, 0), cube(6, 3, 0)}},
    };
}

// Columns on the grid with random heights and holes (floating blocks, gaps of a cell or more).
BoxSet randomStacks(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> height(0, 4);
    std::bernoulli_distribution present(0.75);
    BoxSet s{"stacks seed " + std::to_string(seed), {}};
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 6; ++k) {
            const int h = height(rng);
            for (int level = 0; level < h; ++level)
                if (present(rng)) s.boxes.push_back(cube(3.0f * i, 3.0f * level, 3.0f * k));
        }
    return s;
}

// A flattened level: blocks on one projection plane, some nudged one unit toward the viewer.
BoxSet randomPlane(unsigned seed, int axis) {
    std::mt19937 rng(seed);
    std::bernoulli_distribution present(0.55), nudged(0.2);
    static const char* names[] = {"right", "top", "forward"};
    BoxSet s{std::string(names[axis]) + " plane seed " + std::to_string(seed), {}};
    for (int u = 0; u < 7; ++u)
        for (int v = 0; v < 7; ++v) {
            if (!present(rng)) continue;
            const float a = 3.0f * u, b = 3.0f * v;
            const float off = nudged(rng) ? 1.0f : 0.0f;
            if (axis == 0) s.boxes.push_back(cube(50 + off, a, b));
            if (axis == 1) s.boxes.push_back(cube(a, 50 + off, b));
            if (axis == 2) s.boxes.push_back(cube(a, b, -50 - off));
        }
    return s;
}

TEST(NavReference, NamedCasesConnectTheSameFacesAsTheReference) {
    for (const BoxSet& s : namedCases()) {
        auto [compared, linked] = compare(s);
        EXPECT_GT(compared, 0) << s.name;
    }
}

TEST(NavReference, RandomStacksConnectTheSameFacesAsTheReference) {
    int linked = 0, compared = 0;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        auto [c, l] = compare(randomStacks(seed));
        compared += c;
        linked += l;
    }
    EXPECT_GT(linked, 50);
    EXPECT_GT(compared - linked, 50) << "unlinked pairs (corners, steps) are compared too";
}

TEST(NavReference, RandomProjectionPlanesConnectTheSameFacesAsTheReference) {
    int linked = 0, compared = 0;
    for (int axis = 0; axis < 3; ++axis)
        for (unsigned seed = 1; seed <= 10; ++seed) {
            auto [c, l] = compare(randomPlane(seed, axis));
            compared += c;
            linked += l;
        }
    EXPECT_GT(linked, 100);
    EXPECT_GT(compared - linked, 50);
}

TEST(NavReference, AStraightRowIsAStraightPathInBoth) {
    BoxSet row{"row", {cube(0, 0, 0), cube(3, 0, 0), cube(6, 0, 0), cube(9, 0, 0)}};
    eng::reference::VoxelNav ref;
    ASSERT_TRUE(ref.build(row.boxes, {}));
    EXPECT_EQ(ref.path({0, 1.5f, 0}, {9, 1.5f, 0}).size(), 2u);
    NavMesh ours;
    ours.build(row.boxes, {});
    const Vec3 inf = Vec3::one() * std::numeric_limits<float>::infinity();
    EXPECT_EQ(ours.findPath(*ours.nearest({0, 1.5f, 0}, inf), *ours.nearest({9, 1.5f, 0}, inf)).corners.size(), 2u);
}

}  // namespace
