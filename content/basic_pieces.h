// Scene builders of the level's plain pieces: ground blocks, trees, coins and the gate.
#pragma once

#include "content/level_data.h"
#include "engine/scene/world.h"

namespace sanshi {

eng::GameObject* buildGround(eng::World& world, const Piece& p, eng::Transform& parent);
eng::GameObject* buildTree(eng::World& world, const Piece& p, eng::Transform& parent);
// Coins and the gate stand in the cell above a block, centred at the character's chest height.
eng::GameObject* buildCoin(eng::World& world, const Piece& p, eng::Transform& parent);
eng::GameObject* buildGate(eng::World& world, const Piece& p, eng::Transform& parent);

}  // namespace sanshi
