/*
 * Builds triangle meshes vertex by vertex and answers questions about them: their extent, their
 * consistency and their winding. Vertices go into four parallel arrays, and triangles are appended
 * to one index list whose tail belongs to the last submesh, so a submesh must be begun before its
 * triangles are added. The cached answers are keyed on the version number, which the builders do
 * not touch; code that edits a mesh after asking must raise it to get fresh results.
 */
#include "engine/render/mesh.h"

#include <limits>

namespace eng {

// Without explicit submeshes any i yields the whole index list; otherwise an index out of range
// yields an empty range.
SubMesh Mesh::submesh(int i) const {
    if (submeshes.empty()) return {0, static_cast<std::uint32_t>(indices.size())};
    if (i < 0 || i >= static_cast<int>(submeshes.size())) return {};
    return submeshes[static_cast<size_t>(i)];
}

Bounds Mesh::bounds() const {
    if (positions.empty()) return {};
    constexpr float big = std::numeric_limits<float>::max();
    // Starts inside out, so the first position replaces both corners.
    Bounds b{{big, big, big}, {-big, -big, -big}};
    for (Vec3 p : positions) {
        b.min = min(b.min, p);
        b.max = max(b.max, p);
    }
    return b;
}

Bounds Mesh::cachedBounds() const {
    if (!boundsKnown_ || boundsVersion_ != version) {
        bounds_ = bounds();
        boundsVersion_ = version;
        boundsKnown_ = true;
    }
    return bounds_;
}

// An outward_ of -1 means not yet computed. The check of valid() comes first because the loop
// indexes positions and normals unchecked.
bool Mesh::woundOutward() const {
    if (outward_ >= 0 && outwardVersion_ == version) return outward_ == 1;
    bool outward = valid();
    for (size_t t = 0; outward && t + 2 < indices.size(); t += 3) {
        const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        const Vec3 face = cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (face.x == 0 && face.y == 0 && face.z == 0) continue;  // no area: draws nothing either way
        // Summing the three normals lets smooth shaded corners differ from the face. A sum at
        // right angles to the face counts as not outward, and the first such triangle ends the
        // loop.
        outward = dot(face, normals[a] + normals[b] + normals[c]) > 0;
    }
    outward_ = outward ? 1 : 0;
    outwardVersion_ = version;
    return outward;
}

bool Mesh::valid() const {
    const size_t n = positions.size();
    if (normals.size() != n || colors.size() != n || uvs.size() != n) return false;
    if (indices.size() % 3 != 0) return false;
    for (std::uint32_t i : indices)
        if (i >= n) return false;
    // The sum is made in size_t so that a large start plus count cannot wrap round 32 bits and
    // pass.
    for (const SubMesh& s : submeshes)
        if (s.count % 3 != 0 || static_cast<size_t>(s.start) + s.count > indices.size()) return false;
    return true;
}

std::uint32_t Mesh::addVertex(Vec3 p, Vec3 n, Color c, Vec2 uv) {
    positions.push_back(p);
    normals.push_back(n);
    colors.push_back(c);
    uvs.push_back(uv);
    return static_cast<std::uint32_t>(positions.size() - 1);
}

void Mesh::addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.insert(indices.end(), {a, b, c});
    // The new indices lie at the end of the list, so lengthening the last range is enough to cover
    // them.
    if (!submeshes.empty()) submeshes.back().count += 3;
}

void Mesh::addFacet(Vec3 a, Vec3 b, Vec3 c, Vec3 outward, Color color) {
    // Swapping two corners reverses the cross product, so callers may give the corners in either
    // order.
    if (dot(cross(b - a, c - a), outward) < 0) std::swap(b, c);
    Vec3 n = outward.normalized();
    addTriangle(addVertex(a, n, color), addVertex(b, n, color), addVertex(c, n, color));
}

void Mesh::addQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 outward, Color color, bool outline) {
    const Vec3 n = outward.normalized();
    const Vec2 mid{0.5f, 0.5f};
    std::uint32_t ia = addVertex(a, n, color, outline ? Vec2{0, 0} : mid);
    std::uint32_t ib = addVertex(b, n, color, outline ? Vec2{1, 0} : mid);
    std::uint32_t ic = addVertex(c, n, color, outline ? Vec2{1, 1} : mid);
    std::uint32_t id = addVertex(d, n, color, outline ? Vec2{0, 1} : mid);
    // Both triangles share the diagonal a-c, and one test settles the winding of both, which
    // relies on the corners being flat and in border order.
    if (dot(cross(b - a, c - a), n) >= 0) {
        addTriangle(ia, ib, ic);
        addTriangle(ia, ic, id);
    } else {
        addTriangle(ia, ic, ib);
        addTriangle(ia, id, ic);
    }
}

void Mesh::append(const Mesh& other, const Mat4& m) {
    const auto base = static_cast<std::uint32_t>(positions.size());
    // Normals go through the inverse transpose so that non-uniform scale keeps them upright.
    const Mat4 inv = m.inverse();
    for (size_t i = 0; i < other.positions.size(); ++i) {
        const Vec3 n = other.normals[i];
        // Indices run along the inverse's columns, which applies its transpose. Under a scale of 2
        // along x, the normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalized.
        Vec3 tn{inv.m[0][0] * n.x + inv.m[0][1] * n.y + inv.m[0][2] * n.z,
                inv.m[1][0] * n.x + inv.m[1][1] * n.y + inv.m[1][2] * n.z,
                inv.m[2][0] * n.x + inv.m[2][1] * n.y + inv.m[2][2] * n.z};
        addVertex(m.transformPoint(other.positions[i]), tn.normalized(), other.colors[i], other.uvs[i]);
    }
    // A mirroring transform turns every triangle inside out; swap two corners to keep winding.
    const Vec3 cx{m.m[0][0], m.m[0][1], m.m[0][2]}, cy{m.m[1][0], m.m[1][1], m.m[1][2]},
        cz{m.m[2][0], m.m[2][1], m.m[2][2]};
    // The sign of the determinant of the 3x3 part: a scale of -1 along x alone gives -1, while
    // mirroring two axes gives 1 and needs no swap.
    const bool mirrored = dot(cross(cx, cy), cz) < 0;
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        std::uint32_t a = other.indices[i] + base, b = other.indices[i + 1] + base, c = other.indices[i + 2] + base;
        if (mirrored) std::swap(b, c);
        addTriangle(a, b, c);
    }
}

void Mesh::beginSubMesh() {
    // Triangles added before the first submesh get a range of their own, or no range would cover
    // them. With 6 indices present the list becomes {0, 6} and {6, 0}.
    if (submeshes.empty() && !indices.empty()) submeshes.push_back({0, static_cast<std::uint32_t>(indices.size())});
    submeshes.push_back({static_cast<std::uint32_t>(indices.size()), 0});
}

}  // namespace eng
