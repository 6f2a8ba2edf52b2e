// Every process-wide static of the game (the bus, the managers and their saved values, the
// current view, the chosen block, the object pool, the pending ad reward) and the engine's own
// (eng::resetProcessState). The game sets them up as it runs; a process that plays one headless
// world after another starts each from a clean slate with one call.
#pragma once

namespace sanshi {

void ResetProcessState();

}  // namespace sanshi
