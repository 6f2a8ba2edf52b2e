// The frame's draw list as the null renderer records it: what is drawn, in which order, in which
// batches, and what is left out.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

#include "engine/app/app.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/line.h"
#include "engine/render/material.h"
#include "engine/render/null_renderer.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"

using namespace eng;
using Kind = RecordedDraw::Kind;

namespace {

// A portrait screen: with an orthographic size of 10 the view reaches 10 units up and down, and 10
// * 1080 / 1920 = 5.625 to each side.
constexpr int kW = 1080, kH = 1920;

// Gives each test a fresh world with one camera at z -20 looking along +z, so a smaller z is
// nearer. Tests place renderers with piece(), then draw() or calls() steps the world and renders
// one frame, and scene() and instanceZ() look into the frame that was rendered last.
struct SceneFixture : ::testing::Test {
    World world;
    Camera* camera = nullptr;
    NullRenderer renderer;
    MeshPtr box = named(meshes::box({1, 1, 1}), "Box");
    MeshPtr ball = named(meshes::sphere(0.5f, 6, 8, Color::white()), "Ball");
    MaterialPtr lit = std::make_shared<Material>("Lit");

    // The mesh comes in by value, so it can be named and moved into shared ownership without
    // touching the caller's copy.
    static MeshPtr named(Mesh m, const char* name) {
        m.name = name;
        return std::make_shared<Mesh>(std::move(m));
    }
    void SetUp() override {
        world.app().setScreenSize(kW, kH);
        GameObject* o = world.createObject("Camera");
        o->setTag("MainCamera");
        o->transform().setPosition({0, 0, -20});
        camera = o->addComponent<Camera>();
        camera->orthographicSize = 10;
        // Debug lines are kept outside the world, so lines left by another test would show up here
        // as an extra draw. TearDown clears them again for the same reason.
        debug::clearLines();
    }
    void TearDown() override { debug::clearLines(); }
    // Without a material the piece gets the fixture's lit one, so such pieces share a single
    // material object and can batch.
    MeshRenderer* piece(const std::string& name, const MeshPtr& mesh, Vec3 at, MaterialPtr material = nullptr) {
        GameObject* o = world.createObject(name);
        o->transform().setPosition(at);
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = mesh;
        r->setSharedMaterial(material ? material : lit);
        return r;
    }
    // The opacity goes into the kAlpha float, not into the colour. Each call makes a new Material,
    // so glass pieces that end up in one batch do so without sharing a material object.
    static MaterialPtr glass(float alpha, int queue = 2000) {
        auto m = std::make_shared<Material>("Glass");
        m->setFloat(material::kAlpha, alpha);
        m->renderQueue = queue;
        return m;
    }
    // The result refers to the renderer's own list, and the next call renders a new frame, so read
    // it before calling again.
    const std::vector<RecordedDraw>& draw() {
        world.step(1.0f / 60);
        renderer.render(world, kW, kH);
        return renderer.draws();
    }
    // "kind name xN" for every draw call, in order.
    std::vector<std::string> calls() {
        // A batch goes by the name of its first instance: "opaque near box x2" covers the far box
        // as well.
        std::vector<std::string> out;
        for (const RecordedDraw& d : draw())
            out.push_back(std::string(kindName(d.kind)) + " " + d.name + " x" + std::to_string(d.instances));
        return out;
    }
    // Valid only after a frame that has a scene. When the UI covers the screen the optional is
    // empty and must not be dereferenced.
    const SceneDrawList& scene() const { return *renderer.frame().scene; }
    // The world z of every instance of the scene draw at `index`.
    std::vector<float> instanceZ(size_t index) const {
        // Index 0 is the sky, so the first solid batch is draw 1. Each draw owns the slice from
        // first to first + count of one shared instance array, and model[12], [13] and [14] are
        // the x, y and z of the position.
        const SceneDraw& d = scene().draws.at(index);
        std::vector<float> z;
        for (size_t i = d.first; i < d.first + d.count; ++i) z.push_back(scene().instances[i].model[14]);
        return z;
    }
};

}  // namespace

