#include "content/piece_meshes.h"

#include <cmath>

namespace sanshi::meshes {
// The engine's maths and primitives, in this file only.
using namespace eng;
using namespace eng::meshes;
namespace {

constexpr Color kGrass = Color::hex(0x8CCB6A), kSoil = Color::hex(0xC89E73), kSoilDark = Color::hex(0xA27C58);
// Sand is far lighter than grass (it must stand apart by lightness, not only by hue), with darker
// ripples and grains across its top as a texture of its own.
constexpr Color kSand = Color::hex(0xFFF3D6), kSandSide = Color::hex(0xEBD3A4), kSandDark = Color::hex(0xB89460);
constexpr Color kMetal = Color::hex(0x7F93AE), kMetalLight = Color::hex(0xB7C6DA);
constexpr Color kConcrete = Color::hex(0xC9C6BF), kHazard = Color::hex(0xF2A03D), kMark = Color::hex(0x3A3F4A);
constexpr Color kFrame = Color::hex(0x14171D);
constexpr Color kBark = Color::hex(0x8A5A3B), kLeaf = Color::hex(0x4F9D5D), kLeafLight = Color::hex(0x6DB86F);
// The coin: a pale gold face, far lighter than grass, in a broad dark bronze band, far darker than
// sand and sky: on any ground one of its two tones stands apart by lightness, for any eyes.
constexpr Color kRock = Color::hex(0x9C9CA4), kGold = Color::hex(0x5C3706), kGoldLight = Color::hex(0xFFD54F);
constexpr Color kPillar = Color::hex(0xE3DBCB), kLintel = Color::hex(0xC65A42);
constexpr Color kShirt = Color::hex(0xF0853A), kTrousers = Color::hex(0x3F5C8C), kSkin = Color::hex(0xFFDDB8);

Mat4 at(Vec3 t, Quat r = {}, Vec3 s = Vec3::one()) {
    return Mat4::trs(t, r, s);
}

// Deterministic 0..1 noise of a direction, so shared corners move together.
float hash01(Vec3 p) {
    auto q = [](float v) { return static_cast<int>(std::lround(v * 1000.0f)); };
    unsigned h = static_cast<unsigned>(q(p.x)) * 73856093u ^ static_cast<unsigned>(q(p.y)) * 19349663u ^
                 static_cast<unsigned>(q(p.z)) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

// The ring inside the faces of a block within which its baked shade fades.
BoxRing shadeRing(float cell, unsigned sides) {
    return {sides ? cell * 0.2f : 0.0f, sides};
}

}  // namespace

Mesh groundBlock(float cell, unsigned shadeSides) {
    Mesh m = box({cell, cell, cell}, {kGrass, kSoil, kSoilDark}, cell * 0.03f, shadeRing(cell, shadeSides));
    m.name = "Ground";
    return m;
}

Mesh sandTile(float cell, unsigned shadeSides) {
    Mesh m = box({cell, cell, cell}, {kSand, kSandSide, kSandSide}, cell * 0.03f, shadeRing(cell, shadeSides));
    // Wind ripples across the top, clear of its centre, and a scatter of grains between them: a
    // texture that marks the tile as soft ground whatever its colour looks like.
    for (float z : {-0.36f, -0.12f, 0.12f, 0.36f})
        m.append(box({cell * 0.8f, cell * 0.025f, cell * 0.05f}, {kSandDark, kSandDark, kSandDark}),
                 at({0, cell * 0.5f, z * cell}));
    for (int i = 0; i < 10; ++i) {
        const float x = (hash01({static_cast<float>(i), 1, 0}) - 0.5f) * cell * 0.8f;
        const float z = (static_cast<float>(i % 4) - 1.5f) * cell * 0.24f;
        m.append(box({cell * 0.05f, cell * 0.02f, cell * 0.05f}, {kSandDark, kSandDark, kSandDark}),
                 at({x, cell * 0.5f, z}));
    }
    m.name = "Sand";
    return m;
}

Mesh mechanismBlock(float cell, unsigned shadeSides) {
    Mesh m = box({cell, cell, cell}, {kMetal, kMetal, kMetal}, cell * 0.05f, shadeRing(cell, shadeSides));
    // A raised plate on every face, with a bolt head in each corner of the top plate.
    const float plate = cell * 0.62f, proud = cell * 0.02f, h = cell * 0.5f;
    for (int a = 0; a < 3; ++a)
        for (float s : {-1.0f, 1.0f}) {
            Vec3 size{plate, plate, plate}, pos;
            size[a] = proud * 2;
            pos[a] = s * h;
            m.append(box(size, {kMetalLight, kMetalLight, kMetalLight}), at(pos));
        }
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
            m.append(box({cell * 0.08f, cell * 0.04f, cell * 0.08f}, {kMetal, kMetal, kMetal}),
                     at({x * plate * 0.38f, h + proud, z * plate * 0.38f}));
    m.name = "Mechanism";
    return m;
}

Mesh mechanismBlockCrossed(float cell, unsigned shadeSides) {
    Mesh m = mechanismBlock(cell, shadeSides);
    // A dark cross laid over each face's plate, corner to corner, standing proud of it.
    const float h = cell * 0.5f + cell * 0.03f, len = cell * 0.66f, bar = cell * 0.09f, thick = cell * 0.03f;
    for (int a = 0; a < 3; ++a)
        for (float s : {-1.0f, 1.0f})
            for (float turn : {45.0f, -45.0f}) {
                // A bar lying in the face whose normal is axis a, turned about that normal.
                Vec3 size{len, bar, thick}, pos;
                pos[a] = s * h;
                Quat r = a == 2 ? Quat::euler(0, 0, turn)
                       : a == 0 ? Quat::euler(0, 90, 0) * Quat::euler(0, 0, turn)
                                : Quat::euler(90, 0, 0) * Quat::euler(0, 0, turn);
                m.append(box(size, {kMark, kMark, kMark}), at(pos, r));
            }
    m.name = "Mechanism2";
    return m;
}

Mesh mechanismOutline(float cell) {
    Mesh m;
    // Four dashes along each edge, a little outside the block so they are never hidden in it.
    constexpr int kDashes = 4;
    const float h = cell * 0.5f + cell * 0.01f, step = cell / kDashes, dash = step * 0.55f, w = cell * 0.05f;
    for (int a = 0; a < 3; ++a) {
        const int b = (a + 1) % 3, c = (a + 2) % 3;
        for (float sb : {-1.0f, 1.0f})
            for (float sc : {-1.0f, 1.0f})
                for (int i = 0; i < kDashes; ++i) {
                    Vec3 size{w, w, w}, pos;
                    size[a] = dash;
                    pos[a] = -cell * 0.5f + step * (static_cast<float>(i) + 0.5f);
                    pos[b] = sb * h;
                    pos[c] = sc * h;
                    m.append(box(size, {kMetalLight, kMetalLight, kMetalLight}), at(pos));
                }
    }
    m.name = "MechanismOutline";
    return m;
}

Mesh garage(float cell, unsigned shadeSides) {
    Mesh m = box({cell, cell, cell}, {kConcrete, kConcrete, kConcrete}, cell * 0.03f, shadeRing(cell, shadeSides));
    // A hazard-coloured rim round the top: the bay a stone is pushed into.
    const float h = cell * 0.5f, w = cell * 0.09f, rimH = cell * 0.05f, len = cell * 0.94f;
    for (float s : {-1.0f, 1.0f}) {
        m.append(box({len, rimH, w}, {kHazard, kHazard, kHazard}), at({0, h + rimH * 0.5f, s * (len - w) * 0.5f}));
        m.append(box({w, rimH, len - 2 * w}, {kHazard, kHazard, kHazard}),
                 at({s * (len - w) * 0.5f, h + rimH * 0.5f, 0}));
    }
    m.name = "Garage";
    return m;
}

Mesh tree(float cell) {
    Mesh m;
    const float h = cell * 0.5f;
    m.append(cylinder(cell * 0.09f, cell * 0.4f, 10, kBark), at({0, -h + cell * 0.2f, 0}));
    // Three tiers, the top one ending just inside the cell.
    m.append(cone(cell * 0.44f, cell * 0.5f, 9, kLeaf), at({0, -h + cell * 0.22f, 0}));
    m.append(cone(cell * 0.35f, cell * 0.4f, 9, kLeafLight), at({0, -h + cell * 0.44f, 0}, Quat::euler(0, 20, 0)));
    m.append(cone(cell * 0.25f, cell * 0.33f, 9, kLeaf), at({0, -h + cell * 0.66f, 0}, Quat::euler(0, 40, 0)));
    m.name = "Tree";
    return m;
}

Mesh stone(float size) {
    // A low-poly boulder: a coarse sphere whose corners are pushed in and out, drawn faceted.
    Mesh round = sphere(size * 0.5f, 5, 8, kRock);
    Mesh m;
    for (size_t i = 0; i + 2 < round.indices.size(); i += 3) {
        Vec3 p[3];
        for (int k = 0; k < 3; ++k) {
            Vec3 v = round.positions[round.indices[i + static_cast<size_t>(k)]];
            p[k] = v * (0.86f + 0.2f * hash01(v.normalized()));
            p[k].y *= 0.9f;
        }
        Vec3 out = cross(p[1] - p[0], p[2] - p[0]);
        float shade = 0.9f + 0.15f * hash01(p[0] + p[1]);
        m.addFacet(p[0], p[1], p[2], out, kRock * shade + Color(0, 0, 0, 1 - shade));
    }
    m.name = "Stone";
    return m;
}

Mesh coin(float radius) {
    Mesh m;
    const Quat upright = Quat::euler(90, 0, 0);  // the disc's axis along z
    m.append(cylinder(radius, radius * 0.22f, 24, kGold), at({}, upright));
    m.append(cylinder(radius * 0.74f, radius * 0.3f, 24, kGoldLight), at({}, upright));
    m.name = "Coin";
    return m;
}

Mesh gateArch(float cell) {
    Mesh m;
    const float pillarH = cell * 0.85f, half = cell * 0.37f, pw = cell * 0.17f;
    for (float s : {-1.0f, 1.0f})
        m.append(box({pw, pillarH, pw}, {kPillar, kPillar, kPillar}, pw * 0.1f), at({s * half, pillarH * 0.5f, 0}));
    m.append(box({cell * 0.98f, cell * 0.15f, pw * 1.3f}, {kLintel, kLintel, kLintel}, cell * 0.02f),
             at({0, pillarH + cell * 0.075f, 0}));
    m.append(box({cell * 0.5f, cell * 0.08f, pw * 0.9f}, {kLintel, kLintel, kLintel}),
             at({0, pillarH - cell * 0.08f, 0}));
    m.name = "Gate";
    return m;
}

Mesh portalRing(float radius) {
    // A low drum under a ring, so that edge on (in a side view) it is still a band to see, its rims
    // outlined by the shader; a thin dark rim round its foot outlines it from above. White: the
    // portal's material gives it its colour (lit when it can be used, dimmed when not).
    Mesh m = torus(radius, radius * 0.16f, 32, 8, Color::white());
    Mesh shifted;
    shifted.append(m, at({0, radius * 0.2f, 0}));
    shifted.append(cylinder(radius * 0.9f, radius * 0.34f, 32, Color(0.82f, 0.86f, 0.9f)), at({0, radius * 0.17f, 0}));
    shifted.append(torus(radius * 1.12f, radius * 0.06f, 32, 6, Color(0.12f, 0.16f, 0.3f)), at({0, 0.02f, 0}));
    shifted.name = "Portal";
    return shifted;
}

namespace {

// The pips of a link: `count` small discs, each a coloured face on a dark backing, lying in the
// x-z plane facing up, in a row along x centred on the origin.
Mesh linkPipRow(int count, float pip, float spacing, Color color) {
    Mesh m;
    for (int i = 0; i < count; ++i) {
        const float x = (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f) * spacing;
        // The face stands proud of its backing on both sides, so the row reads either way up.
        m.append(cylinder(pip * 1.22f, pip * 0.3f, 16, kMark), at({x, 0, 0}));
        m.append(cylinder(pip, pip * 0.6f, 16, color), at({x, 0, 0}));
    }
    return m;
}

}  // namespace

Mesh blockLinkMarks(int count, Color color, float cell) {
    const Mesh row = linkPipRow(count, cell * 0.085f, cell * 0.22f, color);
    const float h = cell * 0.5f + cell * 0.02f, edge = cell * 0.4f, topEdge = cell * 0.32f;
    Mesh m;
    // On the top, a row near each of two opposite edges, inside a garage's rim.
    for (float s : {-1.0f, 1.0f}) m.append(row, at({0, h, s * topEdge}));
    // On each side, a row near its top edge, above the plate of a mechanism.
    for (int k = 0; k < 4; ++k) {
        const float yaw = 90.0f * static_cast<float>(k);
        const Quat face = Quat::euler(0, yaw, 0) * Quat::euler(90, 0, 0);  // the row's up turned out of the face
        m.append(row, at(Quat::euler(0, yaw, 0) * Vec3{0, edge, h}, face));
    }
    m.name = "LinkMarks";
    return m;
}

Mesh portalLinkMarks(int count, Color color, float radius) {
    Mesh m;
    const Mesh pip = linkPipRow(1, radius * 0.24f, 0, color);
    // Round the disc, never at its centre (which shows whether the portal can be used).
    for (int i = 0; i < count; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(count) + kPi * 0.25f;
        m.append(pip, at({std::cos(a) * radius * 0.52f, radius * 0.36f, std::sin(a) * radius * 0.52f}));
    }
    m.name = "LinkMarks";
    return m;
}

Mesh refusedCross(float size, float bar) {
    Mesh m;
    for (float turn : {45.0f, -45.0f})
        m.append(box({size, bar * 0.3f, bar}, {Color::white(), Color::white(), Color::white()}),
                 at({}, Quat::euler(0, turn, 0)));
    m.name = "RefusedCross";
    return m;
}

Mesh mechanismFrame(float cell) {
    Mesh m;
    // Twelve dark bars round the block's edges, a little outside it.
    const float h = cell * 0.5f + cell * 0.015f, w = cell * 0.07f;
    for (int a = 0; a < 3; ++a) {
        const int b = (a + 1) % 3, c = (a + 2) % 3;
        for (float sb : {-1.0f, 1.0f})
            for (float sc : {-1.0f, 1.0f}) {
                Vec3 size{w, w, w}, pos;
                size[a] = cell + w;
                pos[b] = sb * h;
                pos[c] = sc * h;
                m.append(box(size, {kFrame, kFrame, kFrame}), at(pos));
            }
    }
    m.name = "MechanismFrame";
    return m;
}

Mesh blobShadow(float radius) {
    Mesh m;
    // Rings from the centre out, each with its opacity: dense in the middle, gone at the rim.
    constexpr int kSegments = 24;
    constexpr float kRings[][2] = {{0.0f, 1.0f}, {0.45f, 0.85f}, {0.75f, 0.45f}, {1.0f, 0.0f}};
    auto ringVertex = [&](int ring, int seg) {
        const float a = 2 * kPi * static_cast<float>(seg) / static_cast<float>(kSegments);
        const float r = kRings[ring][0] * radius;
        return m.addVertex({std::cos(a) * r, 0, std::sin(a) * r}, Vec3::up(), Color(0, 0, 0, kRings[ring][1]));
    };
    std::uint32_t prev[kSegments];
    for (int s = 0; s < kSegments; ++s) prev[s] = ringVertex(0, s);
    for (int ring = 1; ring < 4; ++ring) {
        std::uint32_t cur[kSegments];
        for (int s = 0; s < kSegments; ++s) cur[s] = ringVertex(ring, s);
        for (int s = 0; s < kSegments; ++s) {
            const int n = (s + 1) % kSegments;
            // Wound so that the disc faces up: cross(b - a, c - a) along +y.
            m.addTriangle(prev[s], cur[n], cur[s]);
            if (ring > 1) m.addTriangle(prev[s], prev[n], cur[n]);
        }
        std::copy(cur, cur + kSegments, prev);
    }
    m.name = "Shadow";
    return m;
}

Mesh characterBody() {
    Mesh m;
    for (float s : {-1.0f, 1.0f})
        m.append(box({0.3f, 0.62f, 0.36f}, {kTrousers, kTrousers, kTrousers}, 0.04f), at({s * 0.2f, 0.31f, 0}));
    m.append(box({0.92f, 0.78f, 0.6f}, {kShirt, kShirt, kShirt}, 0.1f), at({0, 1.0f, 0}));
    for (float s : {-1.0f, 1.0f})
        m.append(box({0.2f, 0.6f, 0.26f}, {kShirt, kShirt, kShirt}, 0.05f),
                 at({s * 0.58f, 1.02f, 0}, Quat::euler(0, 0, s * 8)));
    m.name = "CharacterBody";
    return m;
}

Mesh characterHead() {
    Mesh m = box({0.78f, 0.7f, 0.72f}, {kSkin, kSkin, kSkin}, 0.14f);
    for (float s : {-1.0f, 1.0f})
        m.append(box({0.1f, 0.16f, 0.04f}, {Color::black(), Color::black(), Color::black()}),
                 at({s * 0.17f, 0.04f, 0.36f}));
    Mesh moved;
    moved.append(m, at({0, 1.76f, 0}));
    moved.name = "CharacterHead";
    return moved;
}

Mesh character() {
    Mesh m = characterBody();
    m.append(characterHead());
    m.name = "Character";
    return m;
}

}  // namespace sanshi::meshes
