/*
 * Drives the static GameObjPool against a real world: GetGameObject hands out an instance of a
 * prefab, and Destroyobject gives it back. The pool's state is shared by the whole process, so the
 * fixture clears it around each test, while the world and the prefab are built anew. Reuse is told
 * from creation in two ways: by comparing pointers, and by the counter in Made, which the prefab
 * adds to every root it builds.
 */
#include "game/util/game_obj_pool.h"

#include <gtest/gtest.h>

#include "engine/scene/world.h"

namespace sanshi {
namespace {

// Counts how often its creation hook ran, to tell a reused instance from a new one.
struct Made : eng::Component {
    // Static, so it outlives a test; SetUp zeroes it because the tests expect absolute counts.
    static inline int created = 0;
    void onCreate() override { ++created; }
};

class ObjectPool : public ::testing::Test {
protected:
    void SetUp() override {
        GameObjPool::Clear();
        Made::created = 0;
    }
    // Runs before the fixture's members are destroyed, so the pool is emptied while the world is
    // still alive.
    void TearDown() override { GameObjPool::Clear(); }

    eng::World world;
    eng::Prefab panel{"InforPanel", [](eng::GameObject& root) { root.addComponent<Made>(); }};
};

TEST_F(ObjectPool, InstancesInUseAreNotHandedOutAgainAndAGivenBackOneIsReused) {
    auto* first = GameObjPool::GetGameObject(panel, true);
    auto* second = GameObjPool::GetGameObject(panel, true);
    ASSERT_NE(first, second);
    EXPECT_EQ(first->name(), "InforPanel(Clone)");
    EXPECT_EQ(Made::created, 2);

    GameObjPool::Destroyobject(first);
    EXPECT_FALSE(first->activeSelf());
    // Destruction takes effect during a step, so checking alive() only after one shows that none
    // was queued.
    world.step(0.1f);
    EXPECT_TRUE(first->alive()) << "a pooled instance is switched off, not destroyed";

    EXPECT_EQ(GameObjPool::GetGameObject(panel, true), first);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(Made::created, 2);
    // Both are in use again: the next request makes a third.
    EXPECT_NE(GameObjPool::GetGameObject(panel, true), second);
    // Two from the start plus this one; the request that got first back added nothing.
    EXPECT_EQ(Made::created, 3);
}

TEST_F(ObjectPool, AGivenBackInstanceBecomesARootAndComesBackAsItWasLeft) {
    auto* canvas = world.createObject("Canvas");
    canvas->transform().setPosition({10, 0, 0});
    auto* p = GameObjPool::GetGameObject(panel, true);
    p->transform().setParent(&canvas->transform(), false);
    p->transform().setLocalPosition({1, 2, 3});
    p->transform().setLocalScale({2, 2, 2});

    GameObjPool::Destroyobject(p);
    EXPECT_EQ(p->transform().parent(), nullptr);
    // The unscaled parent at (10, 0, 0) plus the local (1, 2, 3) gives (11, 2, 3), which must
    // survive the detaching.
    EXPECT_EQ(p->transform().position(), (eng::Vec3{11, 2, 3})) << "detached in place";

    auto* again = GameObjPool::GetGameObject(panel, true);
    ASSERT_EQ(again, p);
    EXPECT_EQ(again->transform().parent(), nullptr) << "the caller places it";
    EXPECT_EQ(again->transform().position(), (eng::Vec3{11, 2, 3}));
    EXPECT_EQ(again->transform().localScale(), (eng::Vec3{2, 2, 2}));
}

TEST_F(ObjectPool, ADestroyedEntryIsDroppedAndTheFreeOneAfterItIsReturned) {
    auto* dead = GameObjPool::GetGameObject(panel, true);
    auto* free = GameObjPool::GetGameObject(panel, true);
    world.destroy(dead);
    // Completes the destruction, so the pool meets an entry whose object is already gone.
    world.step(0.1f);
    GameObjPool::Destroyobject(free);

    EXPECT_EQ(GameObjPool::GetGameObject(panel, true), free);
    EXPECT_EQ(Made::created, 2) << "no new instance";
}

TEST_F(ObjectPool, AnInstanceAlreadyMarkedForDestructionIsNotReused) {
    auto* doomed = GameObjPool::GetGameObject(panel, true);
    GameObjPool::Destroyobject(doomed);
    world.destroy(doomed);  // goes at the end of this frame

    auto* got = GameObjPool::GetGameObject(panel, true);
    EXPECT_NE(got, doomed);
    // Carries out the pending destruction; the instance just handed out must outlast it.
    world.step(0.1f);
    EXPECT_TRUE(got->alive());
}

TEST_F(ObjectPool, InstancesOutsideThePoolAreNotRecordedAndAreDestroyedWhenGivenBack) {
    auto* a = GameObjPool::GetGameObject(panel, false);
    auto* b = GameObjPool::GetGameObject(panel, false);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), "InforPanel(Clone)");

    GameObjPool::Destroyobject(a);  // the template never went through the pool
    EXPECT_TRUE(a->destroyPending());
    world.step(0.1f);
    // Both instances share this name, so finding b shows that a is gone.
    EXPECT_EQ(world.find("InforPanel(Clone)"), b);

    // Nor do they count as free instances later.
    GameObjPool::Destroyobject(b);
    world.step(0.1f);
    auto* pooled = GameObjPool::GetGameObject(panel, true);
    // a, b and the pooled one: neither of the first two was reused.
    EXPECT_EQ(Made::created, 3);
    EXPECT_TRUE(pooled->activeSelf());
}

TEST_F(ObjectPool, TemplatesAreKeptApartByName) {
    // Builds the same content as panel, so only the name separates the two.
    eng::Prefab other{"AnswerImage", [](eng::GameObject& root) { root.addComponent<Made>(); }};
    auto* p = GameObjPool::GetGameObject(panel, true);
    GameObjPool::Destroyobject(p);
    auto* o = GameObjPool::GetGameObject(other, true);
    EXPECT_NE(o, p);
    EXPECT_EQ(o->name(), "AnswerImage(Clone)");
    EXPECT_FALSE(p->activeSelf());
}

}  // namespace
}  // namespace sanshi
