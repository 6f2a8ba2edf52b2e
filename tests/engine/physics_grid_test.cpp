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

    // Moves, switches, reshapes and adds, as frames of play do: walks of a step or two, spins,
    // jumps across the world and out of it, trigger switches.
    void stir(int changes = 10) {
        for (int k = 0; k < changes; ++k) {
            GameObject* o = objects[rng() % objects.size()];
            switch (rng() % 9) {
                case 5:
                    o->transform().setPosition(o->transform().position() +
                                               Vec3{uniform(-0.4f, 0.4f), uniform(-0.2f, 0.2f), uniform(-0.4f, 0.4f)});
                    break;
                case 6:
                    o->transform().setEulerAngles({0, uniform(0, 360), 0});
                    break;
                case 7:
                    if (chance(0.1f))
                        o->transform().setPosition({uniform(-100, 100), uniform(-50, 50), uniform(-100, 100)});
                    else
                        o->transform().setPosition(o->transform().position() + Vec3{uniform(-2, 2), 0, uniform(-2, 2)});
                    break;
                case 8: {
                    Collider* c = colliders[rng() % colliders.size()];
                    c->isTrigger = !c->isTrigger;
                    break;
                }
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
    // After a step: the pairs it kept from frame to frame are the ones of looking at every pair.
    void expectSteppedPairs() { EXPECT_EQ(physics().steppedContacts(), physics().triggerContacts(true)); }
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
            w.expectSteppedPairs();
        }
    }
}

// Frames of a few changes each, as play makes them: the pairs are found again only for what
// changed, and the grid keeps what moved inside its cells; after many such frames both must
// still answer as looking at everything does.
TEST(PhysicsGrid, FewChangesAFrameKeepPairsAndRaysExact) {
    for (unsigned seed = 20; seed <= 27; ++seed) {
        SCOPED_TRACE(seed);
        RandomWorld w(seed, 60 + static_cast<int>(seed % 4) * 60);
        w.world.step(1.0f / 60);
        w.expectSteppedPairs();
        int pairsSeen = 0;
        for (int frame = 0; frame < 60; ++frame) {
            w.stir(1 + static_cast<int>(w.rng() % 4));
            w.world.step(1.0f / 60);
            ASSERT_NO_FATAL_FAILURE(w.expectSteppedPairs()) << "frame " << frame;
            if (frame % 10 == 0) w.expectSameRays(50);
            pairsSeen += static_cast<int>(w.physics().steppedContacts().size());
        }
        EXPECT_GT(pairsSeen, 60);  // there were pairs to keep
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

namespace {

// A row of blocks with one trigger: small worlds whose edges and shapes the cases below pick.
struct Row {
    eng::World world;
    std::vector<GameObject*> blocks;
    explicit Row(int n) {
        for (int i = 0; i < n; ++i) {
            GameObject* b = world.createObject("block");
            b->transform().setPosition({3.0f * static_cast<float>(i), 0, 0});
            b->addComponent<eng::BoxCollider>()->size = {3, 3, 3};
            blocks.push_back(b);
        }
        world.step(1.0f / 60);
    }
    eng::Physics& physics() { return world.system<eng::Physics>(); }
    GameObject* trigger(Vec3 at, float radius, bool box = false) {
        GameObject* t = world.createObject("trigger");
        t->transform().setPosition(at);
        Collider* c;
        if (box) {
            c = t->addComponent<eng::BoxCollider>();
        } else {
            auto* s = t->addComponent<eng::SphereCollider>();
            s->radius = radius;
            c = s;
        }
        c->isTrigger = true;
        return t;
    }
};

}  // namespace

TEST(PhysicsGrid, ABlockPushedPastTheGridsEdgeIsStillHitWhereItNowIs) {
    Row row(12);
    ASSERT_TRUE(row.physics().raycast({30, 10, 0}, {0, -1, 0}));  // the grid is made
    // The last block reaches x = 34.5, the grid's edge; half a unit further it reaches 35.
    row.blocks.back()->transform().setPosition({33.5f, 0, 0});
    row.physics().syncTransforms();
    for (float x : {34.6f, 34.9f}) {
        SCOPED_TRACE(x);
        const auto down = row.physics().raycast({x, 10, 0}, {0, -1, 0});
        ASSERT_TRUE(down);
        EXPECT_EQ(&down->collider->gameObject(), row.blocks.back());
        const auto all = row.physics().raycastAllColliders({x, 10, 0}, {0, -1, 0}, 1e9f);
        ASSERT_TRUE(all);
        EXPECT_EQ(down->collider, all->collider);
        EXPECT_EQ(down->distance, all->distance);
    }
}

TEST(PhysicsGrid, ABoxTurnedToItsMirrorImageFindsItsPairsAgain) {
    // A long box turned +30 and -30 degrees about the vertical has the same bounds both ways,
    // but its ends point elsewhere: a small trigger beside one end is met by one turn only.
    Row row(4);
    GameObject* bar = row.world.createObject("bar");
    bar->transform().setPosition({20, 0, 0});
    bar->addComponent<eng::BoxCollider>()->size = {0.5f, 1, 8};
    GameObject* t = row.trigger({20 + 1.8f, 0, 3.2f}, 0.5f);
    bar->transform().setEulerAngles({0, 30, 0});
    row.world.step(1.0f / 60);
    const auto bounds = bar->getComponent<eng::BoxCollider>()->bounds();
    const auto met = row.physics().steppedContacts();
    bar->transform().setEulerAngles({0, -30, 0});
    row.world.step(1.0f / 60);
    ASSERT_EQ(bar->getComponent<eng::BoxCollider>()->bounds().min, bounds.min);
    ASSERT_EQ(bar->getComponent<eng::BoxCollider>()->bounds().max, bounds.max);
    EXPECT_NE(row.physics().steppedContacts(), met);  // one turn meets the trigger, the other not
    EXPECT_EQ(row.physics().steppedContacts(), row.physics().triggerContacts(true));
    EXPECT_EQ(row.physics().steppedContacts().size() + met.size(), 1u);
    (void)t;
}

TEST(PhysicsGrid, ShapesAtNoNumberMeetAndBlockAsLookingAtEveryColliderSays) {
    Row row(10);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    GameObject* t = row.trigger({6, 1.8f, 0}, 1, true);
    row.world.step(1.0f / 60);
    ASSERT_EQ(row.physics().steppedContacts().size(), 1u);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        // First a trigger lost at no number, then a solid block.
        GameObject* lost = k == 0 ? t : row.blocks[3];
        lost->transform().setPosition({nan, 0, 0});
        row.world.step(1.0f / 60);
        EXPECT_EQ(row.physics().steppedContacts(), row.physics().triggerContacts(true));
        EXPECT_EQ(row.physics().triggerContacts(false), row.physics().triggerContacts(true));
        const auto grid = row.physics().raycast({1, 10, 0}, {0, -1, 0});
        const auto all = row.physics().raycastAllColliders({1, 10, 0}, {0, -1, 0}, 1e9f);
        ASSERT_EQ(grid.has_value(), all.has_value());
        if (grid) {
            EXPECT_EQ(grid->collider, all->collider);
        }
        if (k == 0) t = row.trigger({6, 1.8f, 0}, 1, true);  // a trigger at a number for the lost block to meet
    }
}
