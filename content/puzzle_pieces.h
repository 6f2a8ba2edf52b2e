// Scene builders of the puzzle pieces: push stones, portals, sand tiles, garages and
// mechanisms, and the pass that joins portals to their links and garages to their mechanisms
// once every piece of a level exists.
#pragma once

#include <vector>

#include "content/level_data.h"
#include "engine/scene/world.h"

namespace sanshi {

eng::GameObject* buildStone(eng::World& world, const Piece& p, eng::Transform& parent);
eng::GameObject* buildPortal(eng::World& world, const Piece& p, eng::Transform& parent);
eng::GameObject* buildSand(eng::World& world, const Piece& p, eng::Transform& parent);
eng::GameObject* buildGarage(eng::World& world, const Piece& p, eng::Transform& parent);
eng::GameObject* buildMechanism(eng::World& world, const Piece& p, eng::Transform& parent);

// A portal to the one it leads to, a garage to the mechanism it switches.
void joinPortal(eng::GameObject& portal, eng::GameObject& to);
void joinGarage(eng::GameObject& garage, eng::GameObject& mechanism);

// Joins every built piece whose kind links to another (see PieceLink) to the one it names, and
// marks the two alike. `objects[i]` is the object built for `level.pieces[i]` (null where none
// was). Links the loader has checked; one that is still missing is left empty.
void linkPuzzlePieces(const LevelData& level, const std::vector<eng::GameObject*>& objects);

// The portal's light sphere "Sphere" (again after Assets::clear()).
void registerPuzzleTemplates();

// How long the crumbling and the two mechanism animations run, in seconds.
inline constexpr float kCrumbleSeconds = 0.8f;
inline constexpr float kMechanismSeconds = 0.5f;

}  // namespace sanshi
