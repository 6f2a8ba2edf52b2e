// The level solver on shipped levels, both ways of keeping its states: each state a forked
// process, or every state made again inside this process by playing its actions from a fresh
// start of the game. One iteration is one whole search of the level (the proof's replay
// included), on an empty data folder held in memory. Run on one core for the figures that
// compare:  taskset -c 0 build/bench/sanshi_bench --benchmark_filter=Solve
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "content/content_folder.h"
#include "content/solver.h"
#include "engine/app/app.h"
#include "engine/core/log.h"
#include "game/game/process_state.h"

namespace {

void Solve(benchmark::State& state, sanshi::StateStore store) {
    const int level = static_cast<int>(state.range(0));
    eng::log::setEcho(false);
    sanshi::StartOptions start;
    start.contentDir = sanshi::findContentFolder("", eng::executablePath()).dir;
    start.dataDir = (std::filesystem::temp_directory_path() / "sanshi-solver-bench").string();
    long states = 0, tried = 0;
    for (auto _ : state) {
        const eng::files::MemoryFolder data(start.dataDir);
        sanshi::SolveOptions options;
        options.states = store;
        const sanshi::LevelProof proof = sanshi::solveLevel(level, start, options);
        sanshi::ResetGameState();
        if (!proof.passed()) {
            state.SkipWithError(sanshi::proofLine(proof).c_str());
            break;
        }
        states = proof.states;
        tried = proof.tried;
    }
    state.counters["states"] = static_cast<double>(states);
    state.counters["actions"] = static_cast<double>(tried);
}

void SolveForked(benchmark::State& state) {
    Solve(state, sanshi::StateStore::Forked);
}
void SolveInProcess(benchmark::State& state) {
    Solve(state, sanshi::StateStore::Replayed);
}

BENCHMARK(SolveForked)->DenseRange(1, 30)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SolveInProcess)->DenseRange(1, 30)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
