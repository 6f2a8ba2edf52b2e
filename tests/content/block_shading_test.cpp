// The light baked into the blocks from their neighbours: which cells count, how dark an inner
// edge and an inner corner get against an open edge, and that only colours change.
#include "content/block_shading.h"

#include <gtest/gtest.h>

#include "content/level_loader.h"
#include "content/piece_meshes.h"

namespace {

using eng::Vec3;
using sanshi::ambientLight;
using sanshi::neighbourBit;

sanshi::LevelData LevelOf(const std::string& pieces) {
    sanshi::LevelLoad load = sanshi::parseLevel(
        R"({ "format": 1, "title": "t", "player": [2, 2, 0], "camera": { "pivot": [0, 0, 0], "size": 12 }, "pieces": [ )" +
            pieces + " ] }",
        "shade.json");
    EXPECT_TRUE(load) << load.error;
    return load ? *load.level : sanshi::LevelData{};
}

const Vec3 kUp{0, 1, 0};
// Points on the top face of a block (its cell centred on the origin, 3 units a side).
const Vec3 kTopMiddle{0, 1.5f, 0};
const Vec3 kTopEdgeMiddle{1.5f, 1.5f, 0};  // middle of the edge toward +x
const Vec3 kTopCorner{1.5f, 1.5f, 1.5f};   // the corner toward +x +z
const Vec3 kTopNearEdge{0.85f, 1.5f, 0};   // just over a fifth of a cell in from the +x edge

TEST(BlockShade, AnInnerCornerIsDarkerThanAnInnerEdgeWhichIsDarkerThanTheOpen) {
    // Walls one step up beside the top face: toward +x, toward +z, and the cell between them.
    const auto wallX = neighbourBit(1, 1, 0), wallZ = neighbourBit(0, 1, 1), between = neighbourBit(1, 1, 1);
    const float open = ambientLight(0, kTopCorner, kUp);
    const float edge = ambientLight(wallX, kTopEdgeMiddle, kUp);
    const float corner = ambientLight(wallX | wallZ | between, kTopCorner, kUp);
    EXPECT_EQ(open, 1.0f);
    EXPECT_LT(edge, 0.85f);
    EXPECT_LT(corner, edge - 0.1f);
    EXPECT_NEAR(corner, 1 - sanshi::kDeepestShade, 1e-5f);  // the deepest shade
}

TEST(BlockShade, ANeighbourShadesOnlyTheSurfacesItStandsInFrontOfAndOnlyNearIt) {
    struct Case {
        const char* what;
        sanshi::Neighbours around;
        Vec3 at, normal;
        bool shaded;
    } cases[] = {
        {"a wall one step up, at the edge it rises from", neighbourBit(1, 1, 0), kTopEdgeMiddle, kUp, true},
        {"the same wall, in the middle of the face", neighbourBit(1, 1, 0), kTopMiddle, kUp, false},
        {"the same wall, just over a fifth of a cell in from the edge", neighbourBit(1, 1, 0), kTopNearEdge, kUp,
         false},
        {"a block level with it, beside the top face", neighbourBit(1, 0, 0), kTopEdgeMiddle, kUp, false},
        {"a block one step down, beside the top face", neighbourBit(1, -1, 0), kTopEdgeMiddle, kUp, false},
        {"only the diagonal cell, at the corner it touches", neighbourBit(1, 1, 1), kTopCorner, kUp, true},
        {"only the diagonal cell, at the middle of an edge", neighbourBit(1, 1, 1), kTopEdgeMiddle, kUp, false},
        {"a block one step down in front of a side face, at its foot",
         neighbourBit(1, -1, 0),
         {1.5f, -1.5f, 0},
         {1, 0, 0},
         true},
        {"that block, at the top of the side face", neighbourBit(1, -1, 0), {1.5f, 1.5f, 0}, {1, 0, 0}, false},
        {"an inner vertical corner of an L, on the side face", neighbourBit(1, 0, 1), {1.5f, 0, 1.5f}, {1, 0, 0}, true},
    };
    for (const Case& c : cases) {
        const float light = ambientLight(c.around, c.at, c.normal);
        if (c.shaded)
            EXPECT_LT(light, 0.9f) << c.what;
        else
            EXPECT_EQ(light, 1.0f) << c.what;
    }
}

TEST(BlockShade, TheBlocksThatShadeACellAreTheBlocksShownAtTheStartBesideItsEdgesAndCorners) {
    const sanshi::LevelData level = LevelOf(R"(
        { "kind": "ground", "cell": [0, 1, 0] },
        { "kind": "ground", "cell": [1, 2, 0] },
        { "kind": "sand", "cell": [-1, 1, 1] },
        { "kind": "garage", "cell": [0, 0, -1], "mechanism": "shown" },
        { "kind": "mechanism", "cell": [1, 1, 1], "id": "shown", "on": true },
        { "kind": "ground", "cell": [0, 1, -1] },
        { "kind": "mechanism", "cell": [0, 2, 1], "id": "hidden", "on": false },
        { "kind": "tree", "cell": [0, 2, 0] },
        { "kind": "stone", "cell": [-1, 2, 0] },
        { "kind": "gate", "cell": [1, 2, 1] },
        { "kind": "ground", "cell": [2, 1, 0] })");
    const sanshi::Neighbours expected =
        neighbourBit(1, 1, 0) | neighbourBit(-1, 0, 1) | neighbourBit(0, -1, -1) | neighbourBit(1, 0, 1);
    EXPECT_EQ(sanshi::blocksAround(level, {0, 1, 0}), expected);
    // Every bit its own cell; the centre has none.
    EXPECT_NE(neighbourBit(1, 1, 0), neighbourBit(0, 1, 1));
    EXPECT_EQ(neighbourBit(1, 1, 1), sanshi::Neighbours{1} << 26);
    EXPECT_EQ(sanshi::blocksAround(level, {5, 5, 5}), 0u);
}

TEST(BlockShade, BakingScalesTheColoursOfTheShadedVerticesAndKeepsEverythingElse) {
    const auto wall = neighbourBit(1, 1, 0);
    const eng::Mesh plain = sanshi::meshes::groundBlock(sanshi::kCellSize, sanshi::shadeSides(wall));
    const eng::Mesh shaded = sanshi::withAmbientLight(plain, wall);
    ASSERT_EQ(shaded.vertexCount(), plain.vertexCount());
    EXPECT_EQ(shaded.indices, plain.indices);
    int darker = 0;
    for (size_t i = 0; i < plain.vertexCount(); ++i) {
        EXPECT_EQ(shaded.positions[i], plain.positions[i]);
        EXPECT_EQ(shaded.uvs[i], plain.uvs[i]);
        EXPECT_EQ(shaded.colors[i].a, plain.colors[i].a);
        const float light = ambientLight(wall, plain.positions[i], plain.normals[i]);
        EXPECT_NEAR(shaded.colors[i].g, plain.colors[i].g * light, 1e-5f);
        darker += light < 1;
    }
    // The top face's +x edge, the +x face's top edge and the bevel between, not the whole block.
    EXPECT_GT(darker, 4);
    EXPECT_LT(darker, static_cast<int>(plain.vertexCount()) / 4);
}

TEST(BlockShade, TheShadeRingIsCutNextToTheSidesTheNeighboursTouch) {
    using eng::meshes::BoxRing;
    struct Case {
        const char* what;
        sanshi::Neighbours around;
        unsigned sides;
    } cases[] = {
        {"nothing around", 0, 0},
        {"a wall one step up toward +x", neighbourBit(1, 1, 0), BoxRing::side(0, 1) | BoxRing::side(1, 1)},
        {"a block one step down toward -z", neighbourBit(0, -1, -1), BoxRing::side(1, -1) | BoxRing::side(2, -1)},
        {"the corner cell toward -x +y +z", neighbourBit(-1, 1, 1),
         BoxRing::side(0, -1) | BoxRing::side(1, 1) | BoxRing::side(2, 1)},
        {"two walls", neighbourBit(1, 1, 0) | neighbourBit(-1, 1, 0),
         BoxRing::side(0, 1) | BoxRing::side(0, -1) | BoxRing::side(1, 1)},
    };
    for (const Case& c : cases) EXPECT_EQ(sanshi::shadeSides(c.around), c.sides) << c.what;
}

}  // namespace
