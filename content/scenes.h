// The game's build list: scene builders by build index.
//   0            the start screen
//   1            level select
//   n + 1        level n (content/levels/NN.json)
//   last + 2     the end screen, one past the last level
#pragma once

#include <vector>

#include "engine/scene/world.h"

namespace sanshi {

std::vector<eng::SceneBuilder> buildList();

}  // namespace sanshi
