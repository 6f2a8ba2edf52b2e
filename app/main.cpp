// sanshi: the game in a window.
//   sanshi [--data-dir DIR] [--level N] [--touch] [--mute] [--demo]
//          [--screenshot FILE --frames N]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/build_content.h"
#include "app/demo_scene.h"
#include "content/level_loader.h"
#include "content/replay.h"
#include "content/scenes.h"
#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "engine/render/image_io.h"
#include "engine/ui/button.h"
#include "game/core/message_manager.h"
#include "game/game/game_manager.h"
#include "game/ui/ui_manager.h"

namespace {

struct Args {
    eng::PlatformOptions platform;
    std::string dataDir;
    int level = -1;
    std::string view;  // with --level: press this view's button once the level is up
    std::string picturesDir;  // --solution-pictures: draw each level's solution pictures there
    bool demo = false;
};

int usage() {
    std::fprintf(
        stderr,
        "usage: sanshi [--data-dir DIR] [--level N [--view right|top|forward]] [--touch] [--mute] [--demo]\n"
        "              [--screenshot FILE --frames N] [--solution-pictures DIR]\n");
    return 2;
}

bool parse(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        std::string_view s = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (s == "--touch")
            a.platform.touch = true;
        else if (s == "--mute")
            a.platform.mute = true;
        else if (s == "--demo")
            a.demo = true;
        else if (s == "--data-dir" && (v = value()))
            a.dataDir = v;
        else if (s == "--level" && (v = value()))
            a.level = std::atoi(v);
        else if (s == "--view" && (v = value()) && (std::string_view(v) == "right" || std::string_view(v) == "top" ||
                                                    std::string_view(v) == "forward"))
            a.view = v;
        else if (s == "--solution-pictures" && (v = value()))
            a.picturesDir = v;
        else if (s == "--screenshot" && (v = value()))
            a.platform.screenshotPath = v;
        else if (s == "--frames" && (v = value()))
            a.platform.screenshotFrames = std::atoi(v);
        else
            return false;
    }
    if (!a.platform.screenshotPath.empty() && a.platform.screenshotFrames <= 0) a.platform.screenshotFrames = 1;
    return true;
}

// The hint pictures of every level: its recorded solution replayed in a window, drawn after
// each turn to an axis view (the picture to walk in) and at the end, as "Level n/k.png".
int drawSolutionPictures(const std::string& dir, const eng::PlatformOptions& options) {
    int drawn = 0;
    for (int level = 1; std::filesystem::exists(sanshi::levelFilePath(level)); ++level) {
        std::string error;
        auto solution = sanshi::loadSolution(sanshi::solutionFilePath(level), error);
        if (!solution) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        eng::World world;
        eng::SdlPlatform platform(world);
        if (!platform.open(options)) return 1;
        platform.setFont(sanshi::loadBuiltFont());
        const std::string folder = dir + "/Level " + std::to_string(level);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        int k = 0;
        auto draw = [&] {
            if (k >= 4) return;
            // The level alone: the HUD would only show buttons the player already sees.
            eng::GameObject* hud = world.findWithTag("MainUI");
            if (hud) hud->setActive(false);
            eng::Texture picture = platform.capture(360, 640);
            if (hud) hud->setActive(true);
            if (eng::writePng(folder + "/" + std::to_string(++k) + ".png", picture)) ++drawn;
        };
        auto dataDir = std::filesystem::temp_directory_path() / ("sanshi-pictures-" + std::to_string(level));
        auto r = sanshi::replayLevel(world, level, *solution, dataDir.string(),
                                     [&](const sanshi::SolutionStep& step, size_t i) {
                                         const bool axisView = step.kind == sanshi::SolutionStep::Kind::View &&
                                                               step.view != sanshi::CameraLook::Orig;
                                         if (axisView || i + 1 == solution->steps.size()) draw();
                                     });
        std::filesystem::remove_all(dataDir);
        std::printf("level %d: %s, %d pictures\n", level, r.message.c_str(), k);
        if (!r.won) return 1;
    }
    return drawn > 0 ? 0 : 1;
}

// Presses the HUD's button of a view, as a player's tap on it would.
void pressViewButton(eng::World& world, const std::string& view) {
    auto* hud = world.findObjectOfType<sanshi::UImanager>();
    if (!hud) return;
    eng::Ref<eng::Button>& b = view == "right" ? hud->button_right : view == "top" ? hud->button_top : hud->button_forward;
    if (b && b->acceptsClicks()) b->onClick.invoke();
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (!parse(argc, argv, args)) return usage();
    if ((!args.platform.screenshotPath.empty() || !args.picturesDir.empty()) && !eng::SdlPlatform::displayAvailable()) {
        // A screenshot needs no screen: draw into an offscreen GL ES surface.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    if (!eng::SdlPlatform::displayAvailable()) {
        std::fprintf(stderr, "sanshi: no display here; try --screenshot FILE --frames N to render offscreen\n");
        return 1;
    }
    // Touch play: the game manager of the start screen reads this to leave mouse play off.
    if (args.platform.touch) setenv("SANSHI_TOUCH", "1", 1);
    sanshi::loadBuiltSounds();
    if (!args.picturesDir.empty()) {
        args.platform.mute = true;
        return drawSolutionPictures(args.picturesDir, args.platform);
    }
    eng::World world;
    if (!args.dataDir.empty()) world.app().setDataPath(args.dataDir);
    eng::SdlPlatform platform(world);
    if (!platform.open(args.platform)) return 1;
    platform.setFont(sanshi::loadBuiltFont());
    if (args.demo) {
        world.setBuildList({sanshi::buildDemoScene});
        world.loadSceneNow(0);
    } else {
        world.setBuildList(sanshi::buildList());
        world.loadSceneNow(0);
        // Level n is build index n + 1; the first scene still ran, so its persistent manager exists.
        // As a level load does, drop the first scene's bus bindings before it goes.
        if (args.level >= 0) {
            sanshi::MessageManager::Clear();
            sanshi::GameManager::CurLevel = args.level;
            world.loadSceneNow(args.level + 1);
        }
    }
    for (int frame = 0; platform.frame(); ++frame)
        if (frame == 10 && args.level >= 0 && !args.view.empty()) pressViewButton(world, args.view);
    if (!args.platform.screenshotPath.empty() && !platform.screenshotWritten()) return 1;
    return 0;
}
