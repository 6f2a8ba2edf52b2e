// The navigation module's grid of rectangles: a query names every rectangle near its box exactly
// once, whatever cells the rectangle and the box cover.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "engine/nav/grid.h"

namespace {

using eng::navdetail::Rect;
using eng::navdetail::RectGrid;

bool near(const Rect& r, float minX, float minZ, float maxX, float maxZ, float pad) {
    return r.minX <= maxX + pad && r.maxX >= minX - pad && r.minZ <= maxZ + pad && r.maxZ >= minZ - pad;
}

// Rectangles on the 3-unit lattice and off it, from a hair wide to several cells, some far out.
std::vector<Rect> randomRects(std::mt19937& rng, int count) {
    std::uniform_int_distribution<int> cell(-2, 12), cells(0, 3);
    std::uniform_real_distribution<float> jitter(-0.01f, 0.01f), len(0.001f, 10.0f);
    std::vector<Rect> out;
    for (int i = 0; i < count; ++i) {
        const float x = 3.0f * cell(rng) + (i % 3 == 0 ? jitter(rng) : 0.0f);
        const float z = 3.0f * cell(rng) + (i % 4 == 0 ? jitter(rng) : 0.0f);
        const bool lattice = i % 2 == 0;
        const float w = lattice ? 3.0f * (1 + cells(rng)) : len(rng), d = lattice ? 3.0f * (1 + cells(rng)) : len(rng);
        out.push_back({x, z, x + w, z + d});
    }
    if (count > 4) out[1] = {-400, 5, -390, 8};  // widens the grid's cells past the 3 asked for
    return out;
}

TEST(NavGrid, QueriesNameEveryNearbyRectangleOnceAndNoFarOne) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> at(-10.0f, 45.0f), size(0.0f, 12.0f);
    int named = 0;
    for (int world = 0; world < 40; ++world) {
        const std::vector<Rect> rects = randomRects(rng, 5 + world * 3);
        RectGrid grid;
        grid.build(rects, 3.0f);
        for (int q = 0; q < 50; ++q) {
            float minX = at(rng), minZ = at(rng);
            float maxX = minX + (q % 5 == 0 ? 0.0f : size(rng)), maxZ = minZ + (q % 7 == 0 ? 0.0f : size(rng));
            if (q % 9 == 0) minX = maxX = 3.0f * static_cast<float>(q % 6);  // a point on a cell edge
            std::vector<int> times(rects.size(), 0);
            grid.query(minX, minZ, maxX, maxZ, [&](int i) { ++times[static_cast<size_t>(i)]; });
            for (size_t i = 0; i < rects.size(); ++i) {
                ASSERT_LE(times[i], 1) << "world " << world << " rect " << i << " named twice";
                if (near(rects[i], minX, minZ, maxX, maxZ, RectGrid::kPad)) {
                    EXPECT_EQ(times[i], 1) << "world " << world << " rect " << i << " missed";
                    ++named;
                }
            }
        }
    }
    EXPECT_GT(named, 1000);
}

TEST(NavGrid, BoxesBeyondOrAroundTheGridNameTheRectanglesThere) {
    const std::vector<Rect> rects = {{0, 0, 3, 3}, {3, 0, 6, 3}, {0, 3, 9, 12}};
    RectGrid grid;
    grid.build(rects, 3.0f);
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        Rect box;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"everything", {-inf, -inf, inf, inf}, {0, 1, 2}},
        {"far left", {-100, -100, -50, 100}, {}},
        {"touching the right edge", {9, 5, 20, 6}, {2}},
        {"the shared edge", {3, 1, 3, 1}, {0, 1}},
        {"not a number", {std::nanf(""), 0, std::nanf(""), 0}, {}},
    };
    for (const Case& c : cases) {
        std::vector<int> got;
        grid.query(c.box.minX, c.box.minZ, c.box.maxX, c.box.maxZ, [&](int i) { got.push_back(i); });
        std::sort(got.begin(), got.end());
        EXPECT_EQ(std::adjacent_find(got.begin(), got.end()), got.end()) << c.name << ": named twice";
        // A query may name a few more than asked (those in the border cells it lands in).
        EXPECT_TRUE(std::includes(got.begin(), got.end(), c.expected.begin(), c.expected.end())) << c.name;
    }
}

}  // namespace
