// Basic procedural solids; every one is closed and wound outward (see mesh.h).
#include <algorithm>
#include <array>
#include <vector>

#include "engine/render/mesh.h"

namespace eng::meshes {
namespace {

Vec3 axisVec(int axis, float v) {
    Vec3 p;
    p[axis] = v;
    return p;
}

// The colour of a face, edge strip or corner by the most upward / downward face it touches.
Color pick(const BoxColors& c, float ySign) {
    return ySign > 0 ? c.top : (ySign < 0 ? c.bottom : c.side);
}

// Where a face of half-width `half` is cut along `axis`, as fractions -1..1 of it: its two
// borders, and the inner edge of the ring on each side of the box the ring is cut next to.
std::vector<float> faceCuts(float half, const BoxRing& ring, int axis) {
    if (ring.width <= 0 || ring.width >= half) return {-1, 1};
    const float inner = 1 - ring.width / half;
    std::vector<float> cuts{-1};
    if (ring.sides & BoxRing::side(axis, -1)) cuts.push_back(-inner);
    if (ring.sides & BoxRing::side(axis, 1)) cuts.push_back(inner);
    cuts.push_back(1);
    return cuts;
}

// One face as a grid of quads over `us` x `vs`; the face coordinates run 0..1 across the whole
// face, so that only its outer border is outlined.
template <class Corner>
void gridFace(Mesh& m, Corner corner, const std::vector<float>& us, const std::vector<float>& vs, Vec3 n, Color c) {
    const auto first = static_cast<std::uint32_t>(m.positions.size());
    for (float v : vs)
        for (float u : us) m.addVertex(corner(u, v), n, c, {(u + 1) * 0.5f, (v + 1) * 0.5f});
    const Vec3 e1 = corner(1, -1) - corner(-1, -1), e2 = corner(-1, 1) - corner(-1, -1);
    const bool flip = dot(cross(e1, e2), n) < 0;
    const auto row = static_cast<std::uint32_t>(us.size());
    for (std::uint32_t j = 0; j + 1 < vs.size(); ++j)
        for (std::uint32_t i = 0; i + 1 < row; ++i) {
            const std::uint32_t a = first + j * row + i, b = a + 1, d = a + row, c2 = d + 1;
            if (flip) {
                m.addTriangle(a, c2, b);
                m.addTriangle(a, d, c2);
            } else {
                m.addTriangle(a, b, c2);
                m.addTriangle(a, c2, d);
            }
        }
}

void boxFaces(Mesh& m, Vec3 h, float b, const BoxColors& colors, const BoxRing& ring) {
    for (int a = 0; a < 3; ++a)
        for (float s : {-1.0f, 1.0f}) {
            const int t1 = (a + 1) % 3, t2 = (a + 2) % 3;
            auto corner = [&](float u, float v) {
                Vec3 p;
                p[a] = s * h[a];
                p[t1] = u * (h[t1] - b);
                p[t2] = v * (h[t2] - b);
                return p;
            };
            gridFace(m, corner, faceCuts(h[t1] - b, ring, t1), faceCuts(h[t2] - b, ring, t2), axisVec(a, s),
                     pick(colors, a == 1 ? s : 0));
        }
}

// The strips are cut where the faces beside them are, so that no face corner lies on a strip's
// edge without being one of its corners (no cracks).
void boxEdges(Mesh& m, Vec3 h, float b, const BoxColors& colors, const BoxRing& ring) {
    for (int a1 = 0; a1 < 3; ++a1)
        for (int a2 = a1 + 1; a2 < 3; ++a2) {
            const int a3 = 3 - a1 - a2;
            const std::vector<float> cuts = faceCuts(h[a3] - b, ring, a3);
            for (float s1 : {-1.0f, 1.0f})
                for (float s2 : {-1.0f, 1.0f})
                    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
                        auto pt = [&](bool onFirst, float w) {
                            Vec3 p;
                            p[a1] = s1 * (onFirst ? h[a1] : h[a1] - b);
                            p[a2] = s2 * (onFirst ? h[a2] - b : h[a2]);
                            p[a3] = w * (h[a3] - b);
                            return p;
                        };
                        const float ySign = a1 == 1 ? s1 : (a2 == 1 ? s2 : 0.0f);
                        const float w0 = cuts[i], w1 = cuts[i + 1];
                        m.addQuad(pt(true, w0), pt(true, w1), pt(false, w1), pt(false, w0),
                                  axisVec(a1, s1) + axisVec(a2, s2), pick(colors, ySign), false);
                    }
        }
}

void boxCorners(Mesh& m, Vec3 h, float b, const BoxColors& colors) {
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                const Vec3 s{sx, sy, sz};
                std::array<Vec3, 3> p;
                for (int full = 0; full < 3; ++full)
                    for (int k = 0; k < 3; ++k) p[static_cast<size_t>(full)][k] = s[k] * (k == full ? h[k] : h[k] - b);
                m.addFacet(p[0], p[1], p[2], s, pick(colors, sy));
            }
}

}  // namespace

