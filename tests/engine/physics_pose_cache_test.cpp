// A collider keeps its pose while its placement stays the same; every kind of change to the
// transform, its parents or its active state is seen at the next sync, and never before it.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>

#include "engine/physics/physics.h"

namespace {

using eng::GameObject;
using eng::Vec3;

// One way of moving the block's box, with two points that tell the old place from the new. gone
// must lie under the box before the change and outside it afterwards; probe only has to be covered
// afterwards, so it may be covered before as well.
struct Change {
    const char* what;
    std::function<void(GameObject& block, GameObject& parent, GameObject& other)> apply;
    Vec3 gone;            // covered by the block before the change, not after
    Vec3 probe;           // covered by the block after the change
    bool atOnce = false;  // switching on reads the pose at once
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Change. Without it a failing case would be printed as raw bytes.
void PrintTo(const Change& c, std::ostream* os) {
    *os << c.what;
}

// GoogleTest builds a new fixture for each Change, so every case starts from the same untouched
// world.
class PhysicsPoseCache : public ::testing::TestWithParam<Change> {
protected:
    void SetUp() override {
        parent = world.createObject("parent");
        other = world.createObject("other");
        // Far enough along x that a block hung under it leaves its first place, x from -3 to 3,
        // entirely.
        other->transform().setPosition({20, 0, 0});
        block = world.createObject("block", &parent->transform());
        // The unequal sides make a quarter turn about y visible: the box covers x = 2.5 before it
        // and z = 2.5 after it.
        block->addComponent<eng::BoxCollider>()->size = {6, 2, 2};  // long along x
        world.step(1.0f / 60);
        world.step(1.0f / 60);  // a frame in which nothing moved: the pose is kept
    }
    // Casts straight down from 50 above p, well outside the box, because a ray starting inside a
    // collider skips it. A hit on anything but the block counts as a miss.
    bool hitBelow(Vec3 p) {
        auto h = world.system<eng::Physics>().raycast(p + Vec3{0, 50, 0}, {0, -1, 0});
        return h && &h->collider->gameObject() == block;
    }