TEST_F(SceneFixture, SkyThenOpaqueNearToFarThenTransparentFarToNearThenTheUi) {
    piece("far box", box, {0, 0, 5});
    piece("near box", box, {2, 0, -3});
    piece("ball", ball, {-2, 0, 0});
    piece("glass near", box, {0, 3, 1}, glass(0.5f));
    piece("glass nearer", box, {0, 1, 0}, glass(0.5f));  // next to "glass near" in order: one batch
    piece("glass middle", ball, {0, 1, 4}, glass(0.5f));
    piece("glass far", box, {0, -3, 8}, glass(0.5f));
    piece("glass queue", ball, {0, 5, -5}, glass(1.0f, 3000));  // opaque but queued with the glass
    auto* canvas = world.createObject("Canvas")->addComponent<Canvas>();
    GameObject* button = world.createObject("Button", &canvas->transform());
    button->addComponent<RectTransform>()->setSizeDelta({200, 100});
    button->addComponent<Image>();
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"sky sky x1", "opaque near box x2", "opaque ball x1",
                                        "transparent glass far x1", "transparent glass middle x1",
                                        "transparent glass near x2", "transparent glass queue x1", "ui Button x1"}));
    // Inside a batch too: the nearer first when solid, the farther first when see-through.
    EXPECT_EQ(instanceZ(1), (std::vector<float>{-3, 5}));
    EXPECT_EQ(instanceZ(5), (std::vector<float>{1, 0}));
}

// One instanced draw per mesh, submesh, shader kind and queue; anything else apart.
TEST_F(SceneFixture, PiecesBatchWhenTheyShareMeshShaderAndQueue) {
    // Each special material differs from the plain one in a single respect that matters here:
    // shader, queue, colour or dissolve. Of these, colour alone must not split the batch.
    auto highlight = std::make_shared<Material>("Choose", "Highlight");
    auto late = std::make_shared<Material>("Late");
    late->renderQueue = 2500;
    auto red = std::make_shared<Material>("Red");
    red->setColor(Color{1, 0, 0, 1});
    for (int i = 0; i < 4; ++i) piece("box " + std::to_string(i), box, {static_cast<float>(i), 0, 0});
    piece("red box", box, {0, 2, 0}, red);  // another colour travels per instance: same batch
    piece("chosen", box, {0, -2, 0}, highlight);
    piece("late", box, {0, 4, 0}, late);
    piece("ball", ball, {0, -4, 3});
    auto crumbling = std::make_shared<Material>("Crumbling");
    crumbling->setFloat(material::kDissolve, 0.5f);
    piece("crumbling", box, {0, 0, 6}, crumbling);  // breaks up: drawn by a program of its own
    const auto& d = draw();
    ASSERT_EQ(d.size(), 6u);  // sky, boxes, chosen, ball, crumbling, late (a later queue)
    // At z 0 this box is nearer than the ball at z 3 and the crumbling box at z 6, so it is the
    // later queue that puts it last.
    EXPECT_EQ(d[5].name, "late");
    EXPECT_TRUE(scene().draws[4].dissolving);
    EXPECT_FALSE(scene().draws[1].dissolving);
    EXPECT_EQ(d[0].kind, Kind::Sky);
    EXPECT_EQ(d[1].instances, 5u);
    // Nearest first within the queue: z 0, 3 and 6.
    const std::vector<std::pair<std::string, size_t>> rest = {{"chosen", 1}, {"ball", 1}, {"crumbling", 1}};
    for (size_t i = 0; i < rest.size(); ++i) {
        EXPECT_EQ(d[i + 2].name, rest[i].first);
        EXPECT_EQ(d[i + 2].instances, rest[i].second);
        EXPECT_EQ(d[i + 2].kind, Kind::Opaque);
    }
    EXPECT_EQ(renderer.drawCalls(), 6);
    const SceneDrawList& s = scene();
    EXPECT_EQ(s.draws[1].shader, ShaderKind::Lit);
    EXPECT_EQ(s.draws[2].shader, ShaderKind::Highlight);
    // Five boxes in the batch, then the chosen box, the ball, the crumbling box and the late one
    // make nine. The sky adds no instance.
    EXPECT_EQ(s.instances.size(), 9u);
    // The red box's own colour is in its instance record.
    bool redSeen = false;
    // Colour alone would not prove much, so the y of 2, where the red box stands, ties the record
    // to that piece.
    for (size_t i = s.draws[1].first; i < s.draws[1].first + s.draws[1].count; ++i)
        redSeen |= s.instances[i].color[0] == 1 && s.instances[i].color[1] == 0 && s.instances[i].model[13] == 2;
    EXPECT_TRUE(redSeen);
}

