#include "engine/render/draw_list.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/line.h"
#include "engine/render/material.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"

namespace eng {

ShaderKind shaderKindOf(const std::string& shader) {
    if (shader == "Unlit" || shader == "Portal") return ShaderKind::Unlit;
    if (shader == "Highlight") return ShaderKind::Highlight;
    return ShaderKind::Lit;
}

namespace {

// Below this opacity nothing of a piece reaches a pixel; from 1 minus this on it hides what is behind.
constexpr float kInvisibleOpacity = 0.001f;
constexpr float kOpaqueOpacity = 0.999f;
constexpr int kTransparentQueue = 3000;

// One submesh of one renderer, as it will be drawn.
struct Piece {
    const MeshRenderer* renderer = nullptr;
    SubMesh sub;
    ShaderKind shader = ShaderKind::Lit;
    int queue = 2000;
    float depth = 0;  // of the renderer's origin along the camera's view
    bool transparent = false;
    InstanceValues values{};

    const Mesh& mesh() const { return *renderer->mesh; }
    bool dissolving() const { return values.params[1] > 0; }
    bool marked() const { return renderer->silhouette.has_value(); }
};

void fill(float* dst, Color c) {
    dst[0] = c.r;
    dst[1] = c.g;
    dst[2] = c.b;
    dst[3] = c.a;
}

// Reads a material's named values into one instance record (names documented in material.h).
InstanceValues valuesOf(const Material& m, const Mat4& model, ShaderKind shader) {
    InstanceValues v{};
    std::memcpy(v.model, model.data(), sizeof v.model);
    fill(v.color, m.getColor(material::kColor, Color::white()));
    v.params[0] = std::clamp(m.getFloat(material::kAlpha, 1.0f), 0.0f, 1.0f);
    v.params[1] = std::clamp(m.getFloat(material::kDissolve, 0.0f), 0.0f, 1.0f);
    v.params[2] = m.getFloat(material::kFlash, 0.0f);
    v.params[3] = m.getFloat(material::kEdgeWidth, shader == ShaderKind::Unlit ? 0.0f : 1.3f);
    fill(v.flash, m.getColor(material::kFlashColor, Color::white()));
    return v;
}

const Material& defaultMaterial() {
    static const Material m("Default");
    return m;
}

// False when every corner of `b` lies beyond one and the same side of the view volume.
bool inView(const Bounds& b, const Mat4& toClip) {
    const auto& m = toClip.m;
    unsigned outsideAll = 0x3Fu;
    for (int i = 0; i < 8; ++i) {
        const Vec3 p{(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z};
        float c[4];
        for (int r = 0; r < 4; ++r) c[r] = m[0][r] * p.x + m[1][r] * p.y + m[2][r] * p.z + m[3][r];
        unsigned out = 0;
        for (int a = 0; a < 3; ++a) {
            if (c[a] < -c[3]) out |= 1u << (2 * a);
            if (c[a] > c[3]) out |= 2u << (2 * a);
        }
        outsideAll &= out;
        if (!outsideAll) return true;
    }
    return false;
}

std::vector<Piece> collect(const World& world, const Camera& cam, const Mat4& viewProj) {
    std::vector<Piece> out;
    const Vec3 camPos = cam.transform().position(), camFwd = cam.transform().forward();
    for (MeshRenderer* r : world.findObjectsOfType<MeshRenderer>()) {
        if (!r->visible() || !r->mesh || r->mesh->indices.empty()) continue;
        if (!(cam.cullingMask & (1u << (r->gameObject().layer() & 31)))) continue;
        const Mat4 model = r->transform().localToWorld();
        if (!inView(r->mesh->cachedBounds(), viewProj * model)) continue;
        const auto& mats = r->sharedMaterials();
        const float depth = dot(r->transform().position() - camPos, camFwd);
        for (int i = 0; i < r->mesh->submeshCount(); ++i) {
            const Material* m = mats.empty() ? nullptr : mats[std::min(static_cast<size_t>(i), mats.size() - 1)].get();
            const Material& mat = m ? *m : defaultMaterial();
            Piece p{r, r->mesh->submesh(i), shaderKindOf(mat.shader), mat.renderQueue, depth, false, {}};
            p.values = valuesOf(mat, model, p.shader);
            const float opacity = p.values.color[3] * p.values.params[0];
            if (opacity <= kInvisibleOpacity) continue;
            p.transparent = opacity < kOpaqueOpacity || mat.renderQueue >= kTransparentQueue;
            out.push_back(p);
        }
    }
    return out;
}

bool sameBatch(const Piece& a, const Piece& b) {
    return a.renderer->mesh == b.renderer->mesh && a.sub.start == b.sub.start && a.sub.count == b.sub.count &&
           a.shader == b.shader && a.queue == b.queue && a.marked() == b.marked() && a.dissolving() == b.dissolving();
}

// The determinant of the upper 3x3 of a column-major matrix: its sign says whether it mirrors.
float det3(const float* m) {
    return m[0] * (m[5] * m[10] - m[6] * m[9]) - m[4] * (m[1] * m[10] - m[2] * m[9]) +
           m[8] * (m[1] * m[6] - m[2] * m[5]);
}

// See SceneDraw::cull. Through an affine view (an orthographic camera), a triangle wound as
// Mesh says appears counter-clockwise on the screen exactly when it faces the camera and the
// whole map to the screen mirrors (its determinant is negative: depth runs away from the
// viewer while x and y keep their turn), or it faces away and the map does not.
FaceCull cullFor(const SceneDrawList& list, const SceneDraw& d) {
    if (d.pass != DrawPass::Opaque || d.dissolving || !d.mesh || !d.mesh->woundOutward()) return FaceCull::None;
    const float* vp = list.viewProjection.data();
    if (vp[3] != 0 || vp[7] != 0 || vp[11] != 0 || vp[15] != 1) return FaceCull::None;  // not affine
    const float view = det3(vp);
    int sign = 0;
    for (size_t i = d.first; i < d.first + d.count; ++i) {
        const float det = view * det3(list.instances[i].model);
        const int s = det < 0 ? -1 : det > 0 ? 1 : 0;
        if (s == 0 || (sign != 0 && s != sign)) return FaceCull::None;  // flat or mixed: keep every face
        sign = s;
    }
    // Facing the camera is counter-clockwise when the map mirrors: the others are clockwise.
    return sign < 0 ? FaceCull::Clockwise : FaceCull::CounterClockwise;
}

// Appends a draw of `pieces` (one batch) with their instance records, or with `values` made from each.
template <typename Values>
void emit(SceneDrawList& list, DrawPass pass, const std::vector<const Piece*>& pieces, Values values) {
    const Piece& head = *pieces.front();
    SceneDraw d{pass,
                head.renderer->mesh,
                head.sub,
                head.shader,
                head.queue,
                pass != DrawPass::Silhouette && head.dissolving(),
                list.instances.size(),
                pieces.size(),
                head.renderer->gameObject().name()};
    for (const Piece* p : pieces) list.instances.push_back(values(*p));
    d.cull = cullFor(list, d);
    list.draws.push_back(std::move(d));
}

// Consecutive pieces that can share one instanced draw.
std::vector<std::vector<const Piece*>> runs(const std::vector<const Piece*>& pieces) {
    std::vector<std::vector<const Piece*>> out;
    for (const Piece* p : pieces) {
        if (out.empty() || !sameBatch(*out.back().front(), *p)) out.emplace_back();
        out.back().push_back(p);
    }
    return out;
}

// Opaque batches, each near to far inside, the batches ordered by their nearest piece: the
// nearest surfaces are drawn first and hide the rest before it is shaded. Marked renderers
// come after every other (their silhouettes are drawn against everything else).
std::vector<std::vector<const Piece*>> opaqueBatches(const std::vector<Piece>& pieces) {
    std::vector<const Piece*> solid;
    for (const Piece& p : pieces)
        if (!p.transparent) solid.push_back(&p);
    auto batchKey = [](const Piece& p) {
        return std::tuple{p.marked(), p.queue, p.shader, p.renderer->mesh.get(), p.sub.start, p.sub.count,
                          p.dissolving()};
    };
    std::stable_sort(solid.begin(), solid.end(), [&](const Piece* a, const Piece* b) {
        const auto ka = batchKey(*a), kb = batchKey(*b);
        return ka != kb ? ka < kb : a->depth < b->depth;
    });
    std::vector<std::vector<const Piece*>> batches = runs(solid);
    // The order between batches must not hang on where meshes lie in memory: names break ties.
    std::stable_sort(batches.begin(), batches.end(), [](const auto& a, const auto& b) {
        const Piece &x = *a.front(), &y = *b.front();
        const auto kx = std::tuple{x.marked(), x.queue, x.depth}, ky = std::tuple{y.marked(), y.queue, y.depth};
        if (kx != ky) return kx < ky;
        if (x.mesh().name != y.mesh().name) return x.mesh().name < y.mesh().name;
        return std::tuple{x.sub.start, x.shader} < std::tuple{y.sub.start, y.shader};
    });
    return batches;
}

// Far to near within each queue, so that nearer glass lies over farther.
std::vector<const Piece*> transparentOrder(const std::vector<Piece>& pieces) {
    std::vector<const Piece*> glass;
    for (const Piece& p : pieces)
        if (p.transparent) glass.push_back(&p);
    std::stable_sort(glass.begin(), glass.end(), [](const Piece* a, const Piece* b) {
        return a->queue != b->queue ? a->queue < b->queue : a->depth > b->depth;
    });
    return glass;
}

// The flat shape drawn where a marked piece is hidden: the silhouette colour, faded with the
// piece (and gone as it dissolves).
InstanceValues silhouetteOf(const Piece& p) {
    InstanceValues v = p.values;
    fill(v.color, *p.renderer->silhouette);
    v.params[0] = p.values.color[3] * p.values.params[0] * (1.0f - p.values.params[1]);
    v.params[1] = v.params[2] = v.params[3] = 0;
    return v;
}

void push(std::vector<LineVertex>& v, Vec3 p, Color c) {
    v.push_back({p, c});
}

// A flat ribbon along a polyline, turned toward the camera, `width` world units wide.
void ribbon(std::vector<LineVertex>& out, const std::vector<Vec3>& pts, bool loop, float width, Color c, Vec3 camFwd) {
    const size_t n = pts.size();
    const size_t segments = loop && n > 2 ? n : (n > 0 ? n - 1 : 0);
    for (size_t i = 0; i < segments; ++i) {
        Vec3 a = pts[i], b = pts[(i + 1) % n];
        Vec3 side = cross(b - a, camFwd).normalized() * (width * 0.5f);
        Vec3 q[4] = {a - side, a + side, b + side, b - side};
        for (int k : {0, 1, 2, 0, 2, 3}) push(out, q[k], c);
    }
}

void collectLines(const World& world, const Camera& cam, SceneDrawList& list) {
    const Vec3 fwd = cam.transform().forward();
    for (LineRenderer* l : world.findObjectsOfType<LineRenderer>()) {
        if (!l->visible() || l->pointCount() < 2) continue;
        Color c = l->color;
        if (const auto& m = l->sharedMaterial())
            c = Color{c.r * m->color().r, c.g * m->color().g, c.b * m->color().b, c.a * m->color().a};
        if (c.a <= 0) continue;  // invisible
        ribbon(list.ribbons, l->worldPoints(), l->loop, l->width, c, fwd);
    }
    for (const debug::Line& d : debug::lines()) {
        push(list.lines, d.from, d.color);
        push(list.lines, d.to, d.color);
    }
    if (list.ribbons.empty() && list.lines.empty()) return;
    SceneDraw d;
    d.pass = DrawPass::Lines;
    d.count = list.ribbons.size() + list.lines.size();
    d.name = "lines";
    list.draws.push_back(std::move(d));
}

}  // namespace

SceneDrawList buildSceneDrawList(const World& world, const Camera& cam) {
    SceneDrawList list;
    list.viewProjection = cam.viewProjectionMatrix();
    // From above, a little from the front and the right: every side a view looks at gets some sun,
    // and the two sides the oblique view shows still differ.
    list.lightDirection = Vec3{0.35f, 0.8f, -0.5f}.normalized();
    list.time = static_cast<float>(world.time().time);
    const Color c = cam.backgroundColor;
    list.skyTop = {std::min(c.r * 1.12f, 1.0f), std::min(c.g * 1.1f, 1.0f), std::min(c.b * 1.06f, 1.0f), 1};
    list.skyBottom = {c.r * 0.82f, c.g * 0.84f, c.b * 0.9f, 1};

    // The sky first: every pixel gets it, and whatever is drawn later lies over it.
    list.draws.push_back(SceneDraw{DrawPass::Sky, nullptr, {}, ShaderKind::Unlit, 0, false, 0, 1, "sky"});
    const std::vector<Piece> pieces = collect(world, cam, list.viewProjection);
    const auto ownValues = [](const Piece& p) { return p.values; };
    const auto batches = opaqueBatches(pieces);
    bool silhouettesDrawn = false;
    auto drawSilhouettes = [&] {
        // Against every other solid piece, before the marked pieces themselves cover their
        // visible parts again.
        silhouettesDrawn = true;
        std::vector<const Piece*> marked;
        for (const Piece& p : pieces)
            if (p.marked() && silhouetteOf(p).params[0] > kInvisibleOpacity) marked.push_back(&p);
        for (const auto& run : runs(marked)) emit(list, DrawPass::Silhouette, run, silhouetteOf);
    };
    for (const auto& b : batches) {
        if (b.front()->marked() && !silhouettesDrawn) drawSilhouettes();
        emit(list, DrawPass::Opaque, b, ownValues);
    }
    if (!silhouettesDrawn) drawSilhouettes();
    collectLines(world, cam, list);
    for (const auto& run : runs(transparentOrder(pieces))) emit(list, DrawPass::Transparent, run, ownValues);
    return list;
}

namespace {

// An upright picture-less image over all of a `screen` (pixels), unclipped, see-through.
bool seeThroughCover(const UiDrawItem& item, Vec2 screen) {
    if (!item.image || item.sprite || item.color.a <= 0 || item.color.a >= 1) return false;
    const std::array<Vec2, 4>& c = item.corners;  // lower-left, upper-left, upper-right, lower-right
    const bool upright = c[0].x == c[1].x && c[2].x == c[3].x && c[0].y == c[3].y && c[1].y == c[2].y;
    const bool whole = std::min(c[0].x, c[2].x) <= 0 && std::max(c[0].x, c[2].x) >= screen.x &&
                       std::min(c[0].y, c[2].y) <= 0 && std::max(c[0].y, c[2].y) >= screen.y;
    const bool clipped = item.clip && (item.clip->min.x > 0 || item.clip->min.y > 0 ||
                                       item.clip->max().x < screen.x || item.clip->max().y < screen.y);
    return upright && whole && !clipped;
}

}  // namespace

FrameDrawList buildFrameDrawList(World& world, Vec2 screen) {
    FrameDrawList out;
    Canvas::layoutAll(world);
    UiDrawPlan ui = planUiDraw(buildUiDrawList(world), screen);
    out.ui = std::move(ui.items);
    if (!out.ui.empty() && seeThroughCover(out.ui.back(), screen)) {
        out.overlay = out.ui.back().color;
        out.ui.pop_back();
    }
    if (!ui.sceneHidden)
        if (Camera* cam = Camera::main(world)) out.scene = buildSceneDrawList(world, *cam);
    return out;
}

}  // namespace eng
