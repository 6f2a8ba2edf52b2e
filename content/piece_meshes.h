// The meshes the game's pieces and character are drawn with, built from the engine's
// primitives. Each kind has its own silhouette, not only its own colour, so pieces stay apart in
// any light and for any eyes.
#pragma once

#include "content/level_data.h"
#include "engine/render/mesh.h"

namespace sanshi::meshes {

// The game's pieces. Blocks are cells of `cell` units centred on the origin; `shadeSides`
// (eng::meshes::BoxRing::side bits) are the sides next to which the block's faces get a shade ring a fifth
// of a cell wide.
eng::Mesh groundBlock(float cell = kCellSize, unsigned shadeSides = 0);
eng::Mesh sandTile(float cell = kCellSize, unsigned shadeSides = 0);
eng::Mesh mechanismBlock(float cell = kCellSize, unsigned shadeSides = 0);
// The mechanism that goes when a stone enters its garage: the same block with a cross on each face.
eng::Mesh mechanismBlockCrossed(float cell = kCellSize, unsigned shadeSides = 0);
// Where a mechanism will appear while it is away: the block's twelve edges drawn as dashes.
eng::Mesh mechanismOutline(float cell = kCellSize);
eng::Mesh garage(float cell = kCellSize, unsigned shadeSides = 0);
eng::Mesh tree(float cell = kCellSize);
eng::Mesh stone(float size = 2.4f);          // centred on the origin
eng::Mesh coin(float radius = 0.7f);         // upright disc facing z, centred
eng::Mesh gateArch(float cell = kCellSize);  // feet at y = 0, opening along z
eng::Mesh portalRing(float radius = 1.1f);   // a ring on a low drum, its foot at y = 0
// What shows which pieces belong together (a garage and its mechanism, two linked portals):
// `count` pips of one colour. On a block: rows on its top and on each side; on a portal: round
// its disc.
eng::Mesh blockLinkMarks(int count, eng::Color color, float cell = kCellSize);
eng::Mesh portalLinkMarks(int count, eng::Color color, float radius = 1.1f);
// A flat cross lying in the x-z plane, `size` from end to end of each bar (the refused tap).
eng::Mesh refusedCross(float size = 2.0f, float bar = 0.36f);
// The dark edges a mechanism block is drawn with in an axis view, apart from the plane.
eng::Mesh mechanismFrame(float cell = kCellSize);
// A soft dark disc lying in the x-z plane, facing up: black, its vertex opacity 1 at the centre
// falling to 0 at `radius` (the material's colour sets its strength).
eng::Mesh blobShadow(float radius);
// The character, feet at the origin, facing +z: `body` (trunk and legs) and `head` (on top of
// the body, eyes to +z). The walk bob moves the visual object that holds both.
eng::Mesh characterBody();
eng::Mesh characterHead();
eng::Mesh character();  // body and head in one mesh

}  // namespace sanshi::meshes
