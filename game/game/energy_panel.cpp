/*
 * Redraws the energy text from the game manager's shared count on each update and, where points
 * are given, keeps one countdown routine going below the cap. The routine waits across frames for
 * its deadline, adds a point through the manager and ends; a later update starts the next one if
 * energy is still short.
 */
#include "game/game/energy_panel.h"

#include <algorithm>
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

std::string EnergyPanel::EnergyLine(int energy) {
    const std::string n = std::to_string(energy);
    return energy > energy::kMax ? n : n + "/" + std::to_string(energy::kMax);
}

std::string EnergyPanel::NextPointLine(std::int64_t seconds) {
    // The deadline can be reached or just passed while the countdown still runs, so a negative
    // remainder shows as 0:00.
    seconds = std::max<std::int64_t>(seconds, 0);
    const std::string s = std::to_string(seconds % 60);
    // 65 seconds gives 1 and "5", padded to "1:05".
    return std::to_string(seconds / 60) + ":" + (s.size() < 2 ? "0" + s : s) + "后体力+1";
}

void EnergyPanel::onUpdate() {
    if (eng::Text* t = energyText.get()) t->text = EnergyLine(GameManager::Energy);
    if (!givesPoints) return;
    if (!timeCoroutine.running() && GameManager::Energy <= energy::kMax - 1) timeCoroutine = startRoutine(StartTime());
    if (eng::Text* t = timeText.get())
        t->text = timeCoroutine.running() ? NextPointLine(eng::secondsBetween(pointAt, world().app().now())) : "";
}

// The point is given even if energy rose meanwhile, and is not written to the energy file: the
// start-up regain recomputes from the file's time stamp.
eng::Routine EnergyPanel::StartTime() {
    pointAt = world().app().now().addMinutes(energy::kCountdownMinutes);
    for (;;) {
        if (eng::secondsBetween(world().app().now(), pointAt) > 0) {
            // Clearing the handle lets a later update start another countdown.
            timeCoroutine.reset();
            GameManager::RegainEnergy();
            co_return;
        }
        co_await eng::nextFrame();
    }
}

}  // namespace sanshi
