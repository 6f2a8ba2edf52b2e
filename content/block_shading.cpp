#include "content/block_shading.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "content/piece_kinds.h"
#include "content/piece_meshes.h"
#include "content/piece_parts.h"
#include "engine/render/material.h"
#include "game/world/baked_shade.h"

namespace sanshi {

namespace {

// How far from a neighbouring block its shade reaches, as a fraction of the cell: the ring
// the block meshes cut inside each face.
constexpr float kReach = 0.2f;
// Two neighbours' worth of shade is the deepest.
constexpr float kFullShade = 2;
// Shadows lie this far above the surface under them, clear of its depth.
constexpr float kShadowLift = 0.03f;

// A block that shades its neighbours as the level starts.
bool isBlock(const Piece& p) {
    const PieceKindRow& row = pieceKind(p.kind);
    return row.castsShade && row.castsShade(p);
}

// Distance from `p` to the unit cell centred on `c`, both in cells.
float distanceToCell(eng::Vec3 p, eng::Vec3 c) {
    eng::Vec3 d;
    for (int k = 0; k < 3; ++k) d[k] = std::max(0.0f, std::abs(p[k] - c[k]) - 0.5f);
    return d.magnitude();
}

// Made once per look (kind and variant) and set of neighbours.
eng::MeshPtr shadedMesh(const Piece& p, Neighbours around) {
    static std::map<std::pair<std::string, Neighbours>, eng::MeshPtr> made;
    eng::MeshPtr& m = made[{pieceKind(p.kind).meshName(p), around}];
    if (!m) m = parts::shared(withAmbientLight(pieceKind(p.kind).mesh(p, shadeSides(around)), around));
    return m;
}

eng::MaterialPtr shadowLook() {
    static const eng::MaterialPtr m = [] {
        auto look = std::make_shared<eng::Material>("Shadow", "Unlit");
        look->setColor(eng::Color(0.06f, 0.08f, 0.16f, 0.5f));
        // Before the other see-through pieces, so that a faded character lies over its shadow.
        look->renderQueue = 1999;
        return look;
    }();
    return m;
}

// One disc for every shadow, scaled to its owner, so that all of them are drawn together.
void addShadow(eng::GameObject& owner, float radius, float feet) {
    static const eng::MeshPtr disc = parts::shared(meshes::blobShadow(1));
    eng::MeshRenderer* r = parts::addVisual(owner, "Shadow", disc, shadowLook(), {0, feet + kShadowLift, 0});
    r->transform().setLocalScale({radius, 1, radius});
}

bool blockAt(const LevelData& level, Cell cell) {
    for (const Piece& p : level.pieces)
        if (isBlock(p) && p.cell == cell) return true;
    return false;
}

eng::MeshRenderer* blockVisual(eng::GameObject& piece) {
    eng::Transform* mesh = piece.transform().find("Mesh");
    return mesh ? mesh->gameObject().getComponent<eng::MeshRenderer>() : nullptr;
}

}  // namespace

Neighbours blocksAround(const LevelData& level, Cell cell) {
    Neighbours n = 0;
    for (const Piece& p : level.pieces) {
        const int dx = p.cell.x - cell.x, dy = p.cell.y - cell.y, dz = p.cell.z - cell.z;
        if (!isBlock(p) || std::max({std::abs(dx), std::abs(dy), std::abs(dz)}) != 1) continue;
        // A block sharing a face only hides that face: it leaves the shade of every face that
        // shows as it was, and leaving it out lets a flat row of blocks share one mesh.
        if (std::abs(dx) + std::abs(dy) + std::abs(dz) == 1) continue;
        n |= neighbourBit(dx, dy, dz);
    }
    return n;
}

unsigned shadeSides(Neighbours around) {
    unsigned sides = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz) {
                if (!(around & neighbourBit(dx, dy, dz))) continue;
                const int d[3] = {dx, dy, dz};
                for (int axis = 0; axis < 3; ++axis)
                    if (d[axis] != 0) sides |= eng::meshes::BoxRing::side(axis, d[axis]);
            }
    return sides;
}

float ambientLight(Neighbours around, eng::Vec3 local, eng::Vec3 normal, float cell) {
    const eng::Vec3 p = local / cell;
    float shade = 0;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz) {
                if (!(around & neighbourBit(dx, dy, dz))) continue;
                const eng::Vec3 d{static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(dz)};
                // Only what lies in front of the surface shades it: a block beside a top face,
                // level with it, does not.
                if (eng::dot(d, normal) <= 1e-3f) continue;
                shade += std::max(0.0f, 1 - distanceToCell(p, d) / kReach);
            }
    return 1 - kDeepestShade * std::min(shade, kFullShade) / kFullShade;
}

eng::Mesh withAmbientLight(const eng::Mesh& mesh, Neighbours around, float cell) {
    eng::Mesh out = mesh;
    for (size_t i = 0; i < out.positions.size(); ++i) {
        const float light = ambientLight(around, out.positions[i], out.normals[i], cell);
        eng::Color& c = out.colors[i];
        c = eng::Color(c.r * light, c.g * light, c.b * light, c.a);
    }
    return out;
}

void shadeLevel(const LevelData& level, const LevelObjects& built) {
    for (size_t i = 0; i < level.pieces.size() && i < built.pieces.size(); ++i) {
        const Piece& p = level.pieces[i];
        eng::GameObject* o = built.pieces[i];
        if (!o) continue;
        const PieceKindRow& row = pieceKind(p.kind);
        const Neighbours around = blocksAround(level, p.cell);
        if (row.shadow.radius > 0 &&
            (!row.shadow.onlyOverBlock || blockAt(level, {p.cell.x, p.cell.y - 1, p.cell.z})))
            addShadow(*o, row.shadow.radius, -kCellSize / 2);
        if (!row.meshName) continue;
        eng::MeshRenderer* r = blockVisual(*o);
        // Only the block's own mesh is shaded: a builder that draws it otherwise keeps its look.
        if (!r || !r->mesh || !around || r->mesh->name != row.meshName(p)) continue;
        auto* shade = o->addComponent<BakedShade>();
        shade->renderer = r;
        shade->plain = r->mesh;
        shade->shaded = shadedMesh(p, around);
        r->mesh = shade->shaded;
    }
    if (built.player) addShadow(*built.player, 0.85f, 0);
}

}  // namespace sanshi
