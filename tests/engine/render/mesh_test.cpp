#include "engine/render/mesh.h"

#include "tests/engine/render/mesh_checks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <tuple>

using namespace eng;

using namespace eng::mesh_checks;

TEST(MeshShapes, EveryShapeIsValidAndWoundOutward) {
    std::vector<std::pair<std::string, std::function<Mesh()>>> shapes = {
        {"box",
         [] {
             return meshes::box({3, 3, 3});
         }},
        {"bevelled box",
         [] {
             return meshes::box({3, 2, 1}, {}, 0.2f);
         }},
        {"cylinder", [] { return meshes::cylinder(1, 2, 12, Color::white()); }},
        {"cone", [] { return meshes::cone(1, 2, 9, Color::white()); }},
        {"sphere", [] { return meshes::sphere(1, 8, 12, Color::white()); }},
        {"torus", [] { return meshes::torus(1, 0.2f, 16, 6, Color::white()); }},
        {"box with a shade ring",
         [] {
             return meshes::box({3, 3, 3}, {}, 0.09f, {0.6f});
         }},
        {"box with a shade ring on two sides",
         [] {
             return meshes::box({3, 3, 3}, {}, 0.09f,
                                {0.6f, meshes::BoxRing::side(0, 1) | meshes::BoxRing::side(1, 1)});
         }},
    };
    for (auto& [name, build] : shapes) expectSound(build(), name);
}

// A surface with one triangle turned against its normals, or normals turned against the
// triangles, may not drop faces by their winding; a triangle of no area does not count, and the
// answer follows the mesh once its version changes.
TEST(MeshBuilding, WoundOutwardSeesAnyTriangleTurnedAgainstItsNormals) {
    const Mesh box = meshes::box({1, 1, 1});
    ASSERT_TRUE(box.woundOutward());
    std::vector<std::pair<std::string, std::function<void(Mesh&)>>> faults = {
        {"one triangle turned", [](Mesh& m) { std::swap(m.indices[4], m.indices[5]); }},
        {"last triangle turned",
         [](Mesh& m) { std::swap(m.indices[m.indices.size() - 1], m.indices[m.indices.size() - 2]); }},
        {"every normal inward",
         [](Mesh& m) {
             for (Vec3& n : m.normals) n = n * -1.0f;
         }},
        {"an index out of range", [](Mesh& m) { m.indices[0] = static_cast<std::uint32_t>(m.positions.size()); }},
    };
    for (auto& [name, spoil] : faults) {
        Mesh m = box;  // the copy keeps the answer for its version: a change raises it
        spoil(m);
        ++m.version;
        EXPECT_FALSE(m.woundOutward()) << name;
    }
    Mesh sliver = box;  // a triangle of no area, wound either way, draws nothing
    const std::uint32_t a = sliver.addVertex({0, 0, 0}, {0, 1, 0}, Color::white());
    const std::uint32_t b = sliver.addVertex({1, 0, 0}, {0, 1, 0}, Color::white());
    sliver.addTriangle(a, b, a);
    ++sliver.version;
    EXPECT_TRUE(sliver.woundOutward());

    Mesh changing = box;
    ASSERT_TRUE(changing.woundOutward());
    std::swap(changing.indices[1], changing.indices[2]);
    ++changing.version;
    EXPECT_FALSE(changing.woundOutward());
    std::swap(changing.indices[1], changing.indices[2]);
    ++changing.version;
    EXPECT_TRUE(changing.woundOutward());
}

TEST(MeshShapes, BoxesAreClosedWithOrWithoutBevel) {
    for (float bevel : {0.0f, 0.1f, 0.4f}) {
        Mesh m = meshes::box({3, 3, 3}, {}, bevel);
        EXPECT_EQ(unmatchedEdges(m), 0) << "bevel " << bevel;
        Bounds b = m.bounds();
        EXPECT_NEAR(b.min.x, -1.5f, 1e-5f);
        EXPECT_NEAR(b.max.y, 1.5f, 1e-5f);
        EXPECT_NEAR(b.size().z, 3.0f, 1e-5f);
    }
    EXPECT_EQ(unmatchedEdges(meshes::sphere(1, 6, 10, Color::white())), 0);
    EXPECT_EQ(unmatchedEdges(meshes::torus(1, 0.3f, 12, 6, Color::white())), 0);
    EXPECT_EQ(unmatchedEdges(meshes::cylinder(1, 1, 10, Color::white())), 0);
}

TEST(MeshBuilding, AppendMovesPointsTurnsNormalsAndKeepsWindingWhenMirrored) {
    Mesh src = meshes::box({1, 1, 1});
    Mesh m;
    m.append(src, Mat4::trs({10, 0, 0}, Quat::euler(0, 90, 0), {1, 1, 1}));
    EXPECT_NEAR(m.bounds().center().x, 10.0f, 1e-4f);
    m.append(src, Mat4::trs({-10, 0, 0}, {}, {-1, 2, 1}));  // mirrored and stretched
    EXPECT_TRUE(m.valid());
    expectOutwardWinding(m, "appended");
    EXPECT_EQ(unmatchedEdges(m), 0);
    EXPECT_NEAR(m.bounds().min.y, -1.0f, 1e-4f);
}

