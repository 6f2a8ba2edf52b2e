// The grid behind ray casts and trigger pairs gives exactly the answers of looking at every
// collider, over random worlds: boxes turned and scaled, spheres, triggers, layers, objects
// switched off, children of moved parents, blocks that move between syncs, shapes changed
// between syncs.
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <random>

#include "engine/physics/physics.h"

namespace {

using eng::Collider;
using eng::GameObject;
using eng::Vec3;

struct RandomWorld {
    eng::World world;
    std::mt19937 rng;
    std::vector<GameObject*> objects;
    std::vector<Collider*> colliders;

    explicit RandomWorld(unsigned seed, int count) : rng(seed) {
        for (int i = 0; i < count; ++i) add();
        physics().syncTransforms();
    }
    eng::Physics& physics() { return world.system<eng::Physics>(); }
    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    bool chance(float p) { return uniform(0, 1) < p; }
    // Mostly on the 3-unit lattice of the game, some anywhere; a few far away or huge.
    Vec3 place() {
        if (chance(0.6f))
            return {3.0f * static_cast<float>(rng() % 8), 3.0f * static_cast<float>(rng() % 3),
                    3.0f * static_cast<float>(rng() % 8)};
        return {uniform(-5, 30), uniform(-3, 10), uniform(-5, 30)};
    }

    void add() {
        eng::Transform* parent =
            !objects.empty() && chance(0.2f) ? &objects[rng() % objects.size()]->transform() : nullptr;
        GameObject* o = world.createObject("piece", parent);
        o->setLayer(static_cast<int>(rng() % 3));
        o->transform().setPosition(chance(0.02f) ? Vec3{500, 0, 500} : place());
        if (chance(0.2f)) o->transform().setEulerAngles({uniform(0, 90), uniform(0, 90), 0});
        if (chance(0.2f)) o->transform().setLocalScale({uniform(0.5f, 2), uniform(0.5f, 2), uniform(0.5f, 2)});
        Collider* c;
        if (chance(0.7f)) {
            auto* box = o->addComponent<eng::BoxCollider>();
            box->size = chance(0.03f) ? Vec3{300, 1, 300} : Vec3{uniform(0.5f, 3), uniform(0.5f, 3), uniform(0.5f, 3)};
            c = box;
        } else {
            auto* sphere = o->addComponent<eng::SphereCollider>();
            sphere->radius = uniform(0.3f, 1.5f);
            c = sphere;
        }
        c->isTrigger = chance(0.3f);
        if (chance(0.1f)) c->center = {uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
        objects.push_back(o);
        colliders.push_back(c);
    }

    // Moves, switches, reshapes and adds, as frames of play do.
    void stir() {
        for (int k = 0; k < 10; ++k) {
            GameObject* o = objects[rng() % objects.size()];
            switch (rng() % 5) {
                case 0:
                    o->transform().setPosition(place());
                    break;
                case 1:
                    o->setActive(!o->activeSelf());
                    break;
                case 2:
                    o->setLayer(static_cast<int>(rng() % 3));
                    break;
                case 3:
                    colliders[rng() % colliders.size()]->center = {uniform(-2, 2), 0, uniform(-2, 2)};
                    break;
                default:
                    add();
                    break;
            }
        }
    }

    void expectSameRays(int rays) {
        for (int i = 0; i < rays; ++i) {
            const Vec3 origin = chance(0.5f) ? place() + Vec3{uniform(-1.5f, 1.5f), uniform(-1.5f, 1.5f), 0}
                                             : Vec3{uniform(-20, 50), uniform(-10, 20), uniform(-20, 50)};
            Vec3 dir{uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)};
            // Axis rays, as the projection casts them, half of the time.
            if (chance(0.5f))
                dir = std::array<Vec3, 6>{
                    Vec3{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}[rng() % 6];
            const float maxD = chance(0.3f) ? uniform(0, 10) : std::numeric_limits<float>::infinity();
            const std::uint32_t mask = chance(0.5f) ? eng::kAllLayers : 1u << (rng() % 3);
            const auto grid = physics().raycast(origin, dir, maxD, mask);
            const auto all = physics().raycastAllColliders(origin, dir, maxD, mask);
            ASSERT_EQ(grid.has_value(), all.has_value()) << "ray " << i;
            if (!grid) continue;
            EXPECT_EQ(grid->collider, all->collider) << "ray " << i;
            EXPECT_EQ(grid->distance, all->distance) << "ray " << i;
            EXPECT_EQ(grid->normal, all->normal) << "ray " << i;
        }
    }
    void expectSamePairs() {
        const auto grid = physics().triggerContacts(false);
        EXPECT_EQ(grid, physics().triggerContacts(true));
    }
};

TEST(PhysicsGrid, RaysAndTriggerPairsMatchLookingAtEveryCollider) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        RandomWorld w(seed, 20 + static_cast<int>(seed) * 25);
        w.expectSameRays(300);
        w.expectSamePairs();
        for (int frame = 0; frame < 5; ++frame) {
            w.stir();
            w.expectSameRays(100);  // shapes changed and objects switched are seen before any sync
            w.world.step(1.0f / 60);
            w.expectSameRays(100);
            w.expectSamePairs();
        }
    }
}

