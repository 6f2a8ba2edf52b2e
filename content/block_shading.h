// Light the level is drawn with beyond the shader's sun: ambient occlusion baked into the block
// meshes when the level is built (an inner edge or corner where blocks meet is darker than an
// open one), and a soft shadow disc under the character, the coins and the stones.
#pragma once

#include <cstdint>

#include "content/level_data.h"
#include "content/level_scene.h"
#include "engine/render/mesh.h"

namespace sanshi {

// Which of the 26 cells around a cell hold a block, one bit each (see neighbourBit).
using Neighbours = std::uint32_t;
constexpr Neighbours neighbourBit(int dx, int dy, int dz) {
    return Neighbours{1} << ((dx + 1) * 9 + (dy + 1) * 3 + (dz + 1));
}
// The blocks around `cell` as the level starts (ground, sand, garages and the mechanisms shown
// at the start) that can shade it: those beside its edges and corners, not the six sharing a
// face with it.
Neighbours blocksAround(const LevelData& level, Cell cell);

// The sides of a block (eng::meshes::BoxRing::side bits) next to which those neighbours shade it:
// where its faces need a shade ring.
unsigned shadeSides(Neighbours around);

// The ambient light (1 open, down to 1 - kDeepestShade) at `local` (world units from the
// centre of a block's cell) on a surface facing `normal`: each neighbouring block in front of
// the surface darkens the points within a fifth of a cell of it, the more of them the darker.
inline constexpr float kDeepestShade = 0.5f;
float ambientLight(Neighbours around, eng::Vec3 local, eng::Vec3 normal, float cell = kCellSize);

// `mesh` with every vertex colour scaled by its ambient light (alpha kept).
eng::Mesh withAmbientLight(const eng::Mesh& mesh, Neighbours around, float cell = kCellSize);

// Bakes the light into every block of a built level (blocks with the same neighbours share one
// mesh; the axis views show the plain one) and lays the shadows under the character, the
// stones and the coins that stand on a block.
void shadeLevel(const LevelData& level, const LevelObjects& built);

}  // namespace sanshi
