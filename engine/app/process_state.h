// The engine's process-wide state in one place: the layer names, the asset registry, the
// installed font metrics, the debug lines and the current world. Headless runs that make one
// world after another in one process (the test binary, the level checks) start each from here.
#pragma once

namespace eng {

// Back to the state of a fresh process: default layers, no assets or picture folders, the
// fixed font metrics, no debug lines, no current world and log lines echoed again.
void resetProcessState();

}  // namespace eng
