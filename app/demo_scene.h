// A small diorama of every piece, for looking at the renderer (`sanshi --demo`).
#pragma once

#include "engine/scene/world.h"

namespace sanshi {

void buildDemoScene(eng::World& world);

}  // namespace sanshi
