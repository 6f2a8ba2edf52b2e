#include "engine/platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/app/app.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/input/pointer_mapper.h"
#include "engine/platform/al/openal_backend.h"
#include "engine/platform/gl/gl_renderer.h"

namespace eng {

struct SdlPlatform::Sdl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ~Sdl() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

namespace {
constexpr int kDefaultFrameRate = 60;  // when the game names none

// The user's cache folder (XDG): what is kept there may go at any time and is made again.
std::string programFolder() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::string(xdg) + "/sanshi/programs";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/sanshi/programs";
    return {};
}

double seconds(std::uint64_t counter) {
    return static_cast<double>(counter) / static_cast<double>(SDL_GetPerformanceFrequency());
}
}  // namespace

SdlPlatform::SdlPlatform(World& world) : world_(world) {}

SdlPlatform::~SdlPlatform() {
    // GL objects go while their context is still current; sound before the world's sources.
    renderer_.reset();
    world_.system<AudioSystem>().setBackend(nullptr);
    sdl_.reset();
}

bool SdlPlatform::displayAvailable() {
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* s = std::getenv(v); s && *s) return true;
    return false;
}

bool SdlPlatform::open(const PlatformOptions& options) {
    options_ = options;
    // The software GL driver (llvmpipe) starts a drawing thread and an idle compute thread for
    // every processor, each with a stack of its own. Four drawing threads keep a 1080 x 1920
    // frame near 7 ms on any machine; a setting of the player's own stays.
    setenv("LP_NUM_THREADS", "4", 0);
    // Finger events drive the pointer themselves; SDL must not turn them into mouse events too.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    const std::uint64_t opening = SDL_GetPerformanceCounter();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log::error(std::string("No window could be opened: ") + SDL_GetError());
        return false;
    }
    sdl_ = std::make_unique<Sdl>();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    sdl_->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, flags);
    if (!sdl_->window) {
        log::error(std::string("No window could be opened: ") + SDL_GetError());
        return false;
    }
    windowSeconds_ = seconds(SDL_GetPerformanceCounter() - opening);
    sdl_->context = SDL_GL_CreateContext(sdl_->window);
    if (!sdl_->context) {
        log::error(std::string("No OpenGL ES 3 context: ") + SDL_GetError());
        return false;
    }
    SDL_GL_SetSwapInterval(options.screenshotPath.empty() && !options.noLimit ? 1 : 0);
    renderer_ = std::make_unique<GlRenderer>(programFolder());
    if (!renderer_->ready()) return false;
    reportDrivers();
    glSeconds_ = seconds(SDL_GetPerformanceCounter() - opening) - windowSeconds_;
    mapper_ = std::make_unique<PointerMapper>(world_.system<Input>());
    mapper_->mouseAsTouch = options.touch;
    auto& audio = world_.system<AudioSystem>();
    audio.setBackend(options.mute ? nullptr : makeOpenAlBackend());
    audio.setMuted(options.mute);
    syncScreenSize();
    lastCounter_ = SDL_GetPerformanceCounter();
    running_ = true;
    return true;
}

// One line on what draws the game: SDL quietly takes its offscreen driver when DISPLAY names no
// server that answers, and a software GL driver explains a slow frame.
void SdlPlatform::reportDrivers() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "none";
    offscreen_ = name == "offscreen";
    log::info("Shader programs: " + renderer_->programsOrigin());
    std::string line = "Video driver: " + name + ", " + renderer_->describe();
    const char* display = std::getenv("DISPLAY");
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (name == "offscreen" && display && *display && !(asked && name == asked)) {
        log::warning(line + "; the display \"" + display + "\" could not be opened, so nothing is shown");
        return;
    }
    log::info(line);
}

void SdlPlatform::setFont(std::shared_ptr<FontAtlas> font) {
    font_ = font;
    if (renderer_) renderer_->setFont(std::move(font));
}

// The GPU's objects are gone (a device reset, the window moved to another GPU, as SDL reports
// it): a new renderer makes them all again from what the game holds, as the web build does
// when its context comes back.
void SdlPlatform::rebuildRenderer() {
    SDL_GL_MakeCurrent(sdl_->window, sdl_->context);
    renderer_.reset();
    renderer_ = std::make_unique<GlRenderer>(programFolder());
    if (!renderer_->ready()) {
        log::error("The GL device was reset and the shaders did not build again; the game ends");
        running_ = false;
        return;
    }
    renderer_->setFont(font_);
    log::info("The GL device was reset; every GL object is made again");
}

