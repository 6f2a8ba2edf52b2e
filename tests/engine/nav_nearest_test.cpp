// The nearest point of the surface at any distance, found through squares growing around the
// point, is the one a look at every polygon finds (ties to the lower polygon), for points on,
// near, above and far from random levels; and repeated path searches on one surface give the
// same paths as the first.
#include <gtest/gtest.h>

#include <random>

#include "engine/nav/nav.h"

namespace {

using eng::NavBox;
using eng::Vec3;

// A floor of 10 x 10 blocks, then blocks at random lattice places on and above it.
std::vector<NavBox> randomLevel(std::mt19937& rng, int blocks) {
    std::vector<NavBox> out;
    for (int x = 0; x < 10; ++x)
        for (int z = 0; z < 10; ++z)
            out.push_back({{3.0f * x - 1.5f, -4.5f, 3.0f * z - 1.5f}, {3.0f * x + 1.5f, -1.5f, 3.0f * z + 1.5f}});
    for (int i = 0; i < blocks; ++i) {
        const Vec3 c{3.0f * static_cast<float>(rng() % 12), 3.0f * static_cast<float>(rng() % 3),
                     3.0f * static_cast<float>(rng() % 12)};
        out.push_back({c - Vec3{1.5f, 1.5f, 1.5f}, c + Vec3{1.5f, 1.5f, 1.5f}});
    }
    return out;
}

TEST(NavNearest, AtAnyDistanceItIsTheNearestOfAllPolygons) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    for (unsigned seed = 1; seed <= 8; ++seed) {
        std::mt19937 rng(seed);
        eng::NavMesh mesh;
        const auto boxes = randomLevel(rng, 10 + 20 * static_cast<int>(seed));
        mesh.build(boxes, eng::NavConfig{});
        ASSERT_FALSE(mesh.empty());
        std::uniform_real_distribution<float> near(-10, 45), far(-5000, 5000);
        for (int i = 0; i < 400; ++i) {
            // On the lattice's faces and corners half of the time: where ties happen.
            const Vec3 p =
                i % 2 ? Vec3{near(rng), near(rng) / 4, near(rng)}
                      : Vec3{1.5f * static_cast<float>(rng() % 30), 4.5f, 1.5f * static_cast<float>(rng() % 30)};
            const Vec3 q = i % 7 == 0 ? Vec3{far(rng), far(rng), far(rng)} : p;
            const auto any = mesh.nearest(q, {inf, inf, inf});
            const auto all = mesh.nearest(q, {1e7f, 1e7f, 1e7f});  // a box over every polygon
            ASSERT_TRUE(any && all);
            EXPECT_EQ(any->poly, all->poly) << "seed " << seed << " point " << i;
            EXPECT_EQ(any->point, all->point) << "seed " << seed << " point " << i;
        }
    }
}

TEST(NavNearest, AnEmptySurfaceHasNoNearestPoint) {
    eng::NavMesh mesh;
    mesh.build({}, eng::NavConfig{});
    constexpr float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(mesh.nearest({1, 2, 3}, {inf, inf, inf}));
}

TEST(NavNearest, RepeatedSearchesGiveTheFirstSearchsPaths) {
    std::mt19937 rng(5);
    eng::NavMesh mesh;
    mesh.build(randomLevel(rng, 150), eng::NavConfig{});
    const auto& polys = mesh.polys();
    std::vector<std::pair<eng::NavPoint, eng::NavPoint>> queries;
    for (int i = 0; i < 60; ++i) {
        const int a = static_cast<int>(rng() % polys.size()), b = static_cast<int>(rng() % polys.size());
        auto centre = [&](int k) {
            const eng::NavPoly& q = polys[static_cast<size_t>(k)];
            return eng::NavPoint{k, {(q.minX + q.maxX) / 2, q.y, (q.minZ + q.maxZ) / 2}};
        };
        queries.emplace_back(centre(a), centre(b));
    }
    std::vector<eng::NavPath> first;
    for (const auto& [from, to] : queries) first.push_back(mesh.findPath(from, to));
    int complete = 0;
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < queries.size(); ++i) {
            const eng::NavPath again = mesh.findPath(queries[i].first, queries[i].second);
            EXPECT_EQ(again.polys, first[i].polys) << "query " << i;
            EXPECT_EQ(again.corners, first[i].corners) << "query " << i;
            complete += again.status == eng::NavPathStatus::Complete && again.polys.size() > 2;
        }
    EXPECT_GT(complete, 30);
}

}  // namespace
