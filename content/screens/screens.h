// The screens around the levels, as scene builders, and the HUD every level scene gets.
//   build index 0          the start screen
//   build index 1          level select
//   one past the last level the end screen
#pragma once

#include <string>

#include "engine/scene/world.h"
#include "game/game/start_options.h"

namespace sanshi::screens {

// The manager learns there which levelID is the end screen (levelCount + 1), and gets the start
// options: mouse play unless started by touch, the start level, the content folder whose
// configuration sets up the advertising service.
void BuildStartScreen(eng::World& world, int levelCount, const StartOptions& options = {});
// One button per level 1..levelCount.
void BuildLevelSelect(eng::World& world, int levelCount);
void BuildEndScreen(eng::World& world);
// The in-level HUD on its own "MainUI" canvas, the fade panel and the host of delayed actions;
// the level's title (if any) is shown under its number.
void AddLevelHud(eng::World& world, const std::string& title = {});

}  // namespace sanshi::screens
