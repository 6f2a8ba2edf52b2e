// Ray casts: nearest hit, origin inside, switched-off objects, masks, distance, triggers, and the
// pose sync that makes a projection run's rays see the blocks where they stood.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"

namespace {

using eng::BoxCollider;
using eng::GameObject;
using eng::Vec3;

class PhysicsRay : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Layers::reset();
        eng::Layers::define(8, "Block");
        eng::Layers::define(9, "Stone");
        eng::Layers::define(10, "Tree");
    }
    void TearDown() override { eng::Layers::reset(); }

    GameObject* block(Vec3 pos, const char* layer = "Block", bool trigger = false) {
        GameObject* o = world.createObject("block");
        o->transform().setPosition(pos);
        o->setLayer(eng::Layers::nameToLayer(layer));
        auto* c = o->addComponent<BoxCollider>();
        c->size = {3, 3, 3};
        c->isTrigger = trigger;
        return o;
    }
    eng::Physics& physics() { return world.system<eng::Physics>(); }
    GameObject* hitObject(Vec3 o, Vec3 d, float maxD = 100, std::uint32_t mask = eng::kAllLayers) {
        auto h = physics().raycast(o, d, maxD, mask);
        return h ? &h->collider->gameObject() : nullptr;
    }

    eng::World world;
};

TEST_F(PhysicsRay, ReportsTheNearestColliderWithItsTransformPointAndDistance) {
    GameObject* far = block({9, 0, 0});
    GameObject* near = block({3, 0, 0});
    auto hit = physics().raycast(eng::Ray{{-5, 0, 0}, {1, 0, 0}}, 100, eng::kAllLayers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit->collider->gameObject(), near);
    EXPECT_EQ(hit->transform, &near->transform());
    EXPECT_FLOAT_EQ(hit->distance, 6.5f);
    EXPECT_TRUE(eng::approxEqual(hit->point, {1.5f, 0, 0}));
    EXPECT_TRUE(eng::approxEqual(hit->normal, {-1, 0, 0}));
    EXPECT_EQ(hitObject({20, 0, 0}, {-1, 0, 0}), far);
    EXPECT_EQ(hitObject({-5, 0, 0}, {-1, 0, 0}), nullptr) << "nothing behind the origin";
}

TEST_F(PhysicsRay, SkipsTheColliderThatContainsTheOrigin) {
    GameObject* self = block({0, 0, 0});
    GameObject* next = block({3, 0, 0});
    GameObject* above = block({0, 3, 0});
    EXPECT_EQ(hitObject({0, 0, 0}, {1, 0, 0}), next);
    EXPECT_EQ(hitObject({0, 0, 0}, {0, 1, 0}), above);
    EXPECT_EQ(hitObject({0, 0, 0}, {-1, 0, 0}), nullptr);
    auto h = physics().raycast({0, 0, 0}, {1, 0, 0}, 100);
    ASSERT_TRUE(h);
    EXPECT_FLOAT_EQ(h->distance, 1.5f) << "the touching neighbour is hit at the shared face";
    // An origin on a face, going in, is not inside: the box is hit at once.
    EXPECT_EQ(hitObject({0, 1.5f + 1.0f, 0}, {0, -1, 0}, 4), self);
}

TEST_F(PhysicsRay, IgnoresSwitchedOffObjectsAndCollidersAtOnce) {
    GameObject* a = block({3, 0, 0});
    GameObject* b = block({6, 0, 0});
    GameObject* c = block({9, 0, 0});
    a->setActive(false);
    EXPECT_EQ(hitObject({0, 0, 0}, {1, 0, 0}), b) << "no sync needed for switching off";
    b->getComponent<BoxCollider>()->setEnabled(false);
    EXPECT_EQ(hitObject({0, 0, 0}, {1, 0, 0}), c);
    a->setActive(true);
    EXPECT_EQ(hitObject({0, 0, 0}, {1, 0, 0}), a);
}

TEST_F(PhysicsRay, ChildOfASwitchedOffParentIsNotHit) {
    GameObject* parent = world.createObject("parent");
    GameObject* child = block({3, 0, 0});
    child->transform().setParent(&parent->transform());
    EXPECT_EQ(hitObject({0, 0, 0}, {1, 0, 0}), child);
    parent->setActive(false);
    EXPECT_EQ(hitObject({0, 0, 0}, {1, 0, 0}), nullptr);
}

TEST_F(PhysicsRay, LayerMaskSelectsWhatIsHitAndALayerChangeCountsAtOnce) {
    GameObject* stone = block({3, 0, 0}, "Stone");
    GameObject* ground = block({6, 0, 0}, "Block");
    const auto blockMask = eng::Layers::mask("Block");
    const auto both = eng::Layers::mask({"Block", "Stone"});
    EXPECT_EQ(hitObject({0, 0, 0}, {1, 0, 0}, 100, blockMask), ground);
    EXPECT_EQ(hitObject({0, 0, 0}, {1, 0, 0}, 100, both), stone);
    EXPECT_EQ(hitObject({0, 0, 0}, {1, 0, 0}, 100, eng::Layers::mask("Nowhere")), nullptr);
    ground->setLayer(0);
    EXPECT_EQ(hitObject({0, 0, 0}, {1, 0, 0}, 100, blockMask), nullptr);
}

