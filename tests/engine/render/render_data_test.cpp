/*
 * Checks state that drawing depends on: animator parameters and the walk bob, line points in world
 * space, and texture pixels with their version counter. Each test builds its own World or Texture,
 * so nothing carries over between them. The bob moves as the world steps, so its tests read
 * positions after World::step.
 */
#include <gtest/gtest.h>

#include "engine/render/animator.h"
#include "engine/render/line.h"
#include "engine/render/texture.h"
#include "engine/scene/world.h"

using namespace eng;

TEST(Animator, UnsetParametersReadFalseAndSetOnesReadBack) {
    World w;
    auto* a = w.createObject("Player")->addComponent<Animator>();
    EXPECT_FALSE(a->getBool("Move"));
    a->setBool("Move", true);
    EXPECT_TRUE(a->getBool("Move"));
    a->setBool("Move", false);
    EXPECT_FALSE(a->getBool("Move"));
    a->setFloat("Speed", 2.5f);
    EXPECT_FLOAT_EQ(a->getFloat("Speed"), 2.5f);
}

TEST(Animator, WalkBobMovesTheVisualWhileMovingAndSettlesExactlyWhenStopped) {
    World w;
    GameObject* player = w.createObject("Player");
    GameObject* visual = w.createObject("Visual", &player->transform());
    visual->transform().setLocalPosition({0, 0.1f, 0});
    auto* a = player->addComponent<Animator>();
    a->setBobTarget(&visual->transform());
    a->setBool("Move", true);
    float highest = 0;
    // One simulated second, long enough for the walk weight to reach 1 and for a sample to land
    // near the top of a bob.
    for (int i = 0; i < 60; ++i) {
        w.step(1.0f / 60);
        // The rest height of 0.1 is taken off so that this measures the bob alone.
        highest = std::max(highest, visual->transform().localPosition().y - 0.1f);
    }
    EXPECT_GT(highest, a->bob.height * 0.8f);
    EXPECT_LE(highest, a->bob.height + 1e-5f);
    EXPECT_FLOAT_EQ(a->walkWeight(), 1.0f);
    EXPECT_EQ(player->transform().position(), Vec3::zero());  // the walking object itself is not moved
    a->setBool("Move", false);
    for (int i = 0; i < 30; ++i) w.step(1.0f / 60);
    EXPECT_FLOAT_EQ(a->walkWeight(), 0.0f);
    EXPECT_EQ(visual->transform().localPosition(), (Vec3{0, 0.1f, 0}));
    EXPECT_LT(angle(visual->transform().localRotation(), Quat::identity()), 1e-3f);
}

TEST(LineRenderer, LocalPointsAreDrawnThroughTheObjectsTransform) {
    World w;
    GameObject* o = w.createObject("Circle");
    o->transform().setPosition({10, 0, 0});
    o->transform().setEulerAngles({0, 90, 0});
    auto* line = o->addComponent<LineRenderer>();
    line->setPointCount(2);
    line->setPoint(1, {1, 0, 0});
    EXPECT_EQ(line->worldPoints()[1], (Vec3{1, 0, 0}));
    line->useWorldSpace = false;
    // A yaw of 90 degrees turns local +x to world -z and the position adds 10 on x, so (1, 0, 0)
    // becomes (10, 0, -1).
    Vec3 p = line->worldPoints()[1];
    EXPECT_NEAR(p.x, 10.0f, 1e-4f);
    EXPECT_NEAR(p.z, -1.0f, 1e-4f);
    EXPECT_EQ(line->worldPoints()[0], (Vec3{10, 0, 0}));
}

TEST(Texture, PixelsReadBackAndOutsideReadsAreTransparent) {
    Texture t("Atlas", 4, 2);
    // 4 x 2 pixels at four bytes each make 32.
    EXPECT_EQ(t.pixels.size(), 32u);
    EXPECT_TRUE(t.valid());
    EXPECT_EQ(t.getPixel(3, 1), Color::clear());
    auto v = t.version;
    t.setPixel(3, 1, Color(1, 0.5f, 0, 1));
    EXPECT_GT(t.version, v);
    Color c = t.getPixel(3, 1);
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_NEAR(c.g, 0.5f, 1.0f / 255);
    // Pixel (3, 1) is number 1 * 4 + 3 = 7, so its alpha is byte 7 * 4 + 3 = 31, the last one.
    EXPECT_EQ(t.pixels[(1 * 4 + 3) * 4 + 3], 255);
    t.setPixel(4, 0, Color::white());  // outside: ignored
    EXPECT_EQ(t.getPixel(-1, 0), Color::clear());
    t.fill(Color::white());
    EXPECT_EQ(t.getPixel(0, 0), Color::white());
}
