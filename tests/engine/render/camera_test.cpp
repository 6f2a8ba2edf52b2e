#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/app/app.h"
#include "engine/scene/world.h"

using namespace eng;

namespace {

struct CameraFixture : ::testing::Test {
    World world;
    Camera* make(Vec3 pos, Vec3 euler, bool ortho = true) {
        GameObject* o = world.createObject("Camera");
        o->transform().setPosition(pos);
        o->transform().setEulerAngles(euler);
        Camera* c = o->addComponent<Camera>();
        c->orthographic = ortho;
        c->orthographicSize = 5;
        return c;
    }
    // 100 by 200 pixels gives an aspect of 0.5, so a half height of 5 means a half width of 2.5.
    void SetUp() override { world.app().setScreenSize(100, 200); }
};

// Takes away the part of d that runs along the ray and measures what is left. This needs a
// direction of unit length, and points behind the origin are measured against the extended line.
float distanceToRay(const Ray& r, Vec3 p) {
    Vec3 d = p - r.origin;
    return (d - r.direction * dot(d, r.direction)).magnitude();
}

}  // namespace

TEST_F(CameraFixture, OrthographicRaysStartOnTheNearPlaneAndRunAlongTheView) {
    Camera* cam = make({0, 0, -10}, {0, 0, 0});
    cam->nearClipPlane = 1;
    struct Case {
        Vec2 px;
        Vec3 origin;
    } cases[] = {
        {{50, 100}, {0, 0, -9}},      // centre
        {{0, 0}, {-2.5f, -5, -9}},    // bottom-left: half width = size * aspect
        {{100, 200}, {2.5f, 5, -9}},  // top-right
        {{75, 150}, {1.25f, 2.5f, -9}},
    };
    // The camera at z = -10 with its near plane at 1 puts each origin at -9. Pixel (75, 150) is
    // halfway from the centre to the corner, hence half of 2.5 and half of 5.
    for (auto& c : cases) {
        Ray r = cam->screenPointToRay(c.px);
        EXPECT_NEAR(r.origin.x, c.origin.x, 1e-4f) << c.px.x << "," << c.px.y;
        EXPECT_NEAR(r.origin.y, c.origin.y, 1e-4f);
        EXPECT_NEAR(r.origin.z, c.origin.z, 1e-4f);
        EXPECT_NEAR(r.direction.z, 1.0f, 1e-5f);
    }
}

TEST_F(CameraFixture, AspectFollowsTheScreenSize) {
    Camera* cam = make({}, {});
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5f);
    world.app().setScreenSize(300, 100);
    EXPECT_FLOAT_EQ(cam->aspect(), 3.0f);
    // The right edge of the wider screen: half height 5 * aspect 3 = 15.
    EXPECT_NEAR(cam->screenPointToRay({300, 50}).origin.x, 15.0f, 1e-4f);
}

TEST_F(CameraFixture, ScreenPointOfAWorldPointLiesOnTheRayThroughIt) {
    for (bool ortho : {true, false}) {
        Camera* cam = make({4, 30, -20}, {50, -55, 0}, ortho);
        for (Vec3 p : {Vec3{0, 0, 0}, Vec3{3, 6, -3}, Vec3{-6, 1.5f, 9}, Vec3{12, -3, 4}}) {
            Vec3 s = cam->worldToScreenPoint(p);
            Ray r = cam->screenPointToRay({s.x, s.y});
            EXPECT_LT(distanceToRay(r, p), 1e-3f) << (ortho ? "ortho " : "persp ") << p.x << "," << p.y << "," << p.z;
            EXPECT_GT(s.z, 0.0f);
            // The z of a screen point holds its depth, which is what lets it be turned back into
            // one world point rather than a ray.
            Vec3 back = cam->screenToWorldPoint(s);
            EXPECT_LT(distance(back, p), 1e-3f);
        }
        world.destroy(&cam->gameObject());
        world.step(0);
    }
}

TEST_F(CameraFixture, ProjectionMapsNearAndFarOntoTheDepthRange) {
    for (bool ortho : {true, false}) {
        Camera* cam = make({1, 2, 3}, {20, 30, 0}, ortho);
        cam->nearClipPlane = 0.5f;
        cam->farClipPlane = 80;
        Vec3 fwd = cam->transform().forward();
        Mat4 vp = cam->viewProjectionMatrix();
        // In perspective these depths reach -1 and 1 only after the division by w, so
        // transformPoint has to include it.
        EXPECT_NEAR(vp.transformPoint(Vec3{1, 2, 3} + fwd * 0.5f).z, -1.0f, 1e-3f);
        EXPECT_NEAR(vp.transformPoint(Vec3{1, 2, 3} + fwd * 80.0f).z, 1.0f, 1e-3f);
        // The camera's right and up end up on the screen's right and top.
        Vec3 centre = Vec3{1, 2, 3} + fwd * 10.0f;
        // Only the sign is compared, since how far one unit moves on screen differs between the
        // two projections.
        EXPECT_GT(vp.transformPoint(centre + cam->transform().right()).x, 0.0f);
        EXPECT_GT(vp.transformPoint(centre + cam->transform().up()).y, 0.0f);
        world.destroy(&cam->gameObject());
        world.step(0);
    }
}

