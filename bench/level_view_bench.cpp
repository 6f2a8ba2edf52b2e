// A level of the largest playable size (6 x 6 cells, up to 3 high, about 60 pieces) built from
// level text: a whole view change (the request, a second of turning, the projection and the
// navigation rebuild) and one ordinary frame of play.
#include <benchmark/benchmark.h>

#include <string>

#include "content/level_loader.h"
#include "content/level_scene.h"
#include "game/core/message_manager.h"
#include "game/world/camera_controller.h"
#include "game/world/level_manager.h"

namespace {

constexpr float kDt = 1.0f / 60;

std::string BigLevel() {
    std::string pieces;
    auto add = [&](const char* kind, int x, int y, int z) {
        if (!pieces.empty()) pieces += ", ";
        pieces += std::string(R"({ "kind": ")") + kind + R"(", "cell": [)" + std::to_string(x) + ", " +
                  std::to_string(y) + ", " + std::to_string(z) + "] }";
    };
    for (int x = 0; x < 6; ++x)
        for (int z = 0; z < 6; ++z) add("ground", x, 0, z);
    for (int i = 0; i < 14; ++i) add("ground", 1 + i % 4, 1, 1 + i / 4);
    add("tree", 5, 1, 5);
    add("tree", 0, 1, 5);
    for (int i = 0; i < 5; ++i) add("coin", 5, 1, i);
    add("gate", 0, 1, 4);
    return R"({ "format": 1, "title": "bench", "player": [0, 1, 0], "camera": { "pivot": [2.5, 1, 2.5], "size": 14 },
                "pieces": [ )" +
           pieces + " ] }";
}

struct BenchLevel {
    eng::World world;
    BenchLevel() {
        sanshi::MessageManager::Clear();
        world.makeCurrent();
        sanshi::LevelLoad load = sanshi::parseLevel(BigLevel(), "bench.json");
        if (!load) throw std::runtime_error(load.error);
        sanshi::buildLevel(world, *load.level, {.hud = false});
        world.step(kDt);
    }
    ~BenchLevel() {
        sanshi::MessageManager::Clear();
        sanshi::LevelManager::ResetStatics();
    }
};

// Turn to the right view and back, each to completion.
void BM_ViewChangeAndReturn(benchmark::State& state) {
    BenchLevel level;
    for (auto _ : state) {
        sanshi::MessageManager::Run(sanshi::MsgKey::ClickRight);
        for (int i = 0; i < 62; ++i) level.world.step(kDt);
        sanshi::MessageManager::Run(sanshi::MsgKey::ClickOrig);
        for (int i = 0; i < 62; ++i) level.world.step(kDt);
    }
    state.counters["frames"] =
        benchmark::Counter(124.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ViewChangeAndReturn)->Unit(benchmark::kMillisecond);

// The completion step alone: projection of every piece, the rebuild, the agent back on.
void BM_ProjectionStep(benchmark::State& state) {
    BenchLevel level;
    for (auto _ : state) {
        state.PauseTiming();
        sanshi::MessageManager::Run(sanshi::MsgKey::ClickOrig);
        for (int i = 0; i < 62; ++i) level.world.step(kDt);
        sanshi::MessageManager::Run(sanshi::MsgKey::ClickUp);
        for (int i = 0; i < 59; ++i) level.world.step(kDt);
        state.ResumeTiming();
        // The frames around the one-second mark, the completion among them.
        for (int i = 0; i < 3; ++i) level.world.step(kDt);
    }
}
BENCHMARK(BM_ProjectionStep)->Unit(benchmark::kMicrosecond);

// An ordinary frame: the pointer ray, every tile's highlight check, the coins spinning.
void BM_PlayFrame(benchmark::State& state) {
    BenchLevel level;
    for (auto _ : state) level.world.step(kDt);
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