TEST_F(PhysicsRay, MaximumDistanceReachesExactlyToTheFace) {
    block({0, -3, 0});  // top face at y = -1.5
    struct Case {
        float maxDistance;
        bool hits;
    };
    for (Case c : {Case{2.5f, true}, Case{2.49f, false}, Case{100, true}, Case{0, false}}) {
        EXPECT_EQ(hitObject({0, 1, 0}, {0, -1, 0}, c.maxDistance) != nullptr, c.hits) << c.maxDistance;
    }
}

TEST_F(PhysicsRay, DoesNotReportTriggerVolumes) {
    block({3, 0, 0}, "Block", true);
    GameObject* solid = block({6, 0, 0});
    EXPECT_EQ(hitObject({0, 0, 0}, {1, 0, 0}), solid);
}

TEST_F(PhysicsRay, DirectionNeedNotBeUnitAndZeroDirectionHitsNothing) {
    block({3, 0, 0});
    auto h = physics().raycast({0, 0, 0}, {10, 0, 0}, 100);
    ASSERT_TRUE(h);
    EXPECT_FLOAT_EQ(h->distance, 1.5f);
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 0}, 100));
}

TEST_F(PhysicsRay, ColliderCentreAndSizeFollowTheObjectsScaleAndRotation) {
    GameObject* o = world.createObject("scaled");
    auto* c = o->addComponent<BoxCollider>();
    c->size = {1, 1, 1};
    c->center = {0, 1, 0};  // object space: 2 units up after scaling by 2
    o->transform().setLocalScale({2, 2, 2});
    o->transform().setPosition({10, 0, 0});
    physics().syncTransforms();
    auto h = physics().raycast({10, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(h);
    EXPECT_FLOAT_EQ(h->distance, 7.0f);  // top at 2 + 1
    // Turned a quarter about y, a long box reaches along z instead of x.
    c->center = {};
    c->size = {4, 1, 1};
    o->transform().setLocalScale({1, 1, 1});
    o->transform().setEulerAngles({0, 90, 0});
    physics().syncTransforms();
    auto along = physics().raycast({10, 0, 10}, {0, 0, -1}, 100);
    ASSERT_TRUE(along);
    EXPECT_NEAR(along->distance, 8.0f, 1e-4f);
}

TEST_F(PhysicsRay, SphereCollidersAreHitOnTheirSurface) {
    GameObject* o = world.createObject("ball");
    o->transform().setPosition({0, 0, 5});
    o->addComponent<eng::SphereCollider>()->radius = 1;
    auto h = physics().raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(h);
    EXPECT_NEAR(h->distance, 4.0f, 1e-5f);
    EXPECT_FALSE(physics().raycast({0, 0, 5}, {0, 0, 1}, 100)) << "origin inside the ball";
    EXPECT_FALSE(physics().raycast({0, 1.01f, 0}, {0, 0, 1}, 100)) << "passes over it";
}

// The blocks of a projection run are moved one after another; the rays of later blocks must see
// the earlier ones where they stood when the run began, until the next sync.
TEST_F(PhysicsRay, QueriesSeePosesAsOfTheLastSync) {
    GameObject* moved = block({3, 0, 0});
    moved->transform().setPosition({50, 0, 0});
    EXPECT_EQ(hitObject({0, 0, 0}, {1, 0, 0}, 10), moved) << "still at its old place";
    EXPECT_EQ(hitObject({45, 0, 0}, {1, 0, 0}, 10), nullptr);
    physics().syncTransforms();
    EXPECT_EQ(hitObject({0, 0, 0}, {1, 0, 0}, 10), nullptr);
    EXPECT_EQ(hitObject({45, 0, 0}, {1, 0, 0}, 10), moved);
    moved->transform().setPosition({3, 0, 0});
    world.step(1.0f / 60);  // every frame's physics phase syncs
    EXPECT_EQ(hitObject({0, 0, 0}, {1, 0, 0}, 10), moved);
}

// One projection run in miniature: blocks in a row along x, each in turn hides itself if a ray
// toward the viewer (+x) hits a block, then moves onto the plane x = 50. Later blocks' rays see
// the earlier ones at their places in the oblique layout; one switched off is not seen at all.
TEST_F(PhysicsRay, RaysWithinOneRunSeeEarlierBlocksWhereTheyStoodUntilTheNextFrame) {
    GameObject* row[3] = {block({6, 0, 0}), block({3, 0, 0}), block({0, 0, 0})};
    world.step(1.0f / 60);
    std::vector<float> hitAt;  // -1: nothing hit
    for (GameObject* b : row) {
        const Vec3 p = b->transform().position();
        auto hit = physics().raycast(p, {1, 0, 0}, 100);
        hitAt.push_back(hit ? hit->distance : -1);
        b->transform().setPosition({50, p.y, p.z});
        if (hit) b->setActive(false);
    }
    // The front block is free. The second sees it at x = 6, and is switched off. The third does
    // not see the second, and sees the front block where the run began (4.5 away), not on the
    // plane (48.5 away).
    EXPECT_EQ(hitAt, (std::vector<float>{-1, 1.5f, 4.5f}));
    world.step(1.0f / 60);
    EXPECT_FLOAT_EQ(physics().raycast({0, 0, 0}, {1, 0, 0}, 100)->distance, 48.5f) << "synced in the next frame";
}

TEST_F(PhysicsRay, AnObjectSwitchedOnIsSeenWhereItIsAtThatMoment) {
    GameObject* o = block({3, 0, 0});
    o->setActive(false);
    o->transform().setPosition({20, 0, 0});
    o->setActive(true);
    EXPECT_EQ(hitObject({15, 0, 0}, {1, 0, 0}, 10), o);
}

TEST_F(PhysicsRay, DestroyedCollidersLeaveTheQueries) {
    GameObject* o = block({3, 0, 0});
    world.destroy(o);
    world.step(1.0f / 60);
    EXPECT_EQ(hitObject({0, 0, 0}, {1, 0, 0}), nullptr);
    EXPECT_TRUE(physics().colliders().empty());
}

}  // namespace

// A ray asked again gets its kept answer only while nothing it rests on changed: each change made
// after the same ray was answered twice shows in the next answer.
TEST_F(PhysicsRay, AKeptAnswerGivesWayToEveryChangeOfWhatItRestsOn) {
    struct Scene {
        eng::World world;
        GameObject* holder = nullptr;
        GameObject* first = nullptr;   // hit first, under holder
        GameObject* second = nullptr;  // behind it
        GameObject* block(Vec3 pos, const char* layer = "Block") {
            GameObject* o = world.createObject("block");
            o->transform().setPosition(pos);
            o->setLayer(eng::Layers::nameToLayer(layer));
            o->addComponent<BoxCollider>()->size = {3, 3, 3};
            return o;
        }
        BoxCollider& firstCollider() { return *first->getComponent<BoxCollider>(); }
        void sync() { world.system<eng::Physics>().syncTransforms(); }
        GameObject* hit() {
            auto h = world.system<eng::Physics>().raycast({-9, 0, 0}, {1, 0, 0}, 100,
                                                          1u << eng::Layers::nameToLayer("Block"));
            return h ? &h->collider->gameObject() : nullptr;
        }
    };
    struct Case {
        const char* what;
        void (*change)(Scene&);
        enum { Second, Nearer, First } next;  // what the ray hits after the change
    } cases[] = {
        {"switched off", [](Scene& s) { s.first->setActive(false); }, Case::Second},
        {"its parent switched off", [](Scene& s) { s.holder->setActive(false); }, Case::Second},
        {"moved under a switched-off parent",
         [](Scene& s) {
             GameObject* off = s.world.createObject("off");
             off->setActive(false);
             s.first->transform().setParent(&off->transform(), true);
         },
         Case::Second},
        {"its collider disabled", [](Scene& s) { s.firstCollider().setEnabled(false); }, Case::Second},
        {"put on a layer the ray skips", [](Scene& s) { s.first->setLayer(eng::Layers::nameToLayer("Tree")); },
         Case::Second},
        {"marked for destruction", [](Scene& s) { s.world.destroy(s.first); }, Case::Second},
        {"made a trigger", [](Scene& s) { s.firstCollider().isTrigger = true; }, Case::Second},
        {"its box moved off the ray by its centre",
         [](Scene& s) {
             s.firstCollider().center = {0, 2.5f, 0};
         },
         Case::Second},
        {"moved away and synced",
         [](Scene& s) {
             s.first->transform().setPosition({3, 9, 0});
             s.sync();
         },
         Case::Second},
        {"a nearer block made",
         [](Scene& s) {
             s.block({-3, 0, 0});
         },
         Case::Nearer},
        {"a nearer block moved in and synced",
         [](Scene& s) {
             GameObject* b = s.block({-3, 9, 0});
             s.sync();
             s.hit();
             b->transform().setPosition({-3, 0, 0});
             s.sync();
         },
         Case::Nearer},
        {"moved away, not yet synced",
         [](Scene& s) {
             s.first->transform().setPosition({3, 9, 0});
         },
         Case::First},
    };
    for (const Case& c : cases) {
        Scene s;
        s.holder = s.world.createObject("holder");
        s.first = s.block({3, 0, 0});
        s.first->transform().setParent(&s.holder->transform(), true);
        s.second = s.block({9, 0, 0});
        ASSERT_EQ(s.hit(), s.first) << c.what;
        ASSERT_EQ(s.hit(), s.first) << c.what << " (asked again)";
        c.change(s);
        GameObject* now = s.hit();
        GameObject* expected = c.next == Case::First ? s.first : c.next == Case::Second ? s.second : nullptr;
        if (c.next == Case::Nearer) {
            ASSERT_NE(now, nullptr) << c.what;
            EXPECT_EQ(now->transform().position().x, -3) << c.what;
        } else {
            EXPECT_EQ(now, expected) << c.what;
        }
        EXPECT_EQ(s.hit(), now) << c.what << " (asked again after)";
    }
}
