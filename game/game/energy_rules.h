// The arithmetic of the energy budget: what a level start costs, how points come back over
// time, and the cap.
#pragma once

#include <cstdint>

namespace sanshi::energy {

inline constexpr int kMax = 5;                       // start value and cap of the regain
inline constexpr std::int64_t kRegainSeconds = 600;  // one point per full ten minutes
inline constexpr int kVideoReward = 10;
inline constexpr int kCountdownMinutes = 10;  // the display's own countdown

// Energy at start-up, `elapsedSeconds` after a record of `stored`: one point per whole period,
// then the cap. Exactly zero seconds leaves the stored value as it is (a reward above the cap
// survives an immediate restart). A clock set back before the record (negative time) regains
// nothing and loses nothing; the cap still applies.
int Regain(int stored, std::int64_t elapsedSeconds);

}  // namespace sanshi::energy
