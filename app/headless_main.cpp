// sanshi-headless: builds the game's scenes without a window and steps them at a fixed step.
//   sanshi-headless run [--scene N] [--frames F] [--dt S] [--data-dir DIR]
//   sanshi-headless verify [--level N] [--dt S]
//   sanshi-headless soak [--seconds S] [--seed N] [--dt S]
// The base of integration tests, level checks and soak runs. `verify` replays every shipped
// level's recorded solution through the real game and prints one line per level, then
// "N passed, N failed"; it exits non-zero on any failure.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <unistd.h>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/build_content.h"
#include "content/level_loader.h"
#include "content/replay.h"
#include "content/soak.h"
#include "content/scenes.h"
#include "engine/app/app.h"
#include "engine/core/log.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: sanshi-headless run [--scene N] [--frames F] [--dt SECONDS] [--data-dir DIR]\n"
                 "       sanshi-headless verify [--level N] [--dt SECONDS]\n"
                 "       sanshi-headless soak [--seconds S] [--seed N] [--dt SECONDS]\n");
    return 2;
}

int run(int argc, char** argv) {
    int scene = 0, frames = 600;
    float dt = 1.0f / 60.0f;
    std::string dataDir;
    for (int i = 2; i < argc; ++i) {
        std::string_view a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--scene" && (v = next())) scene = std::atoi(v);
        else if (a == "--frames" && (v = next())) frames = std::atoi(v);
        else if (a == "--dt" && (v = next())) dt = std::strtof(v, nullptr);
        else if (a == "--data-dir" && (v = next())) dataDir = v;
        else return usage();
    }
    eng::World world;
    if (!dataDir.empty()) world.app().setDataPath(dataDir);
    // The same sounds and text metrics as the window, so a headless run plays out the same.
    sanshi::loadBuiltSounds();
    sanshi::loadBuiltFont();
    world.setBuildList(sanshi::buildList());
    world.loadSceneNow(scene);
    int stepped = 0;
    for (; stepped < frames && !world.app().quitRequested(); ++stepped) world.step(dt);
    std::printf("scene %d: %d frames stepped, %.3f s of game time, %zu objects\n", world.activeSceneIndex(), stepped,
                world.time().time, world.objectCount());
    return 0;
}

// A fresh data folder for one level's run, gone again when the run is over, so every level
// starts as on a new install and nothing touches a real profile.
class ScratchData {
public:
    ScratchData(const char* what, int level)
        : dir_(std::filesystem::temp_directory_path() /
               ("sanshi-" + std::string(what) + "-" + std::to_string(::getpid()) + "-" + std::to_string(level))) {
        std::filesystem::remove_all(dir_);
    }
    ~ScratchData() { std::filesystem::remove_all(dir_); }
    ScratchData(const ScratchData&) = delete;
    ScratchData& operator=(const ScratchData&) = delete;
    std::string path() const { return dir_.string(); }

private:
    std::filesystem::path dir_;
};

// The checks print their own report; the game's log lines would drown it.
void quietGameStart() {
    eng::log::setEcho(false);
    sanshi::loadBuiltSounds();
    sanshi::loadBuiltFont();
}

int verify(int argc, char** argv) {
    int only = 0;
    float dt = sanshi::kReplayFrame;  // every frame this long: a slow phone's, up to the clock's cap
    for (int i = 2; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--level" && i + 1 < argc)
            only = std::atoi(argv[++i]);
        else if (a == "--dt" && i + 1 < argc && (dt = std::strtof(argv[++i], nullptr)) > 0)
            continue;
        else
            return usage();
    }
    quietGameStart();
    int passed = 0, failed = 0;
    for (int level = 1; std::filesystem::exists(sanshi::levelFilePath(level)); ++level) {
        if (only > 0 && level != only) continue;
        std::string error;
        std::optional<sanshi::Solution> solution = sanshi::loadSolution(sanshi::solutionFilePath(level), error);
        sanshi::ReplayResult r;
        if (solution) {
            ScratchData data("verify", level);
            r = sanshi::replayLevel(level, *solution, data.path(), dt);
        } else {
            r.message = error;
        }
        (r.won ? passed : failed)++;
        std::printf("level %2d %s: %s (%.1f s of play)\n", level, r.won ? "ok    " : "FAILED", r.message.c_str(),
                    r.seconds);
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 && passed > 0 ? 0 : 1;
}

// Random play on every level; a level fails when the game logged an error meanwhile or a check
// after a quiet spell noticed something a player would.
int soak(int argc, char** argv) {
    sanshi::SoakOptions options;
    for (int i = 2; i < argc; ++i) {
        std::string_view a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--seconds" && (v = next()))
            options.seconds = std::strtof(v, nullptr);
        else if (a == "--seed" && (v = next()))
            options.seed = static_cast<std::uint32_t>(std::strtoul(v, nullptr, 10));
        else if (a == "--dt" && (v = next()))
            options.dt = std::strtof(v, nullptr);
        else
            return usage();
    }
    if (!(options.dt > 0) || !(options.seconds >= 0)) return usage();
    quietGameStart();
    int passed = 0, failed = 0;
    const std::uint32_t seed = options.seed;
    for (int level = 1; std::filesystem::exists(sanshi::levelFilePath(level)); ++level) {
        ScratchData data("soak", level);
        options.seed = seed + static_cast<std::uint32_t>(level);
        const sanshi::SoakResult r = sanshi::soakLevel(level, options, data.path());
        (r.passed() ? passed : failed)++;
        std::printf("level %2d %s: %d taps (%d on view buttons) in %.0f s of play, %d scene loads, %d view changes,"
                    " %d quiet spells checked, %zu errors (%d expected during level loads), %zu findings\n",
                    level, r.passed() ? "ok    " : "FAILED", r.taps, r.viewPresses, r.seconds, r.sceneLoads,
                    r.viewChanges, r.quietSpells, r.errors.size(), r.loadWindowErrors, r.findings.size());
        for (size_t i = 0; i < r.errors.size() && i < 5; ++i) std::printf("    error: %s\n", r.errors[i].c_str());
        for (size_t i = 0; i < r.findings.size() && i < 5; ++i)
            std::printf("    finding: %s\n", r.findings[i].c_str());
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 && passed > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string_view cmd = argv[1];
    if (cmd == "run") return run(argc, argv);
    if (cmd == "verify") return verify(argc, argv);
    if (cmd == "soak") return soak(argc, argv);
    return usage();
}