TEST_F(SceneFixture, WhatCannotBeSeenIsNotDrawn) {
    piece("seen", box, {0, 0, 0});
    // Opacity can reach zero in two places, the kAlpha float or the colour's own alpha, and either
    // one must be enough to drop the piece.
    piece("faded", box, {1, 0, 0}, glass(0.0f));
    auto clear = std::make_shared<Material>("Clear");
    clear->setColor(Color{1, 1, 1, 0});
    piece("clear", box, {2, 0, 0}, clear);
    piece("right of the screen", box, {40, 0, 0});
    piece("below the screen", box, {0, -40, 0});
    piece("behind the camera", box, {0, 0, -40});
    // The box is one unit wide and spans x -6.4 to -5.4, so its centre is outside the edge at
    // -5.625 but part of it shows. Culling by centre would lose it.
    piece("half on the screen", box, {-5.9f, 0, 0});  // the view is 5.625 wide each side
    piece("switched off", box, {0, 1, 0})->gameObject().setActive(false);
    piece("disabled", box, {0, 2, 0})->setEnabled(false);
    auto* other = piece("other layer", box, {0, 3, 0});
    other->gameObject().setLayer(5);
    // Clears bit 5 and keeps every other bit, so the camera skips layer 5 alone.
    camera->cullingMask = ~(1u << 5);
    const auto& d = draw();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[1].instances, 2u);
    EXPECT_EQ(instanceZ(1).size(), 2u);
    std::vector<float> x;
    for (size_t i = 0; i < 2; ++i) x.push_back(scene().instances[i].model[12]);
    // Both visible pieces lie at z 0, so depth does not settle their order. Sorting keeps the
    // check independent of it.
    std::sort(x.begin(), x.end());
    EXPECT_EQ(x, (std::vector<float>{-5.9f, 0}));
}

TEST_F(SceneFixture, AScreenCoveredByTheUiDrawsNoScene) {
    piece("box", box, {0, 0, 0});
    auto* canvas = world.createObject("Canvas")->addComponent<Canvas>();
    GameObject* cover = world.createObject("Cover", &canvas->transform());
    auto* rt = cover->addComponent<RectTransform>();
    // Anchored to opposite corners, the cover spans the whole canvas, so even the sky is left out.
    rt->setAnchorMin({0, 0});
    rt->setAnchorMax({1, 1});
    cover->addComponent<Image>();
    EXPECT_EQ(calls(), (std::vector<std::string>{"ui Cover x1"}));
    EXPECT_FALSE(renderer.frame().scene.has_value());
}

TEST_F(SceneFixture, RibbonsAndDebugLinesComeAfterSolidPiecesAndBeforeGlass) {
    piece("box", box, {0, 0, 0});
    piece("glass", box, {0, 2, 0}, glass(0.5f));
    auto* line = world.createObject("Ring")->addComponent<LineRenderer>();
    line->setPointCount(3);
    line->setPoint(1, {1, 0, 0});
    line->setPoint(2, {1, 1, 0});
    auto* hidden = world.createObject("Invisible ring")->addComponent<LineRenderer>();
    hidden->setPointCount(2);
    hidden->color.a = 0;
    world.step(1.0f / 60);
    debug::drawLine({0, 0, 0}, {0, 1, 0});
    renderer.render(world, kW, kH);
    std::vector<std::string> got;
    for (const RecordedDraw& d : renderer.draws())
        got.push_back(std::string(kindName(d.kind)) + " x" + std::to_string(d.instances));
    // Two segments, six vertices each; one debug line, two vertices.
    EXPECT_EQ(got,
              (std::vector<std::string>{"sky x1", "opaque x1", "ribbons x12", "debug lines x2", "transparent x1"}));
}

