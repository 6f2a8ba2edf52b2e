#include "app/icon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>

#include "app/build_content.h"
#include "content/scenes.h"
#include "engine/app/app.h"
#include "engine/render/camera.h"
#include "engine/render/image_io.h"
#include "game/world/camera_framing.h"

namespace sanshi {

namespace {

constexpr int kRenderSize = 1024;       // drawn once this large, then shrunk: smooth edges
constexpr float kCornerRadius = 0.18f;  // of the side
constexpr int kSettleFrames = 60;       // the level's fade-in is over by then

// Rounds the corners off: pixels outside the rounded square become transparent, with a
// one-pixel soft edge that the shrinking turns into a smooth outline.
void roundCorners(eng::Texture& t) {
    const float r = kCornerRadius * static_cast<float>(t.width);
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            const float cx = std::clamp(px, r, static_cast<float>(t.width) - r);
            const float cy = std::clamp(py, r, static_cast<float>(t.height) - r);
            const float outside = std::hypot(px - cx, py - cy) - r;
            const float cover = std::clamp(0.5f - outside, 0.0f, 1.0f);
            std::uint8_t& a = t.pixels[(static_cast<size_t>(y) * t.width + x) * 4 + 3];
            a = static_cast<std::uint8_t>(std::lround(a * cover));
        }
}

}  // namespace

eng::Texture captureLevelAlone(eng::World& world, eng::SdlPlatform& platform, int width, int height, float zoomOut) {
    eng::GameObject* hud = world.findWithTag("MainUI");
    if (hud) hud->setActive(false);
    // Framed for the picture's own shape, with no HUD to leave room for.
    eng::App& app = world.app();
    const int w = app.screenWidth(), h = app.screenHeight();
    eng::Camera* cam = eng::Camera::main(world);
    CameraFraming* framing = cam ? cam->gameObject().getComponent<CameraFraming>() : nullptr;
    app.setScreenSize(width, height);
    if (framing) framing->Apply();
    if (cam) cam->orthographicSize *= zoomOut;
    eng::Texture picture = platform.capture(width, height);
    app.setScreenSize(w, h);
    if (hud) hud->setActive(true);
    if (framing) framing->Apply();
    return picture;
}

namespace {

// The icon's level, opened in a scratch profile (drawing must not spend the player's energy) and
// stepped at a fixed step, not by the window's clock: the same icon every time. `draw` gets the
// settled world; the answer is its result, or 1 when the level did not open.
int withIconLevel(const StartOptions& start, const eng::PlatformOptions& options,
                  const std::function<int(eng::World&, eng::SdlPlatform&)>& draw) {
    StartOptions icon = start;
    icon.level = kIconLevel;
    icon.consentGiven = true;  // a scratch profile, never a player's answer
    icon.dataDir = (std::filesystem::temp_directory_path() / "sanshi-icon").string();
    std::filesystem::remove_all(icon.dataDir);
    eng::World world;
    world.app().setDataPath(icon.dataDir);
    eng::SdlPlatform platform(world);
    if (!platform.open(options)) return 1;
    platform.setFont(loadBuiltFont(icon.contentDir));
    world.setBuildList(buildList(icon));
    world.loadSceneNow(0);
    int settled = 0;
    for (int i = 0; i < 1200 && settled < kSettleFrames; ++i) {
        world.step(1.0f / 60.0f);
        settled += world.activeSceneIndex() == kIconLevel + 1;
    }
    std::filesystem::remove_all(icon.dataDir);
    if (settled < kSettleFrames) {
        std::fprintf(stderr, "sanshi: level %d did not open for the icon\n", kIconLevel);
        return 1;
    }
    return draw(world, platform);
}

// The level drawn large and square, `zoomOut` times farther than its framing.
eng::Texture captureSquare(eng::World& world, eng::SdlPlatform& platform, float zoomOut = 1) {
    return captureLevelAlone(world, platform, kRenderSize, kRenderSize, zoomOut);
}

bool writeIcon(const eng::Texture& big, int size, const std::string& file) {
    if (!eng::writePng(file, eng::shrink(big, size, size))) return false;
    std::printf("icon %dx%d: %s\n", size, size, file.c_str());
    return true;
}

}  // namespace

int drawIcon(const std::string& dir, const StartOptions& start, const eng::PlatformOptions& options) {
    return withIconLevel(start, options, [&](eng::World& world, eng::SdlPlatform& platform) {
        eng::Texture big = captureSquare(world, platform);
        if (!big.valid()) return 1;
        roundCorners(big);
        for (int size : kIconSizes) {
            const std::string folder = dir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
            std::filesystem::create_directories(folder);
            if (!writeIcon(big, size, folder + "/sanshi.png")) return 1;
        }
        return 0;
    });
}

int drawWebIcons(const std::string& dir, const StartOptions& start, const eng::PlatformOptions& options) {
    return withIconLevel(start, options, [&](eng::World& world, eng::SdlPlatform& platform) {
        eng::Texture rounded = captureSquare(world, platform);
        // A maskable icon is cut by the phone to its own shape: the whole square is sky, and the
        // level keeps inside the circle every shape leaves (four fifths of the side).
        eng::Texture maskable = captureSquare(world, platform, 1 / kMaskableSafeZone);
        if (!rounded.valid() || !maskable.valid()) return 1;
        roundCorners(rounded);
        std::filesystem::create_directories(dir);
        for (int size : kWebIconSizes)
            if (!writeIcon(rounded, size, dir + "/icon-" + std::to_string(size) + ".png")) return 1;
        return writeIcon(maskable, kWebIconSizes[std::size(kWebIconSizes) - 1], dir + "/icon-maskable.png") ? 0 : 1;
    });
}

}  // namespace sanshi
