#include "game/game/energy_ledger.h"

#include <algorithm>

#include "game/game/energy_rules.h"

namespace sanshi::energy {

namespace {
// Records made and not yet heard back from the store: one per save under way; more than this
// many means the store dropped some (failed writes), whose changes are still unstored.
constexpr size_t kMadeKept = 8;

// Two games' changes together could pass what one game can reach, which a later start would read
// as damage and reset: the merge keeps within what a record may hold.
int Within(int energy) {
    return std::clamp(energy, 0, kMaxStored);
}

bool Same(const save::EnergyRecord& a, const save::EnergyRecord& b) {
    const eng::DateTime &s = a.time, &t = b.time;
    return a.energy == b.energy && s.year == t.year && s.month == t.month && s.day == t.day && s.hour == t.hour &&
           s.minute == t.minute && s.second == t.second;
}
}  // namespace

void Ledger::Start(const std::optional<save::EnergyRecord>& stored, int shown) {
    base_ = stored;
    made_.clear();
    unstored_ = 0;
    shown_ = shown;
}

void Ledger::Changed(int shown) {
    unstored_ += shown - shown_;
    shown_ = shown;
}

void Ledger::Regained(int shown) {
    shown_ = shown;
}

bool Ledger::Known(const save::EnergyRecord& record) const {
    if (base_ && Same(record, *base_)) return true;
    return std::any_of(made_.begin(), made_.end(), [&](const Made& m) { return Same(record, m.record); });
}

save::EnergyRecord Ledger::Merge(const std::optional<save::EnergyRecord>& stored, const eng::DateTime& now,
                                 bool otherWrote) {
    // Nothing readable stored (a first save, a file removed or damaged): what this game holds.
    if (stored && (otherWrote || !Known(*stored))) {
        const int regained = Regain(stored->energy, eng::secondsBetween(now, stored->time));
        shown_ = Within(regained + unstored_);
    }
    const save::EnergyRecord record{now, shown_};
    if (made_.size() == kMadeKept) made_.erase(made_.begin());
    made_.push_back({record, unstored_});
    return record;
}

void Ledger::Stored(const save::EnergyRecord& record) {
    auto it = std::find_if(made_.begin(), made_.end(), [&](const Made& m) { return Same(record, m.record); });
    if (it == made_.end()) return;  // not one of this game's: nothing of its changes is in it
    unstored_ -= it->included;
    // The records made before it carried changes that this one carries too.
    const int included = it->included;
    made_.erase(made_.begin(), it + 1);
    for (Made& m : made_) m.included -= included;
    base_ = record;
}

void Ledger::Heard(const save::EnergyRecord& record, const eng::DateTime& now) {
    if (Known(record)) return;
    base_ = record;
    shown_ = Within(Regain(record.energy, eng::secondsBetween(now, record.time)) + unstored_);
}

}  // namespace sanshi::energy
