// sanshi-headless: builds the game's scenes without a window and steps them at a fixed step.
//   sanshi-headless run [--scene N] [--frames F] [--dt S] [--data-dir DIR]
// The base of integration tests, level checks and soak runs.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/build_content.h"
#include "content/scenes.h"
#include "engine/app/app.h"
#include "engine/core/log.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: sanshi-headless run [--scene N] [--frames F] [--dt SECONDS] [--data-dir DIR]\n");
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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    std::string_view cmd = argv[1];
    if (cmd == "run") return run(argc, argv);
    return usage();
}
