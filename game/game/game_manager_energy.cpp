// The energy side of the game manager: the gate in front of every level start, the energy file,
// and the regain counted at start-up from the file's time stamp.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/game/energy_rules.h"
#include "game/game/game_manager.h"
#include "game/game/save_file.h"
#include "game/ui/ui_manager.h"

namespace sanshi {

namespace {
// What the file holds now, for the merge: a damaged record counts as none.
std::optional<save::EnergyRecord> StoredEnergy(const std::optional<std::string>& bytes, const eng::DateTime& now) {
    if (!bytes || bytes->size() > save::kMaxSaveBytes) return std::nullopt;
    auto record = save::ParseEnergyRecord(save::StripBom(*bytes));
    if (!record || !energy::Plausible(record->energy, eng::secondsBetween(now, record->time))) return std::nullopt;
    return record;
}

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
    TakeStoredEnergy();  // another game on the folder may have spent the last point meanwhile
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

// The first manager reads the record; a later one (a duplicate giving way) only takes in what
// is stored, so that changes of this game on their way to the store are not forgotten.
// A damaged record is named once and written again at once with what the game holds, so
// that the next start reads it.
void GameManager::StartEnergy() {
    if (instance && instance.get() != this) {
        if (UseEnergy) TakeStoredEnergy();
        return;
    }
    Energy = energy::kMax;
    if (!UseEnergy) return;
    bool damaged = false;
    const std::optional<save::EnergyRecord> record = ReadEnergyRecord(&damaged);
    if (record) Energy = energy::Regain(record->energy, eng::secondsBetween(Now(), record->time));
    ledger.Start(record, Energy);
    if (damaged) RecordEnergyTime();
}

eng::DateTime GameManager::ReadEnergyTime() {
    const std::optional<save::EnergyRecord> record = ReadEnergyRecord();
    Energy = record ? record->energy : energy::kMax;
    return record ? record->time : Now();
}

// A damaged energy file (not a record, an energy no play can reach, a time stamp far ahead of
// the clock, or a stored record the platform could not load) is reported and treated as a
// fresh start (full energy). So is one that cannot be read, which is left as it is: energy
// comes back by itself, progress would not.
std::optional<save::EnergyRecord> GameManager::ReadEnergyRecord(bool* damaged) {
    if (!eng::files::directoryExists(path)) eng::files::createDirectory(path);
    const std::string file = EnergyFile(path);
    const save::SaveText saved = save::ReadSave(file);
    const auto& unloaded = eng::files::unloadedFiles();
    const bool notLoaded = std::find(unloaded.begin(), unloaded.end(), file) != unloaded.end();
    if (saved.state == save::ReadState::Missing && !notLoaded) return std::nullopt;
    auto record = saved.state == save::ReadState::Read ? save::ParseEnergyRecord(saved.text) : std::nullopt;
    if (record && energy::Plausible(record->energy, eng::secondsBetween(Now(), record->time))) return record;
    const bool unreadable = saved.state == save::ReadState::Unreadable;
    if (damaged) *damaged = !unreadable;
    eng::log::warning("Energy file \"" + file + (unreadable ? "\" cannot be read" : "\" is damaged") +
                      "; starting with " + std::to_string(energy::kMax) + " energy");
    return std::nullopt;
}

void GameManager::TakeStoredEnergy() {
    if (path.empty()) return;
    const std::string file = EnergyFile(path);
    if (eng::files::kind(file) != eng::files::PathKind::File) return;
    const eng::DateTime now = Now();
    const auto record = StoredEnergy(eng::files::readAtMost(file, save::kMaxSaveBytes + 1), now);
    if (!record) return;
    ledger.Changed(Energy);  // what was added or taken here since the ledger last looked
    ledger.Heard(*record, now);
    Energy = ledger.Shown();
}

void GameManager::RegainEnergy() {
    ledger.Changed(Energy);
    ++Energy;
    ledger.Regained(Energy);
}

// Without a data path (no manager has started) there is nowhere to write; the record is skipped.
void GameManager::RecordEnergyTime() {
    if (path.empty()) return;
    if (!eng::files::directoryExists(path)) eng::files::createDirectory(path);
    const std::string file = EnergyFile(path);
    ledger.Changed(Energy);
    eng::files::Merge merge;
    merge.with = [](const std::optional<std::string>& stored, bool otherWrote) {
        const eng::DateTime now = Now();
        ledger.Changed(Energy);  // the store may ask later, after more changes here
        const save::EnergyRecord record = ledger.Merge(StoredEnergy(stored, now), now, otherWrote);
        Energy = ledger.Shown();
        return std::string(save::kBom) + save::FormatEnergyRecord(record);
    };
    merge.stored = [](const std::string& bytes) {
        if (auto record = save::ParseEnergyRecord(save::StripBom(bytes))) ledger.Stored(*record);
    };
    const bool saved = eng::files::writeMerged(file, merge);
    if (!saved) eng::log::warning("Energy file \"" + file + "\" could not be written");
    NoteSave(kEnergySave, saved);
}

}  // namespace sanshi