void SdlPlatform::syncScreenSize() {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(sdl_->window, &ww, &wh);
    SDL_GL_GetDrawableSize(sdl_->window, &pw, &ph);
    world_.app().setScreenSize(pw, ph);
    mapper_->setScreen({static_cast<float>(ww), static_cast<float>(wh)},
                       {static_cast<float>(pw), static_cast<float>(ph)});
}

void SdlPlatform::setPaused(bool on) {
    if (on == paused_ || !options_.screenshotPath.empty()) return;
    paused_ = on;
    // Sounds fall silent with the game and come back with it (or stay off when muted).
    world_.system<AudioSystem>().setMuted(on || options_.mute);
    // The time away is no frame time: the first frame back starts the clock afresh.
    if (!on) lastCounter_ = SDL_GetPerformanceCounter();
}

void SdlPlatform::pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                running_ = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) setPaused(true);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) setPaused(false);
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) syncScreenSize();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                setPaused(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                setPaused(false);
                break;
            case SDL_RENDER_DEVICE_RESET:
                rebuildRenderer();
                break;
            default:
                if (!paused_) pointerOrKey(e);
                break;
        }
    }
}

// Pointer and key events go to the game only while it has focus: a click that brings the
// window back must not also tap a block.
void SdlPlatform::pointerOrKey(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            mapper_->mouseDown({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, e.button.button,
                               e.button.which == SDL_TOUCH_MOUSEID);
            break;
        case SDL_MOUSEBUTTONUP:
            mapper_->mouseUp({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, e.button.button,
                             e.button.which == SDL_TOUCH_MOUSEID);
            break;
        case SDL_MOUSEMOTION:
            mapper_->mouseMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)},
                               e.motion.which == SDL_TOUCH_MOUSEID);
            break;
        case SDL_FINGERDOWN:
            mapper_->fingerDown(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y});
            break;
        case SDL_FINGERUP:
            mapper_->fingerUp(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y});
            break;
        case SDL_FINGERMOTION:
            mapper_->fingerMove(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y});
            break;
        case SDL_MOUSEWHEEL:
            // A "natural" scrolling setting flips what the wheel reports; the game wants the turn.
            mapper_->wheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY);
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) mapper_->back();
            break;
        default:
            break;
    }
}

bool SdlPlatform::frame() {
    if (!running_) return false;
    const std::uint64_t start = SDL_GetPerformanceCounter();
    pumpEvents();
    const std::uint64_t now = SDL_GetPerformanceCounter();
    float dt = static_cast<float>(now - lastCounter_) / static_cast<float>(SDL_GetPerformanceFrequency());
    lastCounter_ = now;
    const bool shooting = !options_.screenshotPath.empty();
    if (shooting) dt = 1.0f / 60.0f;  // screenshots are reproducible: a fixed step
    if (!running_) return false;
    if (paused_ && !shooting) {
        SDL_Delay(50);  // nothing moves; keep the processor idle until focus comes back
        return running_;
    }
    syncScreenSize();
    world_.step(dt);
    int pw = 0, ph = 0;
    SDL_GL_GetDrawableSize(sdl_->window, &pw, &ph);
    renderer_->render(world_, pw, ph);
    ++frames_;
    const bool last = shooting && frames_ >= std::max(options_.screenshotFrames, 1);
    // The frame just drawn, read before the swap: no second drawing into a picture of its own.
    if (last) {
        const std::uint64_t shooting0 = SDL_GetPerformanceCounter();
        screenshotWritten_ = writeScreenshot(options_.screenshotPath, pw, ph);
        screenshotSeconds_ = seconds(SDL_GetPerformanceCounter() - shooting0);
    }
    SDL_GL_SwapWindow(sdl_->window);
    // An offscreen surface's swap shows nothing and flushes nothing: without this the driver
    // queues frame after frame undrawn, and its memory grows with them.
    if (offscreen_) renderer_->finish();
    frameSeconds_.push_back(seconds(SDL_GetPerformanceCounter() - start));
    if (last) {
        log::info("Last frame: " + std::to_string(renderer_->drawCalls()) + " draw calls");
        running_ = false;
        return false;
    }
    if (world_.app().quitRequested()) running_ = false;
    if (!options_.noLimit) pace();
    return running_;
}

// Held to the game's frame rate on measured time, whatever the swap interval reads: a driver
// may accept a synchronised swap and never wait.
void SdlPlatform::pace() {
    const int target = world_.time().targetFrameRate > 0 ? world_.time().targetFrameRate : kDefaultFrameRate;
    if (!pacer_ || pacer_->period() != 1.0 / target) pacer_ = std::make_unique<FramePacer>(1.0 / target);
    const double wait = pacer_->waitAfter(seconds(SDL_GetPerformanceCounter()));
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

}  // namespace eng
