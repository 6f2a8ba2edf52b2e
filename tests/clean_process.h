// For fixtures that make more than one world in a test (a restart "as in a fresh process"): the
// process state is reset when the fixture is made and again once its world is gone. Declare it
// before the world so that it outlives it.
#pragma once

#include "game/game/process_state.h"

namespace testsupport {

struct CleanProcess {
    CleanProcess() { sanshi::ResetProcessState(); }
    ~CleanProcess() { sanshi::ResetProcessState(); }
    CleanProcess(const CleanProcess&) = delete;
    CleanProcess& operator=(const CleanProcess&) = delete;
};

}  // namespace testsupport
