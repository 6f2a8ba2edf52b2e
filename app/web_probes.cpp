// Read-only questions the browser tests ask the page (Module._sanshi_probe_*): what the game
// shows and where, in the page's CSS pixels from the canvas's top left. They change nothing;
// every tap of a test goes through the browser's own touch events.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <nlohmann/json.hpp>
#include <string>

#include "content/replayer.h"
#include "engine/ads/ads.h"
#include "engine/app/app.h"
#include "engine/platform/web/web_platform.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphics.h"
#include "engine/ui/rect_transform.h"
#include "game/game/game_manager.h"
#include "game/game/save_notice.h"
#include "game/player/player_controller.h"
#include "game/ui/answer_panel.h"
#include "game/ui/infor_panel.h"
#include "game/world/level_manager.h"

eng::World& sanshiWebWorld();
bool sanshiWebStarted();
const eng::WebPlatform& sanshiWebPlatform();

namespace {

const char* answer(const nlohmann::json& j) {
    static std::string text;
    text = j.dump();
    return text.c_str();
}

// Screen pixels (bottom-left origin) to the canvas's CSS pixels (top-left origin).
nlohmann::json toCss(eng::Vec2 p) {
    eng::World& w = sanshiWebWorld();
    double cssW = 1, cssH = 1;
    emscripten_get_element_css_size(sanshiWebPlatform().canvas().c_str(), &cssW, &cssH);
    const double sx = cssW / w.app().screenWidth(), sy = cssH / w.app().screenHeight();
    return {{"x", p.x * sx}, {"y", (w.app().screenHeight() - p.y) * sy}};
}

nlohmann::json rectJson(const eng::RectTransform& r) {
    const auto s = r.screenRect();
    const nlohmann::json a = toCss(s.min), b = toCss(s.min + s.size);
    return {{"left", a["x"]}, {"right", b["x"]}, {"top", b["y"]}, {"bottom", a["y"]}};
}

}  // namespace

extern "C" {

// The game's state in one object: scene, level, progress, energy, pause, game time, frames,
// whether a save is still being copied to the browser's storage, whether a video is showing, the
// open dialog's texts.
EMSCRIPTEN_KEEPALIVE const char* sanshi_probe_state() {
    using sanshi::GameManager;
    eng::World& w = sanshiWebWorld();
    nlohmann::json j = {{"started", sanshiWebStarted()},
                        {"scene", w.activeSceneIndex()},
                        {"level", GameManager::CurLevel},
                        {"levelMax", GameManager::LevelMax},
                        {"energy", GameManager::Energy},
                        {"soundOn", GameManager::SoundOn},
                        {"paused", sanshiWebPlatform().paused()},
                        {"contextLost", sanshiWebPlatform().contextLost()},
                        {"restores", sanshiWebPlatform().restores()},
                        {"time", w.time().time},
                        {"frames", sanshiWebPlatform().frames()},
                        {"saving", eng::web_storage::flushing()},
                        {"video", w.system<eng::Ads>().service().showing()},
                        {"screen", {w.app().screenWidth(), w.app().screenHeight()}},
                        {"renderScale", sanshiWebPlatform().renderScale()}};
    sanshi::LevelManager* reg = sanshi::LevelManager::instance.get();
    j["turning"] = reg && reg->cameraMoving;
    auto* character = w.findObjectOfType<sanshi::PlayerController>();
    j["walking"] = character && (character->IsWalking() || character->IsPushing());
    nlohmann::json dialog = nlohmann::json::array();
    if (auto* panel = w.findObjectOfType<sanshi::InforPanel>())
        for (eng::Text* t : panel->gameObject().getComponentsInChildren<eng::Text>()) dialog.push_back(t->text);
    j["dialog"] = dialog;
    auto* notice = w.findObjectOfType<sanshi::SaveNotice>();
    j["notice"] = notice ? notice->Showing() : "";
    return answer(j);
}

// Where a tap on the block or stone the level file puts in cell (x, y, z) lands now.
EMSCRIPTEN_KEEPALIVE const char* sanshi_probe_cell(int x, int y, int z) {
    std::string error;
    const auto p = sanshi::cellTapPoint(sanshiWebWorld(), sanshi::Cell{x, y, z}, error);
    if (!p) return answer({{"error", error}});
    return answer(toCss(*p));
}

// The active button of that name: its centre and its rectangle.
EMSCRIPTEN_KEEPALIVE const char* sanshi_probe_button(const char* name) {
    eng::World& w = sanshiWebWorld();
    eng::Canvas::layoutAll(w);
    for (eng::Button* b : w.findObjectsOfType<eng::Button>())
        if (b->gameObject().name() == name && b->gameObject().activeInHierarchy())
            if (auto* r = b->getComponent<eng::RectTransform>()) {
                nlohmann::json j = rectJson(*r);
                j["x"] = (j["left"].get<double>() + j["right"].get<double>()) / 2;
                j["y"] = (j["top"].get<double>() + j["bottom"].get<double>()) / 2;
                j["interactable"] = b->acceptsClicks();
                return answer(j);
            }
    return answer({{"error", std::string("no active button named ") + name}});
}

// The rectangle of the active UI object of that name (a panel, a label, a scroll view).
EMSCRIPTEN_KEEPALIVE const char* sanshi_probe_rect(const char* name) {
    eng::World& w = sanshiWebWorld();
    eng::Canvas::layoutAll(w);
    for (eng::RectTransform* r : w.findObjectsOfType<eng::RectTransform>())
        if (r->gameObject().name() == name && r->gameObject().activeInHierarchy()) return answer(rectJson(*r));
    return answer({{"error", std::string("no active UI object named ") + name}});
}

// Every active button with its name and rectangle, for checks that the layout fits the screen.
EMSCRIPTEN_KEEPALIVE const char* sanshi_probe_buttons() {
    eng::World& w = sanshiWebWorld();
    eng::Canvas::layoutAll(w);
    nlohmann::json list = nlohmann::json::array();
    for (eng::Button* b : w.findObjectsOfType<eng::Button>())
        if (auto* r = b->getComponent<eng::RectTransform>(); r && b->gameObject().activeInHierarchy()) {
            nlohmann::json j = rectJson(*r);
            j["name"] = b->gameObject().name();
            list.push_back(j);
        }
    return answer(list);
}

// The hint pictures the open answer panel shows, in order: each one's asset path and size.
EMSCRIPTEN_KEEPALIVE const char* sanshi_probe_pictures() {
    nlohmann::json list = nlohmann::json::array();
    auto* panel = sanshiWebWorld().findObjectOfType<sanshi::AnswerPanel>();
    if (eng::GameObject* content = panel ? panel->content.get() : nullptr)
        for (eng::Image* img : content->getComponentsInChildren<eng::Image>())
            if (img->sprite)
                list.push_back({{"name", img->sprite->name}, {"size", {img->sprite->width, img->sprite->height}}});
    return answer(list);
}
}
