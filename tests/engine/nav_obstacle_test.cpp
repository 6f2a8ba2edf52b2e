// Obstacle layers: boxes that take away the tops below them without being floors themselves.
#include <gtest/gtest.h>

#include "engine/nav/nav.h"

namespace {

TEST(NavObstacles, AnObstacleOnATileCoversItsTopAndGivesNoTopOfItsOwn) {
    eng::Layers::reset();
    eng::Layers::define(8, "Block");
    eng::Layers::define(9, "Tree");
    eng::World world;
    auto* surface = world.createObject("level")->addComponent<eng::NavSurface>();
    surface->layerMask = eng::Layers::mask("Block");
    surface->obstacleMask = eng::Layers::mask("Tree");
    auto box = [&](eng::Vec3 c, int layer) {
        eng::GameObject* o = world.createObject("box");
        o->setLayer(layer);
        o->transform().setPosition(c);
        o->addComponent<eng::BoxCollider>()->size = {3, 3, 3};
    };
    for (int i = 0; i < 3; ++i) box({3.0f * static_cast<float>(i), 0, 0}, 8);
    box({3, 3, 0}, 9);  // a tree on the middle tile
    box({6, 3, 3}, 8);  // a block beside the tree at the tree's height
    surface->Build();
    const eng::NavMesh& m = surface->mesh();
    EXPECT_EQ(m.polyAt({0, 1.5f, 0}, 0.01f) >= 0, true);
    EXPECT_EQ(m.polyAt({3, 1.5f, 0}, 0.01f), -1);  // under the tree
    EXPECT_EQ(m.polyAt({3, 4.5f, 0}, 0.01f), -1);  // the tree's own top
    EXPECT_GE(m.polyAt({6, 4.5f, 3}, 0.01f), 0);
    EXPECT_EQ(surface->obstacles().size(), 1u);
    // The two outer tiles no longer reach each other through the middle one.
    const int a = m.polyAt({0, 1.5f, 0}, 0.01f), b = m.polyAt({6, 1.5f, 0}, 0.01f);
    ASSERT_GE(b, 0);
    EXPECT_NE(m.polys()[static_cast<size_t>(a)].component, m.polys()[static_cast<size_t>(b)].component);
    eng::Layers::reset();
}

// A flattening view can put a tree in the very place of the tile it stands on; the tile is then
// solid, not floor, whether the tree's box or the tile's was collected first.
TEST(NavObstacles, AnObstacleFillingATilesOwnPlaceCoversItsTopWhicheverCameFirst) {
    for (const bool treeFirst : {false, true}) {
        SCOPED_TRACE(treeFirst ? "tree first" : "tile first");
        eng::Layers::reset();
        eng::Layers::define(8, "Block");
        eng::Layers::define(9, "Tree");
        eng::World world;
        auto* surface = world.createObject("level")->addComponent<eng::NavSurface>();
        surface->layerMask = eng::Layers::mask("Block");
        surface->obstacleMask = eng::Layers::mask("Tree");
        auto box = [&](eng::Vec3 c, int layer) {
            eng::GameObject* o = world.createObject("box");
            o->setLayer(layer);
            o->transform().setPosition(c);
            o->addComponent<eng::BoxCollider>()->size = {3, 3, 3};
        };
        if (treeFirst) box({3, 50, 0}, 9);
        for (int i = 0; i < 3; ++i) box({3.0f * static_cast<float>(i), 50, 0}, 8);
        if (!treeFirst) box({3, 50, 0}, 9);
        box({0, 50, 3}, 8);
        surface->Build();
        const eng::NavMesh& m = surface->mesh();
        EXPECT_EQ(m.polyAt({3, 51.5f, 0}, 0.01f), -1);
        EXPECT_GE(m.polyAt({0, 51.5f, 0}, 0.01f), 0);
        EXPECT_GE(m.polyAt({6, 51.5f, 0}, 0.01f), 0);
        // A tile beside the tree, at its level, keeps its whole top.
        const int beside = m.polyAt({0, 51.5f, 3}, 0.01f);
        ASSERT_GE(beside, 0);
        EXPECT_TRUE(m.linked(m.polyAt({0, 51.5f, 0}, 0.01f), beside));
        eng::Layers::reset();
    }
}

}  // namespace
