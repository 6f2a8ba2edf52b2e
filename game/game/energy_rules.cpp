/*
 * Derives the present energy from a stored count and its age, and judges whether such a pair is
 * believable.
 */
#include "game/game/energy_rules.h"

#include <algorithm>

namespace sanshi::energy {

int Regain(int stored, std::int64_t elapsedSeconds) {
    if (elapsedSeconds == 0) return stored;
    // Summed in 64 bits so a long absence cannot overflow before the cap; 2 stored and 1500
    // seconds give 2 + 2 = 4.
    std::int64_t e = stored;
    if (elapsedSeconds > 0) e += elapsedSeconds / kRegainSeconds;
    return static_cast<int>(std::min<std::int64_t>(e, kMax));
}

bool Plausible(int stored, std::int64_t elapsedSeconds) {
    return stored >= 0 && stored <= kMaxStored && elapsedSeconds >= -kMaxStampAheadSeconds;
}

}  // namespace sanshi::energy