// A renderer marked with a silhouette gets one extra draw, against every other solid piece and
// before the renderer itself, faded with it; the draw list is the same whichever way the camera looks.
TEST_F(SceneFixture, AMarkedRendererGetsItsSilhouetteDrawnBeforeItselfInEveryView) {
    const Color shade{0.2f, 0.3f, 0.6f, 0.8f};
    struct View {
        const char* name;
        Vec3 position, euler;
    };
    const View views[] = {{"oblique", {-12, 14, -12}, {35, 45, 0}},
                          {"right", {-20, 0, 0}, {0, 90, 0}},
                          {"top", {0, 20, 0}, {90, 0, 0}},
                          {"forward", {0, 0, -20}, {0, 0, 0}}};
    auto faded = std::make_shared<Material>("Faded");
    faded->setFloat(material::kAlpha, 0.5f);
    auto* character = piece("character", box, {0, 0, 0});
    character->silhouette = shade;
    piece("tree", ball, {0, 0, -2});
    piece("block", box, {3, 0, 0});
    for (const View& v : views) {
        SCOPED_TRACE(v.name);
        camera->transform().setPosition(v.position);
        camera->transform().setEulerAngles(v.euler);
        character->setSharedMaterial(lit);
        std::vector<Kind> kinds;
        for (const RecordedDraw& d : draw()) kinds.push_back(d.kind);
        ASSERT_EQ(kinds, (std::vector<Kind>{Kind::Sky, Kind::Opaque, Kind::Opaque, Kind::Silhouette, Kind::Opaque}));
        EXPECT_EQ(renderer.draws()[3].name, "character");
        EXPECT_EQ(renderer.draws()[4].name, "character");
        const InstanceValues& s = scene().instances[scene().draws[3].first];
        EXPECT_EQ((Color{s.color[0], s.color[1], s.color[2], s.color[3]}), shade);
        EXPECT_FLOAT_EQ(s.params[0], 1.0f);
        EXPECT_FLOAT_EQ(s.params[3], 0.0f);  // no outline on a flat shape

        // See-through, the character is drawn with the glass, and its silhouette fades with it.
        character->setSharedMaterial(faded);
        kinds.clear();
        for (const RecordedDraw& d : draw()) kinds.push_back(d.kind);
        ASSERT_EQ(kinds,
                  (std::vector<Kind>{Kind::Sky, Kind::Opaque, Kind::Opaque, Kind::Silhouette, Kind::Transparent}));
        EXPECT_FLOAT_EQ(scene().instances[scene().draws[3].first].params[0], 0.5f);
    }
}

TEST_F(SceneFixture, NoSilhouetteWithoutAMarkOrOnceTheMarkedRendererIsGone) {
    auto* character = piece("character", box, {0, 0, 0});
    piece("tree", ball, {0, 0, -2});
    // Renders a new frame on every call, so each change below is judged by the frame that follows
    // it.
    auto count = [&] {
        const auto& d = draw();
        return std::count_if(d.begin(), d.end(), [](const RecordedDraw& r) { return r.kind == Kind::Silhouette; });
    };
    EXPECT_EQ(count(), 0);
    character->silhouette = Color{0, 0, 1, 1};
    EXPECT_EQ(count(), 1);
    character->setSharedMaterial(glass(0));  // faded out: neither it nor its silhouette
    EXPECT_EQ(count(), 0);
    character->setSharedMaterial(lit);
    character->material().setFloat(material::kDissolve, 0.5f);  // breaking up: the shape fades with it
    EXPECT_EQ(count(), 1);
    // The draws are sky, tree, silhouette and character, so index 2 is the silhouette. A dissolve
    // of 0.5 leaves it at half opacity.
    EXPECT_FLOAT_EQ(scene().instances[scene().draws[2].first].params[0], 0.5f);
    character->material().setFloat(material::kDissolve, 1);  // broken up entirely
    EXPECT_EQ(count(), 0);
    character->material().setFloat(material::kDissolve, 0);
    EXPECT_EQ(count(), 1);
    character->gameObject().setActive(false);
    // Switching the object off must remove the silhouette even though the mark is still set on the
    // renderer.
    EXPECT_EQ(count(), 0);
}