Mesh box(Vec3 size, BoxColors colors, float bevel, BoxRing ring) {
    Mesh m;
    m.name = "Box";
    const Vec3 h = size * 0.5f;
    const float b = std::clamp(bevel, 0.0f, std::min({h.x, h.y, h.z}) * 0.5f);
    boxFaces(m, h, b, colors, ring);
    if (b > 0) {
        boxEdges(m, h, b, colors, ring);
        boxCorners(m, h, b, colors);
    }
    return m;
}

Mesh cylinder(float radius, float height, int segments, Color color) {
    Mesh m;
    m.name = "Cylinder";
    segments = std::max(segments, 3);
    const float y0 = -height * 0.5f, y1 = height * 0.5f;
    auto rim = [&](int i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        return Vec3{std::cos(a) * radius, 0, std::sin(a) * radius};
    };
    for (int i = 0; i < segments; ++i) {
        const Vec3 p = rim(i), q = rim(i + 1);
        const Vec3 n0 = p.normalized(), n1 = q.normalized();
        // Smooth sides; the face coordinate v runs 0..1 up the side so both rims are outlined.
        std::uint32_t a = m.addVertex(p + Vec3{0, y0, 0}, n0, color, {0.5f, 0});
        std::uint32_t b = m.addVertex(q + Vec3{0, y0, 0}, n1, color, {0.5f, 0});
        std::uint32_t c = m.addVertex(q + Vec3{0, y1, 0}, n1, color, {0.5f, 1});
        std::uint32_t d = m.addVertex(p + Vec3{0, y1, 0}, n0, color, {0.5f, 1});
        if (dot(cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]), n0 + n1) >= 0) {
            m.addTriangle(a, b, c);
            m.addTriangle(a, c, d);
        } else {
            m.addTriangle(a, c, b);
            m.addTriangle(a, d, c);
        }
        m.addFacet(Vec3{0, y1, 0}, p + Vec3{0, y1, 0}, q + Vec3{0, y1, 0}, Vec3::up(), color);
        m.addFacet(Vec3{0, y0, 0}, p + Vec3{0, y0, 0}, q + Vec3{0, y0, 0}, Vec3::down(), color);
    }
    return m;
}

Mesh cone(float radius, float height, int segments, Color color) {
    Mesh m;
    m.name = "Cone";
    segments = std::max(segments, 3);
    const Vec3 apex{0, height, 0};
    for (int i = 0; i < segments; ++i) {
        float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        Vec3 p{std::cos(a0) * radius, 0, std::sin(a0) * radius}, q{std::cos(a1) * radius, 0, std::sin(a1) * radius};
        // Faceted on purpose: the flat facets catch the light in clear steps.
        Vec3 mid = (p + q) * 0.5f;
        Vec3 out = cross(q - p, apex - p);
        if (dot(out, mid) < 0) out = -out;
        m.addFacet(p, q, apex, out, color);
        m.addFacet(Vec3{}, p, q, Vec3::down(), color);
    }
    return m;
}

Mesh sphere(float radius, int rings, int segments, Color color) {
    Mesh m;
    m.name = "Sphere";
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    for (int r = 0; r <= rings; ++r) {
        float th = kPi * static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s <= segments; ++s) {
            float ph = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            Vec3 n{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
            m.addVertex(n * radius, n, color);
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            std::uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            // Poles: the degenerate halves are left out.
            if (r != 0) m.addTriangle(a, b, c);
            if (r + 1 != static_cast<std::uint32_t>(rings)) m.addTriangle(b, d, c);
        }
    // Orient by the first triangle: the grid above may wind either way in this frame.
    if (!m.indices.empty()) {
        const Vec3 a = m.positions[m.indices[0]], b = m.positions[m.indices[1]], c = m.positions[m.indices[2]];
        if (dot(cross(b - a, c - a), a + b + c) < 0)
            for (size_t i = 0; i < m.indices.size(); i += 3) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
    return m;
}

Mesh torus(float radius, float tube, int segments, int sides, Color color) {
    Mesh m;
    m.name = "Torus";
    segments = std::max(segments, 3);
    sides = std::max(sides, 3);
    for (int i = 0; i <= segments; ++i) {
        float u = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        Vec3 dir{std::cos(u), 0, std::sin(u)};
        for (int j = 0; j <= sides; ++j) {
            float v = 2 * kPi * static_cast<float>(j) / static_cast<float>(sides);
            Vec3 n = dir * std::cos(v) + Vec3::up() * std::sin(v);
            m.addVertex(dir * radius + n * tube, n, color);
        }
    }
    const auto row = static_cast<std::uint32_t>(sides + 1);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i)
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(sides); ++j) {
            std::uint32_t a = i * row + j, b = a + 1, c = a + row, d = c + 1;
            m.addTriangle(a, b, c);
            m.addTriangle(b, d, c);
        }
    // Orient outward by the first triangle against its normals.
    const Vec3 a = m.positions[m.indices[0]], b = m.positions[m.indices[1]], c = m.positions[m.indices[2]];
    if (dot(cross(b - a, c - a), m.normals[m.indices[0]]) < 0)
        for (size_t i = 0; i < m.indices.size(); i += 3) std::swap(m.indices[i + 1], m.indices[i + 2]);
    return m;
}

}  // namespace eng::meshes
