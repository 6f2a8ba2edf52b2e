// The native platform: an SDL2 window with an OpenGL ES 3 context, pointer and key input, the
// frame clock, sound through OpenAL, and PNG screenshots. frame() runs exactly one frame and
// returns, so that a browser's animation callback can drive it as well as a desktop loop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/frame_pacing.h"
#include "engine/render/texture.h"
#include "engine/scene/world.h"

union SDL_Event;

namespace eng {

class FontAtlas;
class GlRenderer;
class PointerMapper;

struct PlatformOptions {
    std::string title = "三视";
    int width = 540;  // window size in window units; portrait like a phone
    int height = 960;
    bool touch = false;  // the mouse plays a finger
    bool mute = false;
    // No frame limiter and no synchronised swap: frames as fast as the machine draws them.
    bool noLimit = false;
    // Render this many frames at a fixed 60 steps a second, write the last one as a PNG, end.
    std::string screenshotPath;
    int screenshotFrames = 0;
};

class SdlPlatform {
public:
    explicit SdlPlatform(World& world);
    ~SdlPlatform();
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Opens the window and its GL context; false, with the reason in the log, when that fails.
    bool open(const PlatformOptions& options);
    // Events, one world step, drawing, presenting. False once the game should end (window
    // closed, quit asked for, screenshot written).
    bool frame();
    // While the window has lost focus the world is not stepped.
    bool paused() const { return paused_; }
    // Whether a window system is reachable (a display, or a video driver chosen explicitly).
    static bool displayAvailable();
    // The font UI texts are drawn with (after open()); without one, texts are not drawn.
    void setFont(std::shared_ptr<FontAtlas> font);
    // The world as it stands drawn into a picture of this size (empty before open()).
    Texture capture(int width, int height);
    // Whether the requested screenshot was written (false also when none was asked for).
    bool screenshotWritten() const { return screenshotWritten_; }
    // Of the last frame's time, how long reading its pixels back and writing the PNG took.
    double screenshotSeconds() const { return screenshotSeconds_; }
    // How long each frame took so far, seconds: events, step, drawing and the swap, without
    // the pacer's sleep.
    const std::vector<double>& frameSeconds() const { return frameSeconds_; }
    // How long open() took to bring up the window, and then the GL context with its shaders.
    double windowSeconds() const { return windowSeconds_; }
    double glSeconds() const { return glSeconds_; }
    // GPU memory the game made (meshes, pictures, buffers), bytes; 0 before open().
    size_t gpuBytes() const;

private:
    void pumpEvents();
    void setPaused(bool on);
    void pointerOrKey(const SDL_Event& e);
    void syncScreenSize();
    bool writeScreenshot(const std::string& path, int width, int height);
    void reportDrivers();
    void rebuildRenderer();
    void pace();

    World& world_;
    PlatformOptions options_;
    struct Sdl;
    std::unique_ptr<Sdl> sdl_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<PointerMapper> mapper_;
    std::shared_ptr<FontAtlas> font_;
    bool running_ = false, paused_ = false, screenshotWritten_ = false, offscreen_ = false;
    int frames_ = 0;
    std::uint64_t lastCounter_ = 0;
    std::vector<double> frameSeconds_;
    double windowSeconds_ = 0, glSeconds_ = 0, screenshotSeconds_ = 0;
    std::unique_ptr<FramePacer> pacer_;
};

}  // namespace eng
