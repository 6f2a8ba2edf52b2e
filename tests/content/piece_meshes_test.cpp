// The game's piece meshes: valid, wound outward, each where the game expects it in its cell,
// and the pieces that must read apart do.
#include "content/piece_meshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "tests/engine/render/mesh_checks.h"

using namespace eng;
using namespace eng::mesh_checks;
namespace pieces = sanshi::meshes;

TEST(PieceMeshes, EveryPieceShapeIsValidAndWoundOutward) {
    const std::vector<std::pair<std::string, std::function<Mesh()>>> shapes = {
        {"ground", [] { return pieces::groundBlock(); }},
        {"sand", [] { return pieces::sandTile(); }},
        {"mechanism", [] { return pieces::mechanismBlock(); }},
        {"crossed mechanism", [] { return pieces::mechanismBlockCrossed(); }},
        {"mechanism outline", [] { return pieces::mechanismOutline(); }},
        {"garage", [] { return pieces::garage(); }},
        {"tree", [] { return pieces::tree(); }},
        {"stone", [] { return pieces::stone(); }},
        {"coin", [] { return pieces::coin(); }},
        {"gate", [] { return pieces::gateArch(); }},
        {"portal", [] { return pieces::portalRing(); }},
        {"character", [] { return pieces::character(); }},
        {"shaded ground", [] { return pieces::groundBlock(3, eng::meshes::BoxRing::side(2, -1)); }},
        {"blob shadow", [] { return pieces::blobShadow(0.8f); }},
    };
    for (auto& [name, build] : shapes) expectSound(build(), name);
}

TEST(PieceMeshes, AGroundBlockWithoutAShadeRingIsThePlainBevelledBox) {
    EXPECT_EQ(pieces::groundBlock().vertexCount(), eng::meshes::box({3, 3, 3}, {}, 0.09f).vertexCount());
}

TEST(PieceMeshes, BlocksFillTheirCellAndPiecesStandWhereTheGameExpects) {
    struct Case {
        const char* name;
        Mesh mesh;
        Vec3 min, max;
        float tolerance;
    } cases[] = {
        // Cells are 3 units centred on the block's position; rims and ripples may rise a little.
        {"ground", pieces::groundBlock(), {-1.5f, -1.5f, -1.5f}, {1.5f, 1.5f, 1.5f}, 1e-4f},
        {"sand", pieces::sandTile(), {-1.5f, -1.5f, -1.5f}, {1.5f, 1.55f, 1.5f}, 0.05f},
        {"mechanism", pieces::mechanismBlock(), {-1.5f, -1.5f, -1.5f}, {1.5f, 1.6f, 1.5f}, 0.1f},
        // Its crosses and its outline stand a little proud of every face.
        {"crossed mechanism", pieces::mechanismBlockCrossed(), {-1.62f, -1.62f, -1.62f}, {1.62f, 1.62f, 1.62f}, 0.05f},
        {"mechanism outline", pieces::mechanismOutline(), {-1.6f, -1.6f, -1.6f}, {1.6f, 1.6f, 1.6f}, 0.05f},
        {"garage", pieces::garage(), {-1.5f, -1.5f, -1.5f}, {1.5f, 1.65f, 1.5f}, 0.1f},
        {"tree", pieces::tree(), {-1.3f, -1.5f, -1.3f}, {1.3f, 1.5f, 1.3f}, 0.1f},
        // The character's origin is its feet.
        {"character", pieces::character(), {-0.7f, 0, -0.4f}, {0.7f, 2.15f, 0.4f}, 0.1f},
        {"gate", pieces::gateArch(), {-1.5f, 0, -0.4f}, {1.5f, 3.0f, 0.4f}, 0.1f},
    };
    for (auto& c : cases) {
        Bounds b = c.mesh.bounds();
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(b.min[k], c.min[k], c.tolerance) << c.name << " axis " << k;
            EXPECT_NEAR(b.max[k], c.max[k], c.tolerance) << c.name << " axis " << k;
        }
    }
    Bounds coin = pieces::coin(0.7f).bounds();
    EXPECT_LT(coin.size().z, 0.5f);  // a disc facing z: thin along z
    EXPECT_NEAR(coin.size().x, 1.4f, 1e-3f);
    EXPECT_NEAR(pieces::stone(2.4f).bounds().size().x, 2.4f, 0.4f);
}

TEST(PieceMeshes, TheBlobShadowIsAFlatDiscFacingUpDarkInTheMiddleAndGoneAtItsRim) {
    const Mesh m = pieces::blobShadow(0.8f);
    const Bounds b = m.bounds();
    EXPECT_NEAR(b.size().x, 1.6f, 1e-3f);
    EXPECT_NEAR(b.size().z, 1.6f, 1e-3f);
    EXPECT_EQ(b.size().y, 0.0f);
    float centre = -1, rim = -1;
    for (size_t i = 0; i < m.vertexCount(); ++i) {
        const Vec3 p = m.positions[i];
        const float r = std::hypot(p.x, p.z);
        EXPECT_EQ(m.colors[i].r, 0.0f);
        if (r < 1e-4f) centre = m.colors[i].a;
        if (std::abs(r - 0.8f) < 1e-4f) rim = std::max(rim, m.colors[i].a);
        // Opacity never rises outward.
        for (size_t j = 0; j < m.vertexCount(); ++j)
            if (std::hypot(m.positions[j].x, m.positions[j].z) > r + 1e-4f) {
                EXPECT_LE(m.colors[j].a, m.colors[i].a);
            }
    }
    EXPECT_EQ(centre, 1.0f);
    EXPECT_EQ(rim, 0.0f);
}

TEST(PieceMeshes, TheTwoMechanismsDifferInShapeACrossOnEveryFaceOrADashedOutlineOfTheEdges) {
    const Mesh plain = pieces::mechanismBlock(), crossed = pieces::mechanismBlockCrossed();
    const Mesh outline = pieces::mechanismOutline();
    // Every face of the crossed block carries a colour the plain block has nowhere.
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            bool marked = false;
            for (size_t i = 0; i < crossed.positions.size(); ++i)
                if (crossed.positions[i][axis] * side > 1.5f &&
                    std::none_of(plain.colors.begin(), plain.colors.end(),
                                 [&](Color c) { return c == crossed.colors[i]; }))
                    marked = true;
            EXPECT_TRUE(marked) << "axis " << axis << " side " << side;
        }
    // The outline lies along the edges only: each point is near the border on two axes at least,
    // so the middle of every face stays open.
    for (Vec3 p : outline.positions) {
        int nearBorder = 0;
        for (int k = 0; k < 3; ++k) nearBorder += std::abs(p[k]) > 1.35f;
        ASSERT_GE(nearBorder, 2) << p.x << " " << p.y << " " << p.z;
    }
    // Dashed: along the top front edge the ends of several dashes stand apart, where one bar
    // would have two.
    std::set<int> ends;
    for (Vec3 p : outline.positions)
        if (p.y > 1.35f && p.z > 1.35f && std::abs(p.x) < 1.45f) ends.insert(static_cast<int>(std::lround(p.x * 100)));
    EXPECT_GE(ends.size(), 6u);
}
