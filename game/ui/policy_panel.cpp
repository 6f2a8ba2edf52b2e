#include "game/ui/policy_panel.h"

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"
#include "game/game/game_manager.h"

namespace sanshi {

bool ConsentKept(const std::string& path) {
    return eng::files::exists(path + "/pl.b");
}

void PolicyPanel::onCreate() {
    path = world().app().dataPath() + "/data";
    if (!eng::files::directoryExists(path)) eng::files::createDirectory(path);
    if (givenAtStart && !ConsentKept(path)) return AgreeButton();
    Refresh();
}

void PolicyPanel::Refresh() {
    if (!ConsentKept(path)) return;
    const bool wasShown = gameObject().activeSelf();
    gameObject().setActive(false);
    AskToKeep();
    if (wasShown) GameManager::ConsentAnswered();  // another game's agreement answers this one too
}

// Once the player has agreed, the platform is asked to keep the saves (each start asks again:
// a browser remembers its answer).
void PolicyPanel::AskToKeep() {
    if (eng::files::keepAsker()) eng::files::keepAsker()();
}

void PolicyPanel::AgreeButton() {
    if (!eng::files::directoryExists(path)) eng::files::createDirectory(path);
    if (!eng::files::exists(MarkerFile()) && !eng::files::writeAllText(MarkerFile(), ""))
        eng::log::warning("Consent file \"" + MarkerFile() + "\" could not be written; the policy will show again");
    gameObject().setActive(false);
    AskToKeep();
    GameManager::ConsentAnswered();
}

// A player who refuses is told what a refusal means before the game closes on them.
void PolicyPanel::DontAgreeButton() {
    eng::Text* line = notice.get();
    if (line && !warned) {
        warned = true;
        line->text = kQuitNotice;
        return;
    }
    world().app().quit();
}

}  // namespace sanshi
