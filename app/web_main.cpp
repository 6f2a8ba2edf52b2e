// The game in a browser page: the content comes preloaded at /content (the hint pictures apart:
// they are fetched when first needed), the saves live in the browser's storage at /saves (the
// same file names as natively), and the page's animation callback runs one frame at a time.
#include <emscripten.h>

#include <memory>
#include <string>

#include "app/build_content.h"
#include "content/content_folder.h"
#include "content/scenes.h"
#include "engine/app/app.h"
#include "engine/assets/late_assets.h"
#include "engine/core/log.h"
#include "engine/platform/web/web_platform.h"
#include "game/game/start_options.h"

namespace {

constexpr const char* kContent = "/content";
constexpr const char* kSaves = "/saves";

// The page's own state for the game: its touch screen, and where to report that the game
// cannot start or has ended.
// clang-format off
EM_JS(int, sanshi_page_has_touch, (), { return navigator.maxTouchPoints > 0 || "ontouchstart" in window ? 1 : 0; });
// clang-format on
// clang-format off
EM_JS(void, sanshi_page_report, (const char* what), {
    var s = UTF8ToString(what);
    if (Module.onGameEvent) Module.onGameEvent(s);
});
// clang-format on

// "?render-scale=fixed" (or window.sanshiRenderScaleFixed, which the browser tests set) keeps
// the device's pixel density whatever the frames.
// clang-format off
EM_JS(int, sanshi_page_wants_adaptive_scale, (), {
    if (window.sanshiRenderScaleFixed) return 0;
    return new URLSearchParams(location.search).get("render-scale") == "fixed" ? 0 : 1;
});
// clang-format on

struct WebGame {
    eng::World world;
    eng::WebPlatform platform{world};
    sanshi::StartOptions start;
    bool started = false;
};

WebGame& game() {
    static WebGame g;
    return g;
}

// The start screen reads the saves: it waits until the browser has handed them back.
void frame() {
    WebGame& g = game();
    if (!g.started) {
        if (!eng::web_storage::ready()) return;
        g.world.setBuildList(sanshi::buildList(g.start));
        g.world.loadSceneNow(0);
        g.started = true;
        sanshi_page_report("started");
    }
    eng::web_storage::poll();
    if (!g.platform.frame()) {
        emscripten_cancel_main_loop();
        sanshi_page_report("ended");
    } else if (g.platform.frames() == 1) {
        sanshi_page_report("first-frame");  // the start screen is drawn and takes taps
    }
}

}  // namespace

eng::World& sanshiWebWorld() {
    return game().world;
}
bool sanshiWebStarted() {
    return game().started;
}
const eng::WebPlatform& sanshiWebPlatform() {
    return game().platform;
}

// For the browser tests of the render scale: frame intervals as if played (see WebPlatform).
extern "C" EMSCRIPTEN_KEEPALIVE void sanshi_test_feed_frame_intervals(double seconds, int count) {
    game().platform.feedFrameIntervals(seconds, count);
}

int main() {
    WebGame& g = game();
    g.start.contentDir = kContent;
    g.start.dataDir = kSaves;
    g.start.touch = sanshi_page_has_touch() != 0;
    g.world.makeCurrent();
    g.world.app().setDataPath(kSaves);
    eng::web_storage::mount(kSaves);
    // The hint pictures come after the first download, each level's on its first hint.
    eng::LateAssets::setSource(eng::fetchedLateAssets(sanshi::picturesFolder(kContent)));
    // Each sound is made the first time it plays, so that the first frame comes sooner.
    sanshi::makeGameSounds(sanshi::SoundMaking::OnFirstUse);
    if (!g.platform.open({.adaptiveScale = sanshi_page_wants_adaptive_scale() != 0})) {
        sanshi_page_report("no-webgl2");
        return 1;
    }
    g.platform.setFont(sanshi::loadBuiltFont(kContent));
    emscripten_set_main_loop(frame, 0, 0);
    return 0;
}
