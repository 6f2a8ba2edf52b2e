// The reference navigation: a voxel-based navigation mesh over the same boxes, used only by the
// tests (to compare which faces connect) and the benchmarks (to compare build and path times).
// Its raw pointers, counts and status codes stay inside this adapter.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/nav/nav.h"

namespace eng::reference {

struct VoxelSettings {
    float cellSize = 0.25f;  // the game's edges (multiples of 0.5) fall on cell edges
    float cellHeight = 0.1f;
};

class VoxelNav {
public:
    VoxelNav();
    ~VoxelNav();
    VoxelNav(const VoxelNav&) = delete;
    VoxelNav& operator=(const VoxelNav&) = delete;

    // Rasterises the boxes and builds a single-tile mesh; false when the build fails.
    bool build(std::span<const NavBox> boxes, const NavConfig& agent, VoxelSettings voxels = {});
    int polyCount() const;
    // Whether the shortest walk from the surface under `a` to the surface under `b` reaches b
    // as one straight segment (false when either point is off the surface or b is out of reach).
    bool straightWalk(Vec3 a, Vec3 b) const;
    // Whether a complete path leads from the surface under a to the surface under b.
    bool reaches(Vec3 a, Vec3 b) const;
    // Straight-path corners from a to b; empty when either point is off the surface.
    std::vector<Vec3> path(Vec3 a, Vec3 b) const;

private:
    std::vector<Vec3> pathTo(Vec3 a, Vec3 b, bool& complete) const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng::reference
