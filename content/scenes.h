// The game's build list: scene builders by build index.
//   0            the start screen
//   1            level select
//   n + 1        level n (<content>/levels/NN.json)
//   last + 2     the end screen, one past the last level
#pragma once

#include <vector>

#include "engine/scene/world.h"
#include "game/game/start_options.h"

namespace sanshi {

// Every scene reads its files from options.contentDir; the start screen hands the options to
// the game manager. A damaged content folder is logged in one line and the game opens level
// select at once.
std::vector<eng::SceneBuilder> buildList(const StartOptions& options);

}  // namespace sanshi
