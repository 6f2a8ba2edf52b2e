// Obstacle layers: boxes that take away the tops below them without being floors themselves.
#include <gtest/gtest.h>

#include "engine/nav/nav.h"

namespace {

// A surface over the "Block" layer with "Tree" as its obstacles, and 3-unit boxes to stand on it.
struct TreeWorld {
    TreeWorld() {
        eng::Layers::reset();
        eng::Layers::define(kBlock, "Block");
        eng::Layers::define(kTree, "Tree");
        surface = world.createObject("level")->addComponent<eng::NavSurface>();
        surface->layerMask = eng::Layers::mask("Block");
        surface->obstacleMask = eng::Layers::mask("Tree");
    }
    ~TreeWorld() { eng::Layers::reset(); }
    void box(eng::Vec3 c, int layer) {
        eng::GameObject* o = world.createObject("box");
        o->setLayer(layer);
        o->transform().setPosition(c);
        o->addComponent<eng::BoxCollider>()->size = {3, 3, 3};
    }
    static constexpr int kBlock = 8, kTree = 9;
    eng::World world;
    eng::NavSurface* surface = nullptr;
};

TEST(NavObstacles, AnObstacleOnATileCoversItsTopAndGivesNoTopOfItsOwn) {
    TreeWorld w;
    for (int i = 0; i < 3; ++i) w.box({3.0f * static_cast<float>(i), 0, 0}, TreeWorld::kBlock);
    w.box({3, 3, 0}, TreeWorld::kTree);   // a tree on the middle tile
    w.box({6, 3, 3}, TreeWorld::kBlock);  // a block beside the tree at the tree's height
    w.surface->Build();
    const eng::NavMesh& m = w.surface->mesh();
    EXPECT_EQ(m.polyAt({0, 1.5f, 0}, 0.01f) >= 0, true);
    EXPECT_EQ(m.polyAt({3, 1.5f, 0}, 0.01f), -1);  // under the tree
    EXPECT_EQ(m.polyAt({3, 4.5f, 0}, 0.01f), -1);  // the tree's own top
    EXPECT_GE(m.polyAt({6, 4.5f, 3}, 0.01f), 0);
    EXPECT_EQ(w.surface->obstacles().size(), 1u);
    // The two outer tiles no longer reach each other through the middle one.
    const int a = m.polyAt({0, 1.5f, 0}, 0.01f), b = m.polyAt({6, 1.5f, 0}, 0.01f);
    ASSERT_GE(b, 0);
    EXPECT_NE(m.polys()[static_cast<size_t>(a)].component, m.polys()[static_cast<size_t>(b)].component);
}

// A flattening view can put a tree in the very place of the tile it stands on; the tile is then
// solid, not floor, whether the tree's box or the tile's was collected first.
TEST(NavObstacles, AnObstacleFillingATilesOwnPlaceCoversItsTopWhicheverCameFirst) {
    for (const bool treeFirst : {false, true}) {
        SCOPED_TRACE(treeFirst ? "tree first" : "tile first");
        TreeWorld w;
        if (treeFirst) w.box({3, 50, 0}, TreeWorld::kTree);
        for (int i = 0; i < 3; ++i) w.box({3.0f * static_cast<float>(i), 50, 0}, TreeWorld::kBlock);
        if (!treeFirst) w.box({3, 50, 0}, TreeWorld::kTree);
        w.box({0, 50, 3}, TreeWorld::kBlock);
        w.surface->Build();
        const eng::NavMesh& m = w.surface->mesh();
        EXPECT_EQ(m.polyAt({3, 51.5f, 0}, 0.01f), -1);
        EXPECT_GE(m.polyAt({0, 51.5f, 0}, 0.01f), 0);
        EXPECT_GE(m.polyAt({6, 51.5f, 0}, 0.01f), 0);
        // A tile beside the tree, at its level, keeps its whole top.
        const int beside = m.polyAt({0, 51.5f, 3}, 0.01f);
        ASSERT_GE(beside, 0);
        EXPECT_TRUE(m.linked(m.polyAt({0, 51.5f, 0}, 0.01f), beside));
    }
}

}  // namespace
