// sanshi: the game in a window.
//   sanshi [--data-dir DIR] [--level N] [--touch] [--mute] [--demo]
//          [--screenshot FILE --frames N]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/build_content.h"
#include "app/demo_scene.h"
#include "content/scenes.h"
#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/platform/sdl/sdl_platform.h"
#include "game/core/message_manager.h"
#include "game/game/game_manager.h"
#include "game/ui/ui_manager.h"
#include "engine/ui/button.h"

namespace {

struct Args {
    eng::PlatformOptions platform;
    std::string dataDir;
    int level = -1;
    std::string view;  // with --level: press this view's button once the level is up
    bool demo = false;
};

int usage() {
    std::fprintf(
        stderr,
        "usage: sanshi [--data-dir DIR] [--level N [--view right|top|forward]] [--touch] [--mute] [--demo]\n"
        "              [--screenshot FILE --frames N]\n");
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
    if (!args.platform.screenshotPath.empty() && !eng::SdlPlatform::displayAvailable()) {
        // A screenshot needs no screen: draw into an offscreen GL ES surface.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    if (!eng::SdlPlatform::displayAvailable()) {
        std::fprintf(stderr, "sanshi: no display here; try --screenshot FILE --frames N to render offscreen\n");
        return 1;
    }
    // Touch play: the game manager of the start screen reads this to leave mouse play off.
    if (args.platform.touch) setenv("SANSHI_TOUCH", "1", 1);
    eng::World world;
    if (!args.dataDir.empty()) world.app().setDataPath(args.dataDir);
    sanshi::loadBuiltSounds();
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
