// The energy of games that share one record (tabs of the web site, desktop games on one data
// folder): each save puts the game's own spends and gains on top of what is stored, so no gain
// is lost and nothing spent comes back, whatever order the saves reach the store in.
#include "game/game/energy_ledger.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/game/energy_rules.h"

namespace {

using sanshi::energy::Ledger;
using sanshi::save::EnergyRecord;

const eng::DateTime kStart{2024, 3, 7, 9, 0, 0};

// The one record every game reads and writes, as the store keeps it.
struct Store {
    std::optional<EnergyRecord> record;
};

// One game: its ledger and the energy it shows. A save merges with the store and the store takes
// the result at once, as a write under the folder's lock does.
struct Game {
    Ledger ledger;
    int energy = 0;

    void Start(const Store& store, const eng::DateTime& now) {
        energy = store.record
                     ? sanshi::energy::Regain(store.record->energy, eng::secondsBetween(now, store.record->time))
                     : sanshi::energy::kMax;
        ledger.Start(store.record, energy);
    }
    void Change(Store& store, int by, const eng::DateTime& now) {
        energy += by;
        ledger.Changed(energy);
        store.record = ledger.Merge(store.record, now);
        ledger.Stored(*store.record);
        energy = ledger.Shown();
    }
};

// Each step: which game (0 or 1) changes its energy by how much, how many seconds after the start.
struct Step {
    int game;
    int by;
    std::int64_t at;
};

TEST(EnergyLedger, TwoGamesInterleavingSpendsAndGainsEndOnWhatBothDid) {
    struct Case {
        const char* what;
        std::optional<int> stored;  // the record both games start from, at kStart; none: a first start
        std::vector<Step> steps;
        int expected;  // what the store holds after the last step
    } cases[] = {
        {"a video's ten in one game survives a level start in the other", 2, {{0, -1, 1}, {1, +10, 2}}, 11},
        {"the same the other way round", 2, {{1, +10, 1}, {0, -1, 2}}, 11},
        {"spends of both games all count", 5, {{0, -1, 1}, {1, -1, 2}, {0, -1, 3}, {1, -1, 4}}, 1},
        {"both games on a first start", std::nullopt, {{0, -1, 1}, {1, -1, 2}, {1, +10, 3}}, 13},
        {"a reward above the cap stays while the other game spends", 12, {{1, -1, 60}, {0, -1, 120}}, 10},
        // The second game's save 25 minutes after a record of 1 regains from that record's time.
        {"time regained from the stored record", 2, {{0, -1, 0}, {1, -1, 25 * 60}}, 2},
        {"time regains up to the cap only", 0, {{0, +10, 0}, {1, -1, 3 * 3600}}, 9},
        {"the last point is spent once: the other game's start does not bring it back", 1, {{0, -1, 1}, {1, -1, 2}}, 0},
        // Each game alone stays within what a record may hold; together they would pass it, and a
        // record past it is read as damage at the next start (and reset), so the merge stops there.
        {"two games' rewards together stop at the most a record holds", 25,
         {{0, +10, 1}, {1, +10, 2}},
         sanshi::energy::kMaxStored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store store;
        if (c.stored) store.record = EnergyRecord{kStart, *c.stored};
        Game games[2];
        for (Game& g : games) g.Start(store, kStart);
        for (const Step& s : c.steps) games[s.game].Change(store, s.by, kStart.addSeconds(s.at));
        ASSERT_TRUE(store.record.has_value());
        EXPECT_EQ(store.record->energy, c.expected);
        const Step& last = c.steps.back();
        EXPECT_EQ(games[last.game].energy, c.expected) << "the game that saved last shows what it stored";
    }
}

// A game that has heard of the other's record shows it at once and keeps its own changes.
TEST(EnergyLedger, ARecordHeardFromTheOtherGameIsShownWithOwnChangesOnTop) {
    Store store{EnergyRecord{kStart, 3}};
    Game a, b;
    a.Start(store, kStart);
    b.Start(store, kStart);
    a.Change(store, +10, kStart.addSeconds(5));
    b.ledger.Heard(*store.record, kStart.addSeconds(6));
    EXPECT_EQ(b.ledger.Shown(), 13);
    b.ledger.Heard(*store.record, kStart.addSeconds(7));
    EXPECT_EQ(b.ledger.Shown(), 13) << "the same record heard twice counts once";
    a.ledger.Heard(*store.record, kStart.addSeconds(8));
    EXPECT_EQ(a.ledger.Shown(), 13) << "a game's own record heard back changes nothing";
}

// Where the store merges in a transaction of its own (the browser), a save is merged twice (with
// the tab's folder, then inside the store's transaction) and taken later; another tab's record
// can come between. The changes are counted once each.
TEST(EnergyLedger, SavesTakenLaterByTheStoreCountEachChangeOnce) {
    Ledger a;
    a.Start(EnergyRecord{kStart, 5}, 5);
    std::optional<EnergyRecord> store = EnergyRecord{kStart, 5};
    const eng::DateTime t1 = kStart.addSeconds(1), t2 = kStart.addSeconds(2), t3 = kStart.addSeconds(3);

    a.Changed(4);                                    // a level start
    const EnergyRecord folder = a.Merge(store, t1);  // the tab's own folder still holds the old record
    EXPECT_EQ(folder.energy, 4);
    a.Changed(3);  // a second level start before the store took the first
    EXPECT_EQ(a.Merge(folder, t1).energy, 3) << "the tab's folder holds its own unstored record";
    store = EnergyRecord{t2, 15};  // meanwhile another tab stored a video's ten on top of 5
    const EnergyRecord merged = a.Merge(store, t2);
    EXPECT_EQ(merged.energy, 13) << "both spends on top of the other tab's record";
    a.Stored(merged);
    EXPECT_EQ(a.Unstored(), 0);
    store = merged;
    a.Changed(12);
    EXPECT_EQ(a.Merge(store, t3).energy, 12) << "after the store took it, no change is counted again";
}

TEST(EnergyLedger, ARecordThatIsNotOneOfTheGamesOwnTakenByTheStoreChangesNothing) {
    Ledger a;
    a.Start(EnergyRecord{kStart, 5}, 5);
    a.Changed(4);
    a.Stored(EnergyRecord{kStart.addSeconds(9), 4});
    EXPECT_EQ(a.Unstored(), -1) << "the spend is still to be stored";
}

// Two records of the same energy made in the same second cannot be told apart by their text:
// where the store knows that another game wrote it, the record is merged as that game's, and
// the time since its stamp is regained as a restart would regain it.
TEST(EnergyLedger, ARecordTheStoreSaysAnotherGameWroteIsMergedEvenWhenItReadsLikeOwn) {
    struct Case {
        bool otherWrote;
        int expected;
    } cases[] = {{false, 0}, {true, 2}};
    for (const Case& c : cases) {
        Ledger a;
        a.Start(EnergyRecord{kStart, 2}, 2);
        a.Changed(1);
        const EnergyRecord own = a.Merge(EnergyRecord{kStart, 2}, kStart);
        a.Stored(own);
        a.Changed(0);  // twenty minutes later, a level start
        EXPECT_EQ(a.Merge(own, kStart.addSeconds(20 * 60), c.otherWrote).energy, c.expected) << c.otherWrote;
    }
}

}  // namespace