TEST_F(CameraFixture, PivotTurnedToMinusNinetyLooksFromPlusX) {
    // The right view: the pivot at (0, -90, 0), the camera behind it on its local -z.
    GameObject* pivot = world.createObject("Pivot");
    GameObject* camObj = world.createObject("Camera", &pivot->transform());
    camObj->transform().setLocalPosition({0, 0, -40});
    Camera* cam = camObj->addComponent<Camera>();
    // Turned after the camera was attached, so the camera's world pose has to follow its parent. A
    // yaw of -90 points forward along -x, which carries the local z of -40 to x = +40.
    pivot->transform().setEulerAngles({0, -90, 0});
    EXPECT_NEAR(cam->transform().position().x, 40.0f, 1e-3f);
    Ray r = cam->screenPointToRay({50, 100});
    EXPECT_NEAR(r.direction.x, -1.0f, 1e-5f);
    // In this view, +z is to the right of the screen and +y up.
    EXPECT_GT(cam->worldToScreenPoint({0, 0, 3}).x, 50.0f);
    // The screen centre is (50, 100), so a larger x is right of it and a larger y above it.
    EXPECT_GT(cam->worldToScreenPoint({0, 3, 0}).y, 100.0f);
}

TEST_F(CameraFixture, MainCameraPrefersTheTaggedOneAndSkipsSwitchedOffCameras) {
    EXPECT_EQ(Camera::main(world), nullptr);
    Camera* plain = make({}, {});
    EXPECT_EQ(Camera::main(world), plain);
    Camera* tagged = make({}, {});
    tagged->gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(world), tagged);
    // The two ways of switching off are both covered: here the component, below the whole object.
    // With the tagged camera off, the untagged one serves as fallback.
    tagged->setEnabled(false);
    EXPECT_EQ(Camera::main(world), plain);
    plain->gameObject().setActive(false);
    EXPECT_EQ(Camera::main(world), nullptr);
}

namespace {

// What the main camera is by its definition: the whole world looked through on every call.
Camera* mainCameraByLookingAtEverything(World& world) {
    Camera* first = nullptr;
    for (Camera* c : world.findObjectsOfType<Camera>()) {
        if (!c->enabled()) continue;
        if (c->gameObject().compareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

}  // namespace

// The main camera is remembered between calls; every change that can make another camera the
// main one (made, destroyed, switched on or off, moved under a switched-off parent, tagged) must
// show in the next answer, in two worlds asked in turn and in a world made where one was freed.
TEST(CameraMain, AnswersAsLookingAtEveryCameraThroughRandomChanges) {
    std::mt19937 rng(5);
    auto run = [&](World& a, World& b, int steps) -> int {
        std::vector<Ref<GameObject>> objects[2];
        World* worlds[2] = {&a, &b};
        int changes = 0;
        for (int i = 0; i < steps; ++i) {
            const int w = static_cast<int>(rng() % 2);
            World& world = *worlds[w];
            std::vector<Ref<GameObject>>& objs = objects[w];
            GameObject* some = objs.empty() ? nullptr : objs[rng() % objs.size()].get();
            switch (rng() % 8) {
                case 0:
                case 1: {
                    GameObject* o = world.createObject("Camera", some && rng() % 2 ? &some->transform() : nullptr);
                    if (rng() % 3 != 0) o->addComponent<Camera>();
                    objs.push_back(o);
                    break;
                }
                case 2:
                    if (some) some->setActive(!some->activeSelf());
                    break;
                case 3:
                    if (some)
                        if (Camera* c = some->getComponent<Camera>()) c->setEnabled(!c->enabled());
                    break;
                case 4:
                    if (some) some->setTag(rng() % 2 ? "MainCamera" : "Untagged");
                    break;
                case 5:
                    if (some)
                        some->transform().setParent(rng() % 3 ? &objs[rng() % objs.size()]->transform() : nullptr);
                    break;
                case 6:
                    if (some) {
                        world.destroy(some);
                        world.step(1.0f / 60);
                        std::erase_if(objs, [](const Ref<GameObject>& o) { return !o; });  // children go too
                    }
                    break;
                default:
                    if (some && !some->getComponent<Camera>()) some->addComponent<Camera>();
                    break;
            }
            // Asked in the changed world, again with nothing changed, then in the other one.
            for (int k = 0; k < 3; ++k) {
                World& asked = *worlds[k < 2 ? w : 1 - w];
                Camera* expected = mainCameraByLookingAtEverything(asked);
                if (Camera::main(asked) != expected) {
                    ADD_FAILURE() << "another main camera at step " << i;
                    return -1;
                }
                changes += expected != nullptr;
            }
        }
        return changes;
    };
    World a, b;
    EXPECT_GT(run(a, b, 600), 200);  // the answers were cameras often enough to compare
    for (int round = 0; round < 5; ++round) {
        auto c = std::make_unique<World>();
        Camera* only = c->createObject("Camera")->addComponent<Camera>();
        ASSERT_EQ(Camera::main(*c), only);
        c.reset();
        World fresh;  // often where the freed one stood: an empty world has no main camera
        EXPECT_EQ(Camera::main(fresh), nullptr);
        EXPECT_GE(run(fresh, a, 100), 0);  // -1: an answer differed
    }
}
