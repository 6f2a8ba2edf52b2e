// Checks on the shape of a mesh that the engine's primitives and the game's pieces share.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "engine/render/mesh.h"

namespace eng::mesh_checks {

// Every triangle's corner normals agree with its face (outward winding and sane normals).
inline void expectOutwardWinding(const Mesh& m, const std::string& what) {
    int bad = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        Vec3 face = cross(b - a, c - a);
        if (face.sqrMagnitude() < 1e-14f) continue;  // degenerate slivers carry no direction
        for (int k = 0; k < 3; ++k)
            if (dot(face, m.normals[m.indices[i + static_cast<size_t>(k)]]) <= 0) ++bad;
    }
    EXPECT_EQ(bad, 0) << what;
    for (Vec3 n : m.normals) ASSERT_NEAR(n.magnitude(), 1.0f, 1e-3f) << what;
}

// A shape as the renderer takes it: valid, not empty, wound outward (which lets a renderer leave
// out the faces turned away from the camera).
inline void expectSound(const Mesh& m, const std::string& what) {
    EXPECT_TRUE(m.valid()) << what;
    EXPECT_GT(m.triangleCount(), 0u) << what;
    expectOutwardWinding(m, what);
    EXPECT_TRUE(m.woundOutward()) << what;
}

// Watertight: every directed edge has its reverse in another triangle (positions compared).
inline int unmatchedEdges(const Mesh& m) {
    auto key = [](Vec3 p) {
        return std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4));
    };
    std::map<std::pair<decltype(key({})), decltype(key({}))>, int> edges;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            auto a = key(m.positions[m.indices[i + static_cast<size_t>(k)]]);
            auto b = key(m.positions[m.indices[i + static_cast<size_t>((k + 1) % 3)]]);
            edges[{a, b}]++;
        }
    int unmatched = 0;
    for (auto& [e, n] : edges) {
        auto it = edges.find({e.second, e.first});
        if (it == edges.end() || it->second != n) ++unmatched;
    }
    return unmatched;
}

}  // namespace eng::mesh_checks
