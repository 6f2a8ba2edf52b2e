#include "game/ui/policy_panel.h"

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"

namespace sanshi {

void PolicyPanel::onCreate() {
    path = world().app().dataPath() + "/data";
    if (!eng::files::directoryExists(path)) eng::files::createDirectory(path);
    Refresh();
}

void PolicyPanel::Refresh() {
    if (!eng::files::exists(MarkerFile())) return;
    gameObject().setActive(false);
    AskToKeep();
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
