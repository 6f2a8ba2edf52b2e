#include "content/block_shading.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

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

bool isBlock(const Piece& p) {
    switch (p.kind) {
        case PieceKind::Ground:
        case PieceKind::Sand:
        case PieceKind::Garage:
            return true;
        case PieceKind::Mechanism:
            return p.on;
        default:
            return false;
    }
}

// Distance from `p` to the unit cell centred on `c`, both in cells.
float distanceToCell(eng::Vec3 p, eng::Vec3 c) {
    eng::Vec3 d;
    for (int k = 0; k < 3; ++k) d[k] = std::max(0.0f, std::abs(p[k] - c[k]) - 0.5f);
    return d.magnitude();
}

eng::MeshPtr shadedMesh(const eng::MeshPtr& base, Neighbours around) {
    // Meshes made once per base mesh and set of neighbours; a base that has gone is never matched.
    struct Entry {
        std::weak_ptr<const eng::Mesh> base;
        eng::MeshPtr shaded;
    };
    static std::map<std::pair<const eng::Mesh*, Neighbours>, Entry> made;
    Entry& e = made[{base.get(), around}];
    if (e.base.lock() != base || !e.shaded) e = {base, parts::shared(withAmbientLight(*base, around))};
    return e.shaded;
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

void addShadow(eng::GameObject& owner, float radius, float feet) {
    static std::map<float, eng::MeshPtr> discs;
    eng::MeshPtr& disc = discs[radius];
    if (!disc) disc = parts::shared(eng::meshes::blobShadow(radius));
    parts::addVisual(owner, "Shadow", disc, shadowLook(), {0, feet + kShadowLift, 0});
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
        n |= neighbourBit(dx, dy, dz);
    }
    return n;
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
        const Neighbours around = blocksAround(level, p.cell);
        if (p.kind == PieceKind::Stone) addShadow(*o, 1.15f, -kCellSize / 2);
        if (p.kind == PieceKind::Coin && (around & neighbourBit(0, -1, 0))) addShadow(*o, 0.6f, -kCellSize / 2);
        if (!isBlock(p) && p.kind != PieceKind::Mechanism) continue;
        eng::MeshRenderer* r = blockVisual(*o);
        if (!r || !r->mesh || !around) continue;
        auto* shade = o->addComponent<BakedShade>();
        shade->renderer = r;
        shade->plain = r->mesh;
        shade->shaded = shadedMesh(r->mesh, around);
        r->mesh = shade->shaded;
    }
    if (built.player) addShadow(*built.player, 0.85f, 0);
}

}  // namespace sanshi
