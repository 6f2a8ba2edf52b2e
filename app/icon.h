// The game's desktop icon, drawn by the game itself: one of its dioramas rendered large without
// the HUD, cut to a rounded square and shrunk to each size the icon theme asks for.
#pragma once

#include <string>

#include "engine/platform/sdl/sdl_platform.h"
#include "engine/render/texture.h"
#include "game/game/start_options.h"

namespace sanshi {

inline constexpr int kIconLevel = 6;  // portals, a tree, the coin and the gate: the game at a glance
inline constexpr int kIconSizes[] = {48, 64, 128, 256, 512};
inline constexpr int kWebIconSizes[] = {192, 512};  // the web app's manifest; the maskable one is the last size
inline constexpr float kMaskableSafeZone = 0.8f;    // of the side: what every mask shape keeps

// The level as it stands, drawn without the HUD and framed for a picture of that shape;
// `zoomOut` above 1 leaves more room around it.
eng::Texture captureLevelAlone(eng::World& world, eng::SdlPlatform& platform, int width, int height,
                               float zoomOut = 1);

// Writes <dir>/<n>x<n>/apps/sanshi.png for every size; 0 when all were written.
int drawIcon(const std::string& dir, const StartOptions& start, const eng::PlatformOptions& options);
// The web app's icons: <dir>/icon-192.png and icon-512.png, rounded as the desktop one, and
// <dir>/icon-maskable.png, the whole square for the phone to cut; 0 when all were written.
int drawWebIcons(const std::string& dir, const StartOptions& start, const eng::PlatformOptions& options);

}  // namespace sanshi
