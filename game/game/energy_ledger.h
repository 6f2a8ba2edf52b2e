// The energy of one game kept in step with a record that other games change too (another tab of
// the web site, another desktop game on the same data folder). Each game knows the last record
// it read or heard of (the base), what it changed itself since that reached the store (gains
// minus spends), and the records it made itself; a save puts its own changes on top of whatever
// the store holds at that moment. So a video's reward in one game survives a point spent in the
// other, and a point spent never comes back.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/app/app.h"
#include "game/game/save_file.h"

namespace sanshi::energy {

class Ledger {
public:
    // A game's start: `stored` is the record read (nullopt: none, or damaged), `shown` the energy
    // the game starts with.
    void Start(const std::optional<save::EnergyRecord>& stored, int shown);
    // The energy the game shows, after a spend or a gain of its own (the difference to the
    // energy the ledger last knew is this game's change).
    void Changed(int shown);
    // A point the display's countdown gave back: time, not a change of this game's.
    void Regained(int shown);

    // The record to store now, made from what the store holds at this moment: the energy shown
    // when the store holds the base or a record of this game's (no one else wrote since), else
    // that record, regained to `now` by the start-up rule, plus this game's changes not yet
    // stored (never below none). The energy shown becomes the record's.
    // `otherWrote`: the store knows another game wrote the record, whatever its bytes.
    save::EnergyRecord Merge(const std::optional<save::EnergyRecord>& stored, const eng::DateTime& now,
                             bool otherWrote = false);
    // The store took `record` (one that Merge made): the changes it carries are stored.
    void Stored(const save::EnergyRecord& record);
    // Another game stored `record`: it becomes the base, and the energy shown is it, regained to
    // `now`, plus this game's changes not yet stored. A record of this game's, or the base
    // itself, changes nothing.
    void Heard(const save::EnergyRecord& record, const eng::DateTime& now);

    int Shown() const { return shown_; }
    int Unstored() const { return unstored_; }

private:
    // A record this game merged, and how many of its own unstored changes went into it.
    struct Made {
        save::EnergyRecord record;
        int included = 0;
    };
    bool Known(const save::EnergyRecord& record) const;

    std::optional<save::EnergyRecord> base_;
    std::vector<Made> made_;  // oldest first, a few at most
    int unstored_ = 0;
    int shown_ = 0;
};

}  // namespace sanshi::energy
