// Ray casts as a projection run makes them (two per block), and the per-frame physics step with
// the level's trigger volumes, over level-sized sets of cube blocks.
#include <benchmark/benchmark.h>

#include "engine/physics/physics.h"

namespace {

using eng::Vec3;

// Builds a world of touching cubes with optional trigger boxes above some of them, then times ray
// casts or whole world steps in it. The centres are kept so that the ray benchmark can start its
// rays from each block. Triggers are placed from those centres, so asking for them needs at least
// one block.
struct Blocks {
    eng::World world;
    std::vector<Vec3> centres;

    Blocks(int n, int triggers) {
        const int k = 12;
        for (int i = 0; i < n; ++i) {
            // Fills x first, then z, then a new layer after 144 blocks: i = 199 gives column 7,
            // row 4, layer 1, centred at (21, 3, 12).
            const Vec3 c{3.0f * static_cast<float>(i % k), 3.0f * static_cast<float>(i / (k * k)),
                         3.0f * static_cast<float>((i / k) % k)};
            eng::GameObject* b = world.createObject("block");
            b->setLayer(8);
            b->transform().setPosition(c);
            b->addComponent<eng::BoxCollider>()->size = {3, 3, 3};
            centres.push_back(c);
        }
        for (int i = 0; i < triggers; ++i) {
            eng::GameObject* t = world.createObject("coin");
            t->transform().setPosition(centres[static_cast<size_t>(i * 7) % centres.size()] + Vec3{0, 3, 0});
            auto* c = t->addComponent<eng::BoxCollider>();
            c->isTrigger = true;
        }
        // The ray benchmark never steps the world, so the collider positions are synced here
        // before the first cast.
        world.system<eng::Physics>().syncTransforms();
    }
};

void projectionRays(benchmark::State& state) {
    Blocks level(static_cast<int>(state.range(0)), 0);
    const eng::Physics& physics = level.world.system<eng::Physics>();
    const std::uint32_t mask = 1u << 8;
    for (auto _ : state)
        for (const Vec3& c : level.centres) {
            benchmark::DoNotOptimize(physics.raycast(c, {1, 0, 0}, 100, mask));
            // No block is on layer 9, so this cast measures a ray that finds nothing.
            benchmark::DoNotOptimize(physics.raycast(c, {1, 0, 0}, 100, 1u << 9));
        }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(level.centres.size()) * 2);
}
BENCHMARK(projectionRays)->Name("BM_ProjectionRays")->Arg(200)->Unit(benchmark::kMicrosecond);

void physicsStep(benchmark::State& state) {
    Blocks level(static_cast<int>(state.range(0)), 20);
    for (auto _ : state) level.world.step(1.0f / 60);
}
BENCHMARK(physicsStep)->Name("BM_PhysicsFrame")->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
