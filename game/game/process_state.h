// Every process-wide static of the game (the bus, the managers and their saved values, the
// current view, the chosen block, the object pool, the pending ad reward) and the engine's own
// (eng::resetProcessState). The game sets them up as it runs; a process that plays one headless
// world after another starts each from a clean slate with one call.
#pragma once

namespace sanshi {

void ResetProcessState();

// The game's half alone: what the game's components leave behind in a process once their world
// is gone. The engine's set-up (layers, registered assets, the font's metrics, the log's echo)
// stays as the program made it, so a world made next plays as the first world of a fresh
// process with that set-up would.
void ResetGameState();

}  // namespace sanshi
