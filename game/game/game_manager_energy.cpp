// The energy side of the game manager: the gate in front of every level start, the energy file,
// and the regain counted at start-up from the file's time stamp.
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/game/energy_rules.h"
#include "game/game/game_manager.h"
#include "game/game/save_file.h"
#include "game/ui/ui_manager.h"

namespace sanshi {

namespace {
std::string EnergyFile(const std::string& dir) {
    return dir + "/data.er";
}
}  // namespace

eng::DateTime GameManager::Now() {
    if (GameManager* gm = instance.get()) return gm->world().app().now();
    if (eng::World* w = eng::World::current()) return w->app().now();
    return {};
}

// Levels 1 and up cost a point when energy is in use; with none left the UI offers a video and
// the load does not happen. The level-select screen is always free, and so is the end screen
// (one past the last level): it is no level to play.
bool GameManager::PassEnergyGate(int levelID) {
    if (levelID < 1 || !instance->UseEnergy || levelID == instance->endScreenLevel) return true;
    if (Energy <= 0) {
        if (auto* ui = dynamic_cast<UImanager*>(UIManagerBase::Instance.get()))
            ui->ShowAddEnergy(levelID);
        else
            eng::log::error("No energy left and no UImanager in this scene to offer a video");
        return false;
    }
    --Energy;
    RecordEnergyTime();
    return true;
}

void GameManager::StartEnergy() {
    Energy = energy::kMax;
    if (!UseEnergy) return;
    const eng::DateTime t = ReadEnergyTime();
    Energy = energy::Regain(Energy, eng::secondsBetween(Now(), t));
}

// A damaged energy file (not a record, an energy no play can reach, a time stamp far ahead of
// the clock) is reported and treated as a fresh start (full energy); it is replaced at the next
// record. So is one that cannot be read: energy comes back by itself, progress would not.
eng::DateTime GameManager::ReadEnergyTime() {
    if (!eng::files::directoryExists(path)) eng::files::createDirectory(path);
    const std::string file = EnergyFile(path);
    const save::SaveText saved = save::ReadSave(file);
    if (saved.state == save::ReadState::Missing) return Now();
    auto record = saved.state == save::ReadState::Read ? save::ParseEnergyRecord(saved.text) : std::nullopt;
    if (!record || !energy::Plausible(record->energy, eng::secondsBetween(Now(), record->time))) {
        const char* fault = saved.state == save::ReadState::Unreadable ? "\" cannot be read" : "\" is damaged";
        eng::log::warning("Energy file \"" + file + fault + "; starting with " + std::to_string(energy::kMax) +
                          " energy");
        Energy = energy::kMax;
        return Now();
    }
    Energy = record->energy;
    return record->time;
}

// Without a data path (no manager has started) there is nowhere to write; the record is skipped.
void GameManager::RecordEnergyTime() {
    if (path.empty()) return;
    if (!eng::files::directoryExists(path)) eng::files::createDirectory(path);
    const std::string file = EnergyFile(path);
    const bool saved = save::WriteText(file, save::FormatEnergyRecord({Now(), Energy}));
    if (!saved) eng::log::warning("Energy file \"" + file + "\" could not be written");
    NoteSave(kEnergySave, saved);
}

}  // namespace sanshi
