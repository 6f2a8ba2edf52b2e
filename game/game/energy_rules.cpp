#include "game/game/energy_rules.h"

#include <algorithm>

namespace sanshi::energy {

// The cap limits what time gives back, never what the player holds: a video's reward above the
// cap survives any restart until it is spent.
int Regain(int stored, std::int64_t elapsedSeconds) {
    if (elapsedSeconds <= 0) return stored;
    const std::int64_t regained = std::min<std::int64_t>(stored + elapsedSeconds / kRegainSeconds, kMax);
    return static_cast<int>(std::max<std::int64_t>(stored, regained));
}

bool Plausible(int stored, std::int64_t elapsedSeconds) {
    return stored >= 0 && stored <= kMaxStored && elapsedSeconds >= -kMaxStampAheadSeconds;
}

}  // namespace sanshi::energy
