#include "game/ui/policy_panel.h"

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace sanshi {

void PolicyPanel::onCreate() {
    path = world().app().dataPath() + "/data";
    if (!eng::files::directoryExists(path)) eng::files::createDirectory(path);
    Refresh();
}

void PolicyPanel::Refresh() {
    if (eng::files::exists(MarkerFile())) gameObject().setActive(false);
}

void PolicyPanel::AgreeButton() {
    if (!eng::files::directoryExists(path)) eng::files::createDirectory(path);
    if (!eng::files::exists(MarkerFile()) && !eng::files::writeAllText(MarkerFile(), ""))
        eng::log::warning("Consent file \"" + MarkerFile() + "\" could not be written; the policy will show again");
    gameObject().setActive(false);
}

void PolicyPanel::DontAgreeButton() {
    world().app().quit();
}

}  // namespace sanshi