TEST(PhysicsGrid, SomeRandomWorldsHaveHitsAndPairsToCompare) {
    // The comparison above is only as good as what it meets: make sure it meets hits and pairs.
    RandomWorld w(3, 200);
    int hits = 0;
    for (int i = 0; i < 200; ++i)
        if (w.physics().raycast({w.uniform(0, 21), 20, w.uniform(0, 21)}, {0, -1, 0})) ++hits;
    EXPECT_GT(hits, 50);
    EXPECT_GT(w.physics().triggerContacts().size(), 5u);
}

TEST(PhysicsGrid, EmptyAndFarWorldsAnswerLikeEveryCollider) {
    RandomWorld empty(1, 0);
    EXPECT_FALSE(empty.physics().raycast({0, 0, 0}, {1, 0, 0}));
    EXPECT_TRUE(empty.physics().triggerContacts().empty());
    // One box very far from the rest stretches the grid to its coarsest cells.
    RandomWorld far(2, 30);
    GameObject* o = far.world.createObject("far");
    o->transform().setPosition({1e6f, 0, 1e6f});
    o->addComponent<eng::BoxCollider>()->size = {3, 3, 3};
    far.physics().syncTransforms();
    auto h = far.physics().raycast({1e6f, 100, 1e6f}, {0, -1, 0});
    ASSERT_TRUE(h);
    EXPECT_EQ(&h->collider->gameObject(), o);
    far.expectSameRays(200);
    far.expectSamePairs();
}

// Unturned boxes take a short way through the overlap test; the same boxes under the other sign
// of the no-turn quaternion (the same orientation) take the full test, which must agree.
TEST(PhysicsGrid, UnturnedBoxesOverlapExactlyAsTheFullTestSays) {
    std::mt19937 rng(11);
    auto u = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto lattice = [&] { return 1.5f * static_cast<float>(rng() % 5); };
    int overlaps = 0;
    for (int i = 0; i < 4000; ++i) {
        const bool onGrid = i % 2 == 0;  // touching faces are common on the block lattice
        eng::Collider::Pose a, b;
        a.center = onGrid ? Vec3{lattice(), lattice(), lattice()} : Vec3{u(-3, 3), u(-3, 3), u(-3, 3)};
        b.center = onGrid ? Vec3{lattice(), lattice(), lattice()} : Vec3{u(-3, 3), u(-3, 3), u(-3, 3)};
        a.halfExtents = onGrid ? Vec3{1.5f, 1.5f, 1.5f} : Vec3{u(0, 2), u(0, 2), u(0, 2)};
        b.halfExtents = onGrid ? Vec3{0.8f, 1.2f, 0.8f} : Vec3{u(0, 2), u(0, 2), u(0, 2)};
        eng::Collider::Pose fa = a, fb = b;
        fa.rotation = fb.rotation = eng::Quat{0, 0, 0, -1};
        const bool fast = eng::shapes::overlap(a, true, b, true);
        ASSERT_EQ(fast, eng::shapes::overlap(fa, true, fb, true)) << "case " << i;
        overlaps += fast;
    }
    EXPECT_GT(overlaps, 500);
    EXPECT_LT(overlaps, 3500);
}

}  // namespace
