// What a player feels when a level opens, drawn by the real GL renderer in an SDL window (the
// offscreen driver when no display is set): a fresh GL context each time, the start screen's
// frames (where the warm-up runs), then the level's load and the frames of its entry. The
// figure is the worst entry frame, in milliseconds; a build that leaves programs to be built
// or meshes to be uploaded at the level's first draw shows them there. With
// MESA_SHADER_CACHE_DISABLE=true and an empty XDG_CACHE_HOME it is a fresh install.
//   build/bench/sanshi_gl_bench --benchmark_filter=LevelEntry   (LP_NUM_THREADS=2 taskset -c 0,1)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/build_content.h"
#include "content/content_folder.h"
#include "content/scenes.h"
#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "game/core/message_manager.h"
#include "game/world/level_manager.h"

namespace {

constexpr int kEntryFrames = 10;  // the load frame and the nine after it, as the game's timed runs count them
constexpr int kPlayFrames = 20;   // then frames of play, for the frame time the entry is set against

struct Opening {
    double worstEntry = 0, load = 0, medianPlay = 0;  // seconds
};

// One opening of level `level` at `width` x `height`.
Opening openLevel(int level, int width, int height, const std::string& content) {
    sanshi::MessageManager::Clear();
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "sanshi-level-entry-bench";
    std::filesystem::remove_all(data);
    sanshi::StartOptions start;
    start.level = level;
    start.mute = true;
    start.contentDir = content;
    start.dataDir = data.string();
    Opening o;
    {
        eng::World world;
        world.app().setDataPath(start.dataDir);
        eng::SdlPlatform platform(world);
        eng::PlatformOptions options;
        options.width = width;
        options.height = height;
        options.mute = options.noLimit = true;
        if (!platform.open(options)) throw std::runtime_error("no window");
        platform.setFont(sanshi::loadBuiltFont(content));
        world.setBuildList(sanshi::buildList(start));
        world.loadSceneNow(0);
        size_t loadedAt = 0;
        for (int f = 0; f < 600 && platform.frame(); ++f) {
            if (!loadedAt && world.activeSceneIndex() == level + 1) loadedAt = platform.frameSeconds().size();
            if (loadedAt && platform.frameSeconds().size() >= loadedAt - 1 + kEntryFrames + kPlayFrames) break;
        }
        if (!loadedAt) throw std::runtime_error("the level did not open");
        std::vector<double> s = platform.frameSeconds();
        if (s.size() < loadedAt - 1 + kEntryFrames + kPlayFrames) throw std::runtime_error("the level ended early");
        const auto entry = s.begin() + static_cast<long>(loadedAt - 1), play = entry + kEntryFrames;
        o.load = *entry;
        o.worstEntry = *std::max_element(entry, play);
        std::nth_element(play, play + kPlayFrames / 2, s.end());
        o.medianPlay = play[kPlayFrames / 2];
    }
    sanshi::MessageManager::Clear();
    sanshi::LevelManager::ResetStatics();
    std::filesystem::remove_all(data);
    return o;
}

void BM_LevelEntry(benchmark::State& state) {
    eng::log::setEcho(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    static const std::string content = sanshi::findContentFolder("", eng::executablePath()).dir;
    static const bool sounds = (sanshi::makeGameSounds(sanshi::SoundMaking::OnFirstUse), true);
    (void)sounds;
    double worst = 0, sum = 0, loadSum = 0, playSum = 0;
    for (auto _ : state) {
        const Opening o = openLevel(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                    static_cast<int>(state.range(2)), content);
        worst = std::max(worst, o.worstEntry);
        sum += o.worstEntry;
        loadSum += o.load;
        playSum += o.medianPlay;
        state.SetIterationTime(o.worstEntry);  // the figure is the worst entry frame, not the whole opening
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["worst_entry_frame_ms"] = worst * 1000;
    state.counters["mean_worst_entry_frame_ms"] = sum / n * 1000;
    state.counters["load_frame_ms"] = loadSum / n * 1000;
    state.counters["median_play_frame_ms"] = playSum / n * 1000;
}

}  // namespace

BENCHMARK(BM_LevelEntry)
    ->ArgNames({"level", "w", "h"})
    ->Args({8, 1080, 1920})
    ->Args({24, 1080, 1920})
    ->Args({29, 1080, 1920})
    ->Args({8, 540, 960})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