TEST(MeshBuilding, SubmeshesSplitTheIndicesIntoRanges) {
    Mesh m;
    m.append(meshes::box({1, 1, 1}));
    EXPECT_EQ(m.submeshCount(), 1);
    EXPECT_EQ(m.submesh(0).count, m.indices.size());
    const auto first = static_cast<std::uint32_t>(m.indices.size());
    m.beginSubMesh();
    m.append(meshes::box({1, 1, 1}), Mat4::trs({2, 0, 0}, {}, {1, 1, 1}));
    ASSERT_EQ(m.submeshCount(), 2);
    EXPECT_EQ(m.submesh(0).count, first);
    EXPECT_EQ(m.submesh(1).start, first);
    EXPECT_EQ(m.submesh(1).start + m.submesh(1).count, m.indices.size());
    EXPECT_TRUE(m.valid());
    m.indices.push_back(static_cast<std::uint32_t>(m.positions.size()));  // out of range, and a broken triangle
    EXPECT_FALSE(m.valid());
}

TEST(MeshBuilding, OutlinedQuadsCarryFaceCoordinatesAndPlainOnesDoNot) {
    Mesh m;
    m.addQuad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, Vec3::back(), Color::white(), true);
    m.addQuad({0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, Vec3::forward(), Color::white(), false);
    EXPECT_EQ(m.uvs[0], (Vec2{0, 0}));
    EXPECT_EQ(m.uvs[2], (Vec2{1, 1}));
    EXPECT_EQ(m.uvs[5], (Vec2{0.5f, 0.5f}));
    expectOutwardWinding(m, "quads");
}

TEST(MeshShapes, ABoxWithAShadeRingIsCutInsideEveryFaceYetOutlinedOnlyAtItsBorder) {
    for (float bevel : {0.0f, 0.09f}) {
        const Mesh m = meshes::box({3, 3, 3}, {}, bevel, {0.6f});
        // The strips and corners are cut where the faces are: no cracks.
        EXPECT_EQ(unmatchedEdges(m), 0) << "bevel " << bevel;
        // The top face: a 4 x 4 grid whose face coordinates run once across the whole face.
        const float half = 1.5f - bevel, inner = half - 0.6f;
        std::vector<Vec2> top;
        for (size_t i = 0; i < m.vertexCount(); ++i)
            if (m.normals[i].y > 0.999f) top.push_back(m.uvs[i]);
        ASSERT_EQ(top.size(), 16u) << "bevel " << bevel;
        // Which face coordinate follows which axis is the face's own choice; one of them for all.
        int ringLine = 0, alongXZ = 0, alongZX = 0;
        for (size_t i = 0; i < m.vertexCount(); ++i) {
            if (m.normals[i].y < 0.999f) continue;
            const Vec3 p = m.positions[i];
            const float fx = (p.x + half) / (2 * half), fz = (p.z + half) / (2 * half);
            const Vec2 uv = m.uvs[i];
            alongXZ += std::abs(uv.x - fx) < 1e-4f && std::abs(uv.y - fz) < 1e-4f;
            alongZX += std::abs(uv.x - fz) < 1e-4f && std::abs(uv.y - fx) < 1e-4f;
            ringLine += std::abs(std::abs(p.x) - inner) < 1e-4f;
        }
        EXPECT_EQ(std::max(alongXZ, alongZX), 16) << "bevel " << bevel;
        EXPECT_EQ(ringLine, 8) << "bevel " << bevel;
    }
    // Without a ring, one quad a face as before.
    EXPECT_EQ(meshes::box({3, 3, 3}).vertexCount(), 24u);
    // A ring wider than half the face cannot be cut: the face stays whole.
    EXPECT_EQ(meshes::box({1, 1, 1}, {}, 0, {0.6f}).vertexCount(), 24u);
}

TEST(MeshShapes, AShadeRingNextToSomeSidesCutsOnlyAlongThoseSidesAndLeavesNoCracks) {
    const unsigned plusX = meshes::BoxRing::side(0, 1), plusY = meshes::BoxRing::side(1, 1);
    const Mesh m = meshes::box({3, 3, 3}, {}, 0.09f, {0.6f, plusX | plusY});
    EXPECT_EQ(unmatchedEdges(m), 0);
    auto verticesFacing = [&](Vec3 n) {
        int count = 0;
        for (Vec3 v : m.normals) count += dot(v, n) > 0.999f;
        return count;
    };
    EXPECT_EQ(verticesFacing({0, 1, 0}), 6);   // the top face cut once, along x
    EXPECT_EQ(verticesFacing({1, 0, 0}), 6);   // the +x face cut once, along y
    EXPECT_EQ(verticesFacing({0, 0, 1}), 9);   // the +z face cut along x and along y
    EXPECT_EQ(verticesFacing({-1, 0, 0}), 6);  // the -x face cut along y only
    EXPECT_EQ(verticesFacing({0, -1, 0}), 6);  // the bottom cut along x only
}

