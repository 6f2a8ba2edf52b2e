// Turns a loaded level into scene objects: the registry with the navigation surface, the camera
// on its pivot, the pieces with their components, layers, colliders and trigger volumes, the
// character, and (unless left out) the HUD. Each piece kind has its own builder; kinds without
// one are reported and skipped, and more kinds are added with setPieceBuilder.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "content/level_data.h"
#include "engine/scene/world.h"

namespace sanshi {

// What a build made.
struct LevelObjects {
    eng::GameObject* registry = nullptr;  // LevelManager + NavSurface
    eng::GameObject* pivot = nullptr;
    eng::GameObject* camera = nullptr;
    eng::GameObject* player = nullptr;
    std::vector<eng::GameObject*> pieces;  // in file order; null where a kind has no builder
};

struct LevelSceneOptions {
    bool hud = true;  // the HUD, the fade panel and the delayed-action host
};

// Builds one piece under `parent` and returns its root object.
using PieceBuilder = std::function<eng::GameObject*(eng::World&, const Piece&, eng::Transform& parent)>;
void setPieceBuilder(PieceKind kind, PieceBuilder builder);

// The camera's distance from its pivot: beyond the projection planes' far side (50 + 6), so
// every flattened view lies in front of it.
inline constexpr float kCameraDistance = 100;

LevelObjects buildLevel(eng::World& world, const LevelData& level, const LevelSceneOptions& options = {});

// The scene of a level: read from its file and built; true when the level was built. A bad file
// is logged in one line and the game goes back to level select instead.
bool buildLevelScene(eng::World& world, const std::string& path);

// Placeholder looks and sounds the pieces use until the game's own are registered.
void registerLevelAssets();

}  // namespace sanshi