    eng::World world;
    GameObject* parent = nullptr;
    GameObject* other = nullptr;
    GameObject* block = nullptr;
};

TEST_P(PhysicsPoseCache, EveryChangeIsSeenAtTheNextSync) {
    const Change& c = GetParam();
    // Stops the case if the point was not covered to begin with, since the later miss there would
    // then prove nothing.
    ASSERT_TRUE(hitBelow(c.gone));
    c.apply(*block, *parent, *other);
    // Rays see poses as of the last sync: the block is still where it stood.
    EXPECT_EQ(hitBelow(c.gone), !c.atOnce) << c.what;
    world.step(1.0f / 60);
    EXPECT_TRUE(hitBelow(c.probe)) << c.what;
    EXPECT_FALSE(hitBelow(c.gone)) << c.what;
    auto* box = block->getComponent<eng::BoxCollider>();
    // Two rays could overlook a slightly stale box, so the pose kept after the sync must equal the
    // live one exactly, with no tolerance.
    EXPECT_EQ(box->pose().bounds.min, box->livePose().bounds.min) << c.what;
    EXPECT_EQ(box->pose().bounds.max, box->livePose().bounds.max) << c.what;
}

using G = GameObject;
INSTANTIATE_TEST_SUITE_P(Changes, PhysicsPoseCache,
                         ::testing::Values(Change{"own position",
                                                  [](G& b, G&, G&) {
                                                      // The box moves from x -3..3 to 2..8, which uncovers
                                                      // -2.5 and covers 7.5.
                                                      b.transform().setLocalPosition({5, 0, 0});
                                                  },
                                                  {-2.5f, 0, 0},
                                                  {7.5f, 0, 0}},
                                           Change{"own rotation",
                                                  [](G& b, G&, G&) {
                                                      b.transform().setLocalEulerAngles({0, 90, 0});
                                                  },
                                                  {2.5f, 0, 0},
                                                  {0, 0, 2.5f}},
                                           Change{"own scale",
                                                  [](G& b, G&, G&) {
                                                      // The length of 6 shrinks to 1.5, so x = 2.5 is
                                                      // uncovered. The origin stays covered throughout and
                                                      // only shows that the block is still there.
                                                      b.transform().setLocalScale({0.25f, 1, 1});
                                                  },
                                                  {2.5f, 0, 0},
                                                  {0, 0, 0}},
                                           Change{"parent position",
                                                  [](G&, G& p, G&) {
                                                      // The block's own local position stays zero here;
                                                      // only its parent's move carries it to z 6..8.
                                                      p.transform().setPosition({0, 0, 7});
                                                  },
                                                  {0, 0, 0},
                                                  {0, 0, 7}},
                                           Change{"parent rotation",
                                                  [](G&, G& p, G&) {
                                                      p.transform().setLocalEulerAngles({0, 90, 0});
                                                  },
                                                  {2.5f, 0, 0},
                                                  {0, 0, 2.5f}},
                                           Change{"parent scale",
                                                  [](G&, G& p, G&) {
                                                      p.transform().setLocalScale({0.25f, 1, 1});
                                                  },
                                                  {2.5f, 0, 0},
                                                  {0, 0, 0}},
                                           Change{
                                               "new parent",
                                               [](G& b, G&, G& o) { b.transform().setParent(&o.transform(), false); },
                                               {0, 0, 0},
                                               {20, 0, 0}},
                                           Change{"switched off moved switched on",
                                                  [](G& b, G&, G&) {
                                                      // The move has to come between the two switches:
                                                      // switching on reads the pose at that moment, so the
                                                      // block is already gone from the origin before the
                                                      // next step.
                                                      b.setActive(false);
                                                      b.transform().setLocalPosition({0, 0, -6});
                                                      b.setActive(true);
                                                  },
                                                  {0, 0, 0},
                                                  {0, 0, -6},
                                                  true}),
                         [](const ::testing::TestParamInfo<Change>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them unique, so the spaces are dropped: "own
                             // position" becomes "ownposition". Two descriptions that differ only
                             // in spaces or punctuation would clash.
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

TEST(PhysicsPoseCacheShape, ACollidersOwnShapeIsReadAsItIsNow) {
    eng::World world;
    GameObject* o = world.createObject("block");
    auto* box = o->addComponent<eng::BoxCollider>();
    auto* ball = world.createObject("ball")->addComponent<eng::SphereCollider>();
    // Placed before the step, because a position, unlike the radius changed below, reaches the
    // rays only through a sync.
    ball->transform().setPosition({10, 0, 0});
    world.step(1.0f / 60);
    auto& physics = world.system<eng::Physics>();
    // The misses at x = 3 and later at x = 12 are asserted first, so that the hits after them can
    // come only from the changed shape.
    ASSERT_FALSE(physics.raycast({3, 50, 0}, {0, -1, 0}));
    box->size = {8, 1, 1};  // no sync: the size is the collider's own, read as it is now
    EXPECT_TRUE(physics.raycast({3, 50, 0}, {0, -1, 0}));
    // The box now covers z 4.5..5.5 and still x -4..4, so the ray at z = 0 misses and the one at z
    // = 5 hits.
    box->center = {0, 0, 5};
    EXPECT_FALSE(physics.raycast({3, 50, 0}, {0, -1, 0}));
    EXPECT_TRUE(physics.raycast({3, 50, 5}, {0, -1, 0}));
    ASSERT_FALSE(physics.raycast({12, 50, 0}, {0, -1, 0}));
    // Around x = 10 the ball now reaches from 7 to 13, past the ray at 12.
    ball->radius = 3;
    EXPECT_TRUE(physics.raycast({12, 50, 0}, {0, -1, 0}));
}

}  // namespace
