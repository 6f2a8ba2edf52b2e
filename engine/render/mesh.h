// Triangle meshes and the procedural primitives shapes are built from (no art files); the
// game's own pieces are built from these in content/piece_meshes.h.
//
// Winding: for every triangle (a, b, c), cross(b - a, c - a) points out of the surface.
// Face coordinates: `uvs` run 0..1 across each flat face; the lit shader draws a thin dark line
// where a face coordinate nears 0 or 1, which outlines every block face so that a flattened
// view still reads as separate cells. Surfaces without outlines use (0.5, 0.5).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vec.h"

namespace eng {

struct SubMesh {
    std::uint32_t start = 0;  // first index
    std::uint32_t count = 0;  // number of indices (a multiple of 3)
};

class Mesh {
public:
    std::string name;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Color> colors;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;
    // Index ranges drawn with one material each; empty means one range over all indices.
    std::vector<SubMesh> submeshes;

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
    int submeshCount() const { return submeshes.empty() ? 1 : static_cast<int>(submeshes.size()); }
    SubMesh submesh(int i) const;
    Bounds bounds() const;
    // bounds(), computed again only after `version` changed (for culling every frame).
    Bounds cachedBounds() const;
    // Every attribute array as long as positions, every index in range, whole triangles.
    bool valid() const;
    // Whether every triangle keeps the winding above: its normals lie on the side its
    // cross(b - a, c - a) points to (triangles of no area left aside). A surface wound so can
    // leave out the triangles that face away from the camera. Computed again only after
    // `version` changed.
    bool woundOutward() const;

    // ---- building ----
    std::uint32_t addVertex(Vec3 p, Vec3 n, Color c, Vec2 uv = {0.5f, 0.5f});
    void addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // A flat triangle turned to face `outward`, with its own vertices.
    void addFacet(Vec3 a, Vec3 b, Vec3 c, Vec3 outward, Color color);
    // A flat quad a-b-c-d (in order round its border) facing `outward`; with `outline`, its face
    // coordinates run 0..1 so that its border is drawn as an edge line.
    void addQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, Color color, bool outline = true);
    // Appends `other` moved by `m` (normals turned with it) into the current last submesh.
    void append(const Mesh& other, const Mat4& m = Mat4::identity());
    // Starts a new submesh at the current end of the indices.
    void beginSubMesh();
    // Raised on every change a backend must upload again; builders leave it at 1.
    std::uint64_t version = 1;

private:
    mutable bool boundsKnown_ = false;
    mutable std::int8_t outward_ = -1;  // woundOutward() for outwardVersion_, -1 unknown
    mutable std::uint64_t outwardVersion_ = 0;
    mutable std::uint64_t boundsVersion_ = 0;  // the version cachedBounds() was computed for
    mutable Bounds bounds_;
};

using MeshPtr = std::shared_ptr<const Mesh>;

// Procedural shapes. Sizes are in world units; each shape is centred as noted.
namespace meshes {

// Colours of the three sides of a box: top (+y), the four sides, bottom (-y).
struct BoxColors {
    Color top = Color::white();
    Color side = Color::white();
    Color bottom = Color::white();
};

// A ring `width` wide cut inside the faces of a box next to some of its sides, so that a colour
// baked per vertex (shade where a block meets its neighbours) can fade out within it. Each chosen
// side is one plane parallel to it that cuts every face it crosses (so the cuts leave no cracks).
struct BoxRing {
    float width = 0;  // 0: no ring
    unsigned sides = kEverySide;
    // The bit of the side of the box toward `sign` (-1 or 1) along `axis` (0 x, 1 y, 2 z).
    static constexpr unsigned side(int axis, int sign) { return 1u << (2 * axis + (sign > 0 ? 1 : 0)); }
    static constexpr unsigned kEverySide = 0x3F;
};

// A box centred on the origin with chamfered edges `bevel` wide (0: sharp) and outlined faces.
Mesh box(Vec3 size, BoxColors colors = {}, float bevel = 0, BoxRing ring = {});
// A cylinder along y, centred on the origin, with outlined rims.
Mesh cylinder(float radius, float height, int segments, Color color);
Mesh cone(float radius, float height, int segments, Color color);  // base at y = 0
Mesh sphere(float radius, int rings, int segments, Color color);
// A ring lying in the x-z plane.
Mesh torus(float radius, float tube, int segments, int sides, Color color);

}  // namespace meshes
}  // namespace eng
