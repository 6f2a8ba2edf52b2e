// The point query: which solid colliders hold a point strictly inside, by layer, at the
// transforms as they are now.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"

namespace {

using eng::GameObject;
using eng::Vec3;

// Each test fills a fresh world with colliders, asks which of them hold a given point, and
// compares the owning objects with an expected list. Layer names live outside the world, so they
// are reset before and after each test and must be defined before an object is put on one. Only
// one test steps the world before asking; the others show that the query needs no sync.
class PhysicsPoint : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Layers::reset();
        eng::Layers::define(8, "Block");
        eng::Layers::define(10, "Tree");
    }
    void TearDown() override { eng::Layers::reset(); }

    GameObject* box(Vec3 pos, const char* layer = "Block") {
        GameObject* o = world.createObject("box");
        o->transform().setPosition(pos);
        o->setLayer(eng::Layers::nameToLayer(layer));
        o->addComponent<eng::BoxCollider>()->size = {3, 3, 3};
        return o;
    }
    // Gives one entry per collider in the query's own order, so list comparisons check order too.
    std::vector<GameObject*> at(Vec3 p, std::uint32_t mask = eng::kAllLayers) {
        std::vector<GameObject*> out;
        for (eng::Collider* c : world.system<eng::Physics>().collidersAt(p, mask)) out.push_back(&c->gameObject());
        return out;
    }

    eng::World world;
};

TEST_F(PhysicsPoint, HoldsAPointStrictlyInsideButNotOnAFaceOrBeyond) {
    GameObject* b = box({0, 0, 0});
    struct Case {
        const char* name;
        Vec3 point;
        bool inside;
    };
    // Half of 3 is 1.5, which a float holds exactly, so the face and corner cases test the
    // boundary itself without rounding.
    const Case cases[] = {
        {"the middle", {0, 0, 0}, true},          {"just inside a face", {1.49f, 0, 0}, true},
        {"on the top face", {0, 1.5f, 0}, false}, {"on a corner", {1.5f, 1.5f, 1.5f}, false},
        {"outside", {0, 1.6f, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(at(c.point), c.inside ? std::vector<GameObject*>{b} : std::vector<GameObject*>{});
    }
}

TEST_F(PhysicsPoint, SelectsByLayerAndLeavesOutTriggersAndSwitchedOffObjects) {
    GameObject* block = box({0, 0, 0});
    GameObject* tree = box({0, 1, 0}, "Tree");
    // The block spans y -1.5 to 1.5 and the tree -0.5 to 2.5, so y = 0.5 lies in both.
    EXPECT_EQ(at({0, 0.5f, 0}), (std::vector<GameObject*>{block, tree})) << "in registration order";
    EXPECT_EQ(at({0, 0.5f, 0}, eng::Layers::mask("Tree")), std::vector<GameObject*>{tree});
    tree->getComponent<eng::BoxCollider>()->isTrigger = true;
    EXPECT_EQ(at({0, 0.5f, 0}), std::vector<GameObject*>{block});
    // The tree is still a trigger here, so losing the block leaves nothing.
    block->setActive(false);
    EXPECT_TRUE(at({0, 0.5f, 0}).empty());
}

// A piece set down a moment ago counts at its new place, before any sync: the rays still see it
// where it stood.
TEST_F(PhysicsPoint, SeesAMovedColliderAtOnceWhereRaysStillSeeItsOldPlace) {
    GameObject* b = box({0, 0, 0});
    world.step(1.0f / 60);
    b->transform().setPosition({9, 0, 0});
    EXPECT_EQ(at({9, 0, 0}), std::vector<GameObject*>{b});
    EXPECT_TRUE(at({0, 0, 0}).empty());
    // From y = 5 the ray meets the old top face at 1.5, 3.5 away.
    EXPECT_TRUE(world.system<eng::Physics>().raycast({0, 5, 0}, {0, -1, 0}, 10)) << "the ray sees the old place";
}

TEST_F(PhysicsPoint, FollowsTurnedBoxesAndSpheres) {
    GameObject* turned = world.createObject("turned");
    turned->addComponent<eng::BoxCollider>()->size = {4, 1, 1};
    turned->transform().setEulerAngles({0, 90, 0});  // its length now lies along z
    // Half the length is 2 along z, but only 0.5 along x; ignoring the turn would swap both
    // results.
    EXPECT_EQ(at({0, 0, 1.8f}), std::vector<GameObject*>{turned});
    EXPECT_TRUE(at({1.8f, 0, 0}).empty());
    GameObject* ball = world.createObject("ball");
    ball->transform().setPosition({10, 0, 0});
    ball->addComponent<eng::SphereCollider>()->radius = 1;
    // 0.6 on two axes is about 0.85 from the centre; 0.8 on both is about 1.13, beyond the radius.
    EXPECT_EQ(at({10.6f, 0.6f, 0}), std::vector<GameObject*>{ball});
    EXPECT_TRUE(at({10.8f, 0.8f, 0}).empty()) << "inside the ball's box, outside the ball";
}

}  // namespace