// A see-through plain colour over the whole screen, on top of everything (a fade), is no layer
// of its own: the frame carries it as the colour every pixel is mixed toward.
TEST_F(SceneFixture, ASeeThroughFullScreenColourOnTopBecomesTheFramesOverlay) {
    piece("box", box, {0, 0, 0});
    auto* canvas = world.createObject("Canvas")->addComponent<Canvas>();
    auto full = [&](const char* name) {
        GameObject* o = world.createObject(name, &canvas->transform());
        auto* rt = o->addComponent<RectTransform>();
        rt->setAnchors({0, 0}, {1, 1});
        return o->addComponent<Image>();
    };
    GameObject* button = world.createObject("Button", &canvas->transform());
    button->addComponent<RectTransform>()->setSizeDelta({200, 100});
    button->addComponent<Image>();
    Image* fade = full("Fade");
    struct Case {
        const char* what;
        std::function<void()> make;
        bool overlay;
    };
    const Case cases[] = {
        {"half-faded black",
         [&] {
             fade->color = Color{0, 0, 0, 0.4f};
         },
         true},
        {"at rest",
         [&] {
             fade->color = Color{0, 0, 0, 0};
         },
         false},
        {"with a picture",
         [&] {
             fade->color = Color{0, 0, 0, 0.4f}, fade->sprite = std::make_shared<Texture>("p", 2, 2);
         },
         false},
        {"smaller than the screen",
         [&] {
             fade->sprite = nullptr, fade->rectTransform().setAnchors({0, 0.1f}, {1, 1});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const std::vector<std::string> got = calls();
        const bool fadeDrawn = got.back() == "ui Fade x1";
        EXPECT_EQ(renderer.frame().overlay.a > 0, c.overlay);
        EXPECT_EQ(fadeDrawn, !c.overlay && fade->color.a > 0);
        EXPECT_EQ(got[got.size() - (fadeDrawn ? 2 : 1)], "ui Button x1");  // the rest as it was
        if (c.overlay) {
            EXPECT_EQ(renderer.frame().overlay, fade->color);
        }
        EXPECT_TRUE(renderer.frame().scene.has_value());
    }
}

namespace {

// Whether the triangles of `draw`'s first instance whose normals point toward -z (toward the
// fixture's camera) turn counter-clockwise on the screen, from the frame's own matrices.
bool cameraFacingTurnsCounterClockwise(const SceneDrawList& s, const SceneDraw& d) {
    Mat4 model;
    std::memcpy(&model.m[0][0], s.instances[d.first].model, sizeof model.m);
    const Mat4 toClip = s.viewProjection * model;
    const Mesh& m = *d.mesh;
    const Vec3 toCamera = model.inverse().transformVector({0, 0, -1});
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const std::uint32_t k[3] = {m.indices[i], m.indices[i + 1], m.indices[i + 2]};
        if (dot(m.normals[k[0]], toCamera) < 0.99f * toCamera.magnitude()) continue;
        const Vec3 p[3] = {toClip.transformPoint(m.positions[k[0]]), toClip.transformPoint(m.positions[k[1]]),
                           toClip.transformPoint(m.positions[k[2]])};
        const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
        if (area != 0) return area > 0;
    }
    ADD_FAILURE() << "no triangle of " << d.name << " faces the camera";
    return false;
}

}  // namespace

// A solid piece drops the faces turned away from the camera: the winding dropped is the one its
// camera-facing faces do not have on the screen, also when a piece is mirrored. Nothing is
// dropped where a face turned away could show: glass, a piece breaking up, a mesh wound
// against its normals, a batch mixing mirrored and plain pieces, silhouettes.
TEST_F(SceneFixture, SolidPiecesLeaveOutOnlyTheFacesTurnedAwayFromTheCamera) {
    piece("plain", box, {-6, 0, 0});
    piece("mirrored", ball, {-3, 0, 0})->transform().setLocalScale({-1, 1, 1});
    piece("glass", box, {0, 6, 0}, glass(0.5f));
    auto crumbling = std::make_shared<Material>("Crumbling");
    crumbling->setFloat(material::kDissolve, 0.5f);
    auto turned = std::make_shared<Mesh>(meshes::box({1, 1, 1}));
    turned->name = "Turned";
    std::swap(turned->indices[1], turned->indices[2]);
    piece("crumbling", ball, {0, -6, 0}, crumbling);
    piece("turned", turned, {6, 0, 0});
    auto torus = named(meshes::torus(0.5f, 0.2f, 12, 6, Color::white()), "Torus");
    piece("mixed a", torus, {3, 3, 0});
    piece("mixed b", torus, {3, -3, 0})->transform().setLocalScale({1, -1, 1});
    auto marked = piece("marked", box, {0, 3, 5});
    marked->silhouette = Color{1, 0, 0, 1};
    draw();
    std::map<std::string, const SceneDraw*> byName;
    for (const SceneDraw& d : scene().draws)
        if (d.pass != DrawPass::Silhouette) byName[d.name] = &d;
    for (const char* solid : {"plain", "mirrored", "marked"}) {
        ASSERT_TRUE(byName.count(solid)) << solid;
        const SceneDraw& d = *byName[solid];
        ASSERT_NE(d.cull, FaceCull::None) << solid;
        const bool ccw = cameraFacingTurnsCounterClockwise(scene(), d);
        EXPECT_EQ(d.cull, ccw ? FaceCull::Clockwise : FaceCull::CounterClockwise) << solid;
    }
    EXPECT_NE(byName["plain"]->cull, byName["mirrored"]->cull);
    for (const char* kept : {"glass", "crumbling", "turned", "mixed a"}) {
        ASSERT_TRUE(byName.count(kept)) << kept;
        EXPECT_EQ(byName[kept]->cull, FaceCull::None) << kept;
    }
    EXPECT_EQ(byName["mixed a"]->count, 2u);  // one batch holding both
    for (const SceneDraw& d : scene().draws) {
        if (d.pass == DrawPass::Silhouette) {
            EXPECT_EQ(d.cull, FaceCull::None);
        }
    }
}
