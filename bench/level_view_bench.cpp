// Levels of 10 to 300 pieces built from level text, and the shipped levels: a whole view change
// (the request, a second of turning, the projection and the navigation rebuild), the completion
// step alone, and one ordinary frame of play.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "content/content_folder.h"
#include "content/level_loader.h"
#include "content/level_scene.h"
#include "engine/app/app.h"
#include "engine/core/log.h"
#include "game/core/message_manager.h"
#include "game/world/camera_controller.h"
#include "game/world/level_manager.h"

namespace {

constexpr float kDt = 1.0f / 60;

// About n pieces on the level grid (cells -7..7 across, 0..7 up): a square floor of ground, more
// ground stacked on its inner cells, and on one column in ten a gate, a coin or a tree.
std::string PiecesLevel(int n) {
    std::string pieces;
    auto add = [&](const char* kind, int x, int y, int z) {
        if (!pieces.empty()) pieces += ", ";
        pieces += std::string(R"({ "kind": ")") + kind + R"(", "cell": [)" + std::to_string(x) + ", " +
                  std::to_string(y) + ", " + std::to_string(z) + "] }";
    };
    const int k = std::clamp(static_cast<int>(std::ceil(std::sqrt(n * 0.7))), 3, 15);
    const int extras = std::max(2, n / 10);  // coins and trees, on top of columns
    std::vector<int> height(static_cast<size_t>(k * k), 1);
    int placed = 0;
    for (int x = 0; x < k && placed < n - extras; ++x)
        for (int z = 0; z < k && placed < n - extras; ++z, ++placed) add("ground", x - 7, 0, z - 7);
    for (unsigned r = 7; placed < n - extras; ++placed) {
        r = r * 1103515245u + 12345u;
        const int i = 1 + static_cast<int>((r >> 8) % static_cast<unsigned>(k - 1));
        const int j = 1 + static_cast<int>((r >> 20) % static_cast<unsigned>(k - 1));
        int& h = height[static_cast<size_t>(i * k + j)];
        if (h >= 6) continue;
        add("ground", i - 7, h, j - 7);
        ++h;
    }
    for (int e = 0; e < extras && e + 1 < k * k; ++e) {
        const int c = (e * 7 + 1) % (k * k);  // never the player's corner, cell 0
        add(e == 0 ? "gate" : (e % 2 == 0 ? "coin" : "tree"), c / k - 7, height[static_cast<size_t>(c)], c % k - 7);
    }
    return R"({ "format": 1, "title": "bench", "player": [-7, 1, -7], "camera": { "pivot": [0, 1, 0], "size": 24 },
                "pieces": [ )" +
           pieces + " ] }";
}

// A level of about `pieces` pieces, or shipped level -pieces when it is negative.
struct BenchLevel {
    eng::World world;
    explicit BenchLevel(long pieces) {
        eng::log::setEcho(false);  // a refused walk on a crowded level is part of the play measured
        sanshi::MessageManager::Clear();
        world.makeCurrent();
        sanshi::LevelLoad load =
            pieces > 0 ? sanshi::parseLevel(PiecesLevel(static_cast<int>(pieces)), "bench.json")
                       : sanshi::loadLevelFile(sanshi::levelFilePath(
                             sanshi::findContentFolder("", eng::executablePath()).dir, static_cast<int>(-pieces)));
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
    BenchLevel level(state.range(0));
    for (auto _ : state) {
        sanshi::MessageManager::Run(sanshi::MsgKey::ClickRight);
        for (int i = 0; i < 62; ++i) level.world.step(kDt);
        sanshi::MessageManager::Run(sanshi::MsgKey::ClickOrig);
        for (int i = 0; i < 62; ++i) level.world.step(kDt);
    }
    state.counters["frames"] =
        benchmark::Counter(124.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
void PieceCounts(benchmark::internal::Benchmark* b) {
    for (int n : {10, 20, 40, 80, 160, 300}) b->Arg(n);
}
// Shipped level N as argument -N.
void ShippedLevels(benchmark::internal::Benchmark* b) {
    for (int level = 1; level <= 8; ++level) b->Arg(-level);
}
BENCHMARK(BM_ViewChangeAndReturn)->Apply(PieceCounts)->Unit(benchmark::kMillisecond);

// The completion step alone: projection of every piece, the rebuild, the agent back on. The
// fit over 10 to 300 pieces (the _BigO and _RMS lines) shows how it grows.
void completionStep(benchmark::State& state, std::string_view turn) {
    BenchLevel level(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        sanshi::MessageManager::Run(turn);
        for (int i = 0; i < 59; ++i) level.world.step(kDt);
        state.ResumeTiming();
        // The frames around the one-second mark, the completion among them.
        for (int i = 0; i < 3; ++i) level.world.step(kDt);
        state.PauseTiming();
        // Back to the level as built: a return needs the places the turn recorded.
        sanshi::MessageManager::Run(sanshi::MsgKey::ClickOrig);
        for (int i = 0; i < 62; ++i) level.world.step(kDt);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
// The top view: every piece casts its ray up.
void BM_ProjectionStep(benchmark::State& state) { completionStep(state, sanshi::MsgKey::ClickUp); }
BENCHMARK(BM_ProjectionStep)->Apply(PieceCounts)->Complexity()->Unit(benchmark::kMicrosecond);
// The right view: each piece's rays run sideways through its row, most of them to the level's edge.
void BM_ProjectionStepRight(benchmark::State& state) { completionStep(state, sanshi::MsgKey::ClickRight); }
BENCHMARK(BM_ProjectionStepRight)->Apply(PieceCounts)->Complexity()->Unit(benchmark::kMicrosecond);

// An ordinary frame: the pointer ray, every tile's highlight check, the coins spinning.
void BM_PlayFrame(benchmark::State& state) {
    BenchLevel level(state.range(0));
    for (auto _ : state) level.world.step(kDt);
}
BENCHMARK(BM_PlayFrame)->Apply(PieceCounts)->Apply(ShippedLevels)->Unit(benchmark::kMicrosecond);

}  // namespace
