#include "game/game/energy_panel.h"

#include <string>

#include "engine/scene/world.h"
#include "engine/ui/ui.h"
#include "game/game/energy_rules.h"
#include "game/game/game_manager.h"

namespace sanshi {

void EnergyPanel::onStart() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->UseEnergy) gameObject().setActive(false);
}

void EnergyPanel::onUpdate() {
    if (eng::Text* t = energyText.get()) t->text = std::to_string(GameManager::Energy) + "/5";
    if (!timeCoroutine.running() && GameManager::Energy <= energy::kMax - 1) timeCoroutine = startRoutine(StartTime());
}

// The point is given even if energy rose meanwhile, and is not written to the energy file: the
// start-up regain recomputes from the file's time stamp.
eng::Routine EnergyPanel::StartTime() {
    const eng::DateTime target = world().app().now().addMinutes(energy::kCountdownMinutes);
    for (;;) {
        if (eng::secondsBetween(world().app().now(), target) > 0) {
            timeCoroutine.reset();
            GameManager::RegainEnergy();
            co_return;
        }
        co_await eng::nextFrame();
    }
}

}  // namespace sanshi
