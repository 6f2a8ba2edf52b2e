#include "app/icon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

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

eng::Texture captureLevelAlone(eng::World& world, eng::SdlPlatform& platform, int width, int height) {
    eng::GameObject* hud = world.findWithTag("MainUI");
    if (hud) hud->setActive(false);
    // Framed for the picture's own shape, with no HUD to leave room for.
    eng::App& app = world.app();
    const int w = app.screenWidth(), h = app.screenHeight();
    CameraFraming* framing = nullptr;
    if (eng::Camera* cam = eng::Camera::main(world)) framing = cam->gameObject().getComponent<CameraFraming>();
    app.setScreenSize(width, height);
    if (framing) framing->Apply();
    eng::Texture picture = platform.capture(width, height);
    app.setScreenSize(w, h);
    if (hud) hud->setActive(true);
    if (framing) framing->Apply();
    return picture;
}

int drawIcon(const std::string& dir, const StartOptions& start, const eng::PlatformOptions& options) {
    StartOptions icon = start;
    icon.level = kIconLevel;
    // A scratch profile: drawing the icon must not spend the player's energy.
    icon.dataDir = (std::filesystem::temp_directory_path() / "sanshi-icon").string();
    std::filesystem::remove_all(icon.dataDir);
    eng::World world;
    world.app().setDataPath(icon.dataDir);
    eng::SdlPlatform platform(world);
    if (!platform.open(options)) return 1;
    platform.setFont(loadBuiltFont(icon.contentDir));
    world.setBuildList(buildList(icon));
    world.loadSceneNow(0);
    // Stepped at a fixed step, not by the window's clock: the same icon every time.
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
    eng::Texture big = captureLevelAlone(world, platform, kRenderSize, kRenderSize);
    if (!big.valid()) return 1;
    roundCorners(big);
    for (int size : kIconSizes) {
        const std::string folder = dir + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::filesystem::create_directories(folder);
        if (!eng::writePng(folder + "/sanshi.png", eng::shrink(big, size, size))) return 1;
        std::printf("icon %dx%d: %s/sanshi.png\n", size, size, folder.c_str());
    }
    return 0;
}

}  // namespace sanshi
