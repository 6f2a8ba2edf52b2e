// The arithmetic of the energy budget: what a level start costs, how points come back over
// time, and the cap.
#pragma once

#include <cstdint>

namespace sanshi::energy {

inline constexpr int kMax = 5;                       // start value and cap of the regain
inline constexpr std::int64_t kRegainSeconds = 600;  // one point per full ten minutes
inline constexpr int kVideoReward = 10;
inline constexpr int kCountdownMinutes = 10;  // the display's own countdown
// The most a record can hold after several rewards in a row; more, or less than none, is damage.
inline constexpr int kMaxStored = kMax + 3 * kVideoReward;
// How far a record's time stamp may lie ahead of the clock: a clock set back (a time-zone or
// summer-time change, a correction) regains nothing until it catches up; a stamp further ahead
// would stop the regain for longer than any such change and is taken as damage.
inline constexpr std::int64_t kMaxStampAheadSeconds = 24 * 3600;

// Whether a record of `stored` energy, `elapsedSeconds` before now, is one the game can have
// written.
bool Plausible(int stored, std::int64_t elapsedSeconds);

// Energy at start-up, `elapsedSeconds` after a record of `stored`: one point per whole period
// up to the cap, and never less than was stored (a reward above the cap survives every restart).
// A clock set back before the record (negative time) regains nothing and loses nothing.
int Regain(int stored, std::int64_t elapsedSeconds);

}  // namespace sanshi::energy
