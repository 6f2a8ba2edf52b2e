// The screens around the levels, as scene builders, and the HUD every level scene gets.
//   build index 0          the start screen
//   build index 1          level select
//   one past the last level the end screen
#pragma once

#include "engine/scene/world.h"

namespace sanshi::screens {

// Whether the game is played with a mouse (desktop) or by touch. A touch build or a phone
// sets SANSHI_TOUCH=1; everything else is mouse play.
bool PointerIsMouse();

// The manager learns there which levelID is the end screen (levelCount + 1).
void BuildStartScreen(eng::World& world, int levelCount);
// One button per level 1..levelCount.
void BuildLevelSelect(eng::World& world, int levelCount);
void BuildEndScreen(eng::World& world);
// The in-level HUD on its own "MainUI" canvas, the fade panel and the host of delayed actions.
void AddLevelHud(eng::World& world);

}  // namespace sanshi::screens
