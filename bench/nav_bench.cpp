// Navigation rebuild and path query, ours beside the voxel reference, over the same level-like
// geometry: a floor of cube blocks with some blocks stacked on it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "engine/nav/nav.h"
#include "engine/platform/recast/recast_reference.h"

namespace {

using eng::Vec3;

// Times building a navigation mesh and finding a path over block layouts, with the engine's own
// code and with a voxel reference. levelBlocks places the cubes, and Level turns them into a world
// whose surface is already built. The own benchmarks work through that surface and its agent,
// while the reference ones take the boxes from the same surface, so both sides measure one layout.
// The initializer of `registered` hands the four functions to the benchmark library during static
// initialization.
constexpr int kBlockLayer = 8;

// Block centres: a k-by-k floor, then the rest stacked on random inner floor cells.
std::vector<Vec3> levelBlocks(int n, Vec3& start, Vec3& end) {
    // About three quarters of the blocks go into the floor: n = 100 gives sqrt(75) = 8.66, so k =
    // 9, with 81 floor blocks and 19 stacked.
    const int k = static_cast<int>(std::ceil(std::sqrt(n * 0.75)));
    std::vector<Vec3> out;
    for (int i = 0; i < k && static_cast<int>(out.size()) < n; ++i)
        for (int j = 0; j < k && static_cast<int>(out.size()) < n; ++j) out.push_back({3.0f * i, 0, 3.0f * j});
    // The fixed seed gives the same stacks for the same n, which keeps the own and reference
    // timings comparable.
    std::mt19937 rng(7);
    std::vector<int> height(static_cast<size_t>(k * k), 1);
    while (static_cast<int>(out.size()) < n) {
        // Indices run from 1 to k - 2, so the edge cells stay bare, the start and end corners
        // among them. Stacking needs k of at least 3, or the modulus would be zero.
        const int i = 1 + static_cast<int>(rng() % static_cast<unsigned>(k - 2));
        const int j = 1 + static_cast<int>(rng() % static_cast<unsigned>(k - 2));
        int& h = height[static_cast<size_t>(i * k + j)];
        out.push_back({3.0f * i, 3.0f * h, 3.0f * j});
        ++h;
    }
    // A floor block is 3 high and centred at y = 0, so 1.5 is its top face.
    start = {0, 1.5f, 0};
    end = {3.0f * (k - 1), 1.5f, 3.0f * (k - 1)};
    return out;
}

// A world holding the level's blocks, its navigation surface and a character on the floor.
struct Level {
    eng::World world;
    eng::NavSurface* surface = nullptr;
    eng::NavAgent* agent = nullptr;
    Vec3 start, end;

    explicit Level(int n) {
        for (Vec3 c : levelBlocks(n, start, end)) {
            eng::GameObject* b = world.createObject("block");
            b->setLayer(kBlockLayer);
            b->transform().setPosition(c);
            b->addComponent<eng::BoxCollider>()->size = {3, 3, 3};
        }
        eng::GameObject* level = world.createObject("level");
        surface = level->addComponent<eng::NavSurface>();
        surface->layerMask = 1u << kBlockLayer;
        surface->Build();
        eng::GameObject* character = world.createObject("character");
        character->transform().setPosition(start);
        agent = character->addComponent<eng::NavAgent>();
    }
};

void buildOwn(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        level.surface->Build();
        benchmark::DoNotOptimize(level.surface->mesh().polys().data());
    }
    state.counters["polys"] = static_cast<double>(level.surface->mesh().polys().size());
}

void buildReference(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    eng::reference::VoxelNav ref;
    // boxes() is called inside the loop, so its cost counts towards the reference build.
    for (auto _ : state) benchmark::DoNotOptimize(ref.build(level.surface->boxes(), eng::NavConfig{}));
    state.counters["polys"] = ref.polyCount();
}

void pathOwn(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    size_t corners = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(level.agent->setDestination(level.end));
        corners = level.agent->corners().size();
    }
    // Checked once after the timing, on the last query, so that a failed or partial path is not
    // reported as a valid time.
    if (level.agent->pathStatus() != eng::NavPathStatus::Complete) state.SkipWithError("no complete path");
    state.counters["corners"] = static_cast<double>(corners);
}

void pathReference(benchmark::State& state) {
    Level level(static_cast<int>(state.range(0)));
    eng::reference::VoxelNav ref;
    // Built once before the loop, so only the queries are timed.
    ref.build(level.surface->boxes(), eng::NavConfig{});
    size_t corners = 0;
    for (auto _ : state) corners = ref.path(level.start, level.end).size();
    if (!ref.reaches(level.start, level.end)) state.SkipWithError("no complete path");
    state.counters["corners"] = static_cast<double>(corners);
}

const bool registered = [] {
    for (auto [name, fn] : {std::pair{"BM_NavBuild/own", &buildOwn}, std::pair{"BM_NavBuild/recast", &buildReference},
                            std::pair{"BM_NavPath/own", &pathOwn}, std::pair{"BM_NavPath/recast", &pathReference}}) {
        auto* b = benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMicrosecond);
        for (int blocks : {10, 25, 50, 100, 200, 400, 800, 1600}) b->Arg(blocks);
    }
    return true;
}();

}  // namespace
