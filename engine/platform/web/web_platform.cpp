#include "engine/platform/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/app/app.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/input/pointer_mapper.h"
#include "engine/platform/al/openal_backend.h"
#include "engine/platform/gl/gl_renderer.h"

namespace {

// The page's back gesture: a history entry of our own is pushed at start and put back on every
// popstate, so that going back asks the game (as Escape does) instead of leaving the page.
// Presses are counted here and collected once a frame.
// clang-format off
EM_JS(void, sanshi_watch_back, (), {
    Module.sanshiBackPresses = 0;
    history.pushState({sanshi : 1}, "");
    window.addEventListener("popstate", function() {
        Module.sanshiBackPresses++;
        history.pushState({sanshi : 1}, "");
    });
});
// clang-format on
// clang-format off
EM_JS(int, sanshi_take_back_presses, (), {
    var n = Module.sanshiBackPresses | 0;
    Module.sanshiBackPresses = 0;
    return n;
});
// clang-format on

// Browsers start an audio context suspended until a user gesture; touchstart is no gesture to
// Chromium, so the gestures that are resume it (every time: a context may be suspended again).
// clang-format off
EM_JS(void, sanshi_resume_audio_on_gestures, (), {
    var resume = function() {
        if (typeof AL == "undefined" || !AL.currentCtx) return;
        var ctx = AL.currentCtx.audioCtx;
        if (ctx && ctx.state != "running") ctx.resume();
    };
    ["touchend", "pointerup", "click", "keydown"].forEach(function(type) {
        window.addEventListener(type, resume, true);
    });
});
// clang-format on

eng::WebPlatform* self(void* user) {
    return static_cast<eng::WebPlatform*>(user);
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    double w = 1, h = 1;
    emscripten_get_element_css_size(self(user)->canvas().c_str(), &w, &h);
    eng::PointerMapper& m = self(user)->mapper();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const eng::Vec2 f{static_cast<float>(t.targetX / std::max(w, 1.0)),
                          static_cast<float>(t.targetY / std::max(h, 1.0))};
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
            m.fingerDown(t.identifier, f);
        else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
            m.fingerMove(t.identifier, f);
        else
            m.fingerUp(t.identifier, f);  // end and cancel
    }
    return EM_TRUE;  // no mouse events made up from the touch, no scrolling or zoom
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    eng::PointerMapper& m = self(user)->mapper();
    const eng::Vec2 at{static_cast<float>(e->targetX), static_cast<float>(e->targetY)};
    const int button = e->button + 1;  // the page counts buttons from 0, the mapper from 1
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN)
        m.mouseDown(at, button);
    else if (type == EMSCRIPTEN_EVENT_MOUSEUP)
        m.mouseUp(at, button);
    else
        m.mouseMove(at);
    return EM_TRUE;
}

EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void* user) {
    // Pixels or lines, the game wants notches: one notch a step whatever the unit.
    if (e->deltaY != 0) self(user)->mapper().wheel(e->deltaY < 0 ? 1.0f : -1.0f);
    return EM_TRUE;
}

EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void* user) {
    if (!e->repeat && std::string_view(e->key) == "Escape") {
        self(user)->back();
        return EM_TRUE;
    }
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    self(user)->setPaused(e->hidden);
    return EM_FALSE;
}

// True: the loss's default is prevented, without which the browser never gives the context back.
EM_BOOL onContextLost(int, const void*, void* user) {
    self(user)->loseContext();
    return EM_TRUE;
}

EM_BOOL onContextRestored(int, const void*, void* user) {
    self(user)->restoreContext();
    return EM_TRUE;
}

// The render scale chosen, for the page and its tests: the number, its floor, and on the page's
// root element as data-render-scale.
// clang-format off
EM_JS(void, sanshi_note_render_scale, (float scale, float floor), {
    Module.sanshiRenderScale = scale;
    Module.sanshiRenderScaleFloor = floor;
    document.documentElement.dataset.renderScale = String(scale);
});
// clang-format on

// The time of the first frame drawn on a context given back, for the page and its tests.
// clang-format off
EM_JS(void, sanshi_note_restored_frame, (), { Module.sanshiRestoredFrameMs = performance.now(); });
// clang-format on

}  // namespace

namespace eng {

WebPlatform::WebPlatform(World& world) : world_(world) {}

WebPlatform::~WebPlatform() {
    renderer_.reset();
    world_.system<AudioSystem>().setBackend(nullptr);
    if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

bool WebPlatform::open(const WebPlatformOptions& options) {
    options_ = options;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.depth = EM_TRUE;
    attrs.antialias = EM_FALSE;
    attrs.alpha = EM_FALSE;
    context_ = emscripten_webgl_create_context(options.canvas.c_str(), &attrs);
    if (context_ <= 0) {
        log::error("This browser offers no WebGL 2");
        return false;
    }
    emscripten_webgl_make_context_current(context_);
    renderer_ = std::make_unique<GlRenderer>();
    if (!renderer_->ready()) return false;
    log::info("WebGL 2: " + renderer_->describe());
    mapper_ = std::make_unique<PointerMapper>(world_.system<Input>());
    auto& audio = world_.system<AudioSystem>();
    audio.setBackend(options.mute ? nullptr : makeOpenAlBackend());
    audio.setMuted(options.mute);

    const char* c = options_.canvas.c_str();
    emscripten_set_touchstart_callback(c, this, EM_FALSE, onTouch);
    emscripten_set_touchmove_callback(c, this, EM_FALSE, onTouch);
    emscripten_set_touchend_callback(c, this, EM_FALSE, onTouch);
    emscripten_set_touchcancel_callback(c, this, EM_FALSE, onTouch);
    emscripten_set_mousedown_callback(c, this, EM_FALSE, onMouse);
    emscripten_set_mouseup_callback(c, this, EM_FALSE, onMouse);
    emscripten_set_mousemove_callback(c, this, EM_FALSE, onMouse);
    emscripten_set_wheel_callback(c, this, EM_FALSE, onWheel);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onKey);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, onVisibility);
    emscripten_set_webglcontextlost_callback(c, this, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback(c, this, EM_FALSE, onContextRestored);
    sanshi_watch_back();
    sanshi_resume_audio_on_gestures();
    syncCanvasSize();
    last_ = emscripten_get_now();
    running_ = true;
    return true;
}

void WebPlatform::setFont(std::shared_ptr<FontAtlas> font) {
    font_ = font;
    if (renderer_) renderer_->setFont(std::move(font));
}

// Nothing can be drawn and nothing made on the GL side until the context comes back: the game
// stands still (no frame time passes) and is silent, as a hidden page is.
void WebPlatform::loseContext() {
    if (contextLost_) return;
    contextLost_ = true;
    log::warning("The WebGL context was lost; the game waits for it to come back");
    world_.system<AudioSystem>().setMuted(true);
}

// Every GL object of the lost context is gone: a new renderer makes them all again (programs,
// buffers, the sky's column) and uploads the meshes, pictures and the glyph atlas from what the
// game holds the first time each is drawn, as on the first frame. The old renderer's deletes of
// names the new context never had are no-ops.
void WebPlatform::restoreContext() {
    if (!contextLost_) return;
    emscripten_webgl_make_context_current(context_);
    renderer_.reset();
    renderer_ = std::make_unique<GlRenderer>();
    if (!renderer_->ready()) {
        log::error("The WebGL context came back but the shaders did not build; the game stays paused");
        return;
    }
    renderer_->setFont(font_);
    contextLost_ = false;
    drawnSinceRestore_ = false;
    ++restores_;
    log::info("The WebGL context is back");
    world_.system<AudioSystem>().setMuted(paused_ || options_.mute);
    last_ = emscripten_get_now();  // the time without a context is no frame time
}

void WebPlatform::back() {
    if (!paused_) mapper_->back();
}

// The drawing buffer follows the canvas's size on the page times the render scale: the
// device's pixel ratio, or fewer pixels while frames run long (the browser stretches them).
void WebPlatform::syncCanvasSize() {
    double cssW = 1, cssH = 1;
    emscripten_get_element_css_size(options_.canvas.c_str(), &cssW, &cssH);
    const auto device = static_cast<float>(emscripten_get_device_pixel_ratio());
    if (!scale_ || scale_->deviceRatio() != device) {
        scale_.emplace(device);
        scale_->setAdaptive(options_.adaptiveScale);
        sanshi_note_render_scale(scale_->scale(), scale_->floor());
    }
    const double ratio = scale_->scale();
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    if (w != pixelW_ || h != pixelH_) {
        emscripten_set_canvas_element_size(options_.canvas.c_str(), w, h);
        pixelW_ = w;
        pixelH_ = h;
    }
    world_.app().setScreenSize(w, h);
    mapper_->setScreen({static_cast<float>(cssW), static_cast<float>(cssH)},
                       {static_cast<float>(w), static_cast<float>(h)});
}

void WebPlatform::judgeFrame(double seconds) {
    if (!scale_ || !scale_->frame(seconds)) return;
    log::info("Render scale " + std::to_string(scale_->scale()) + " pixels per CSS pixel");
    sanshi_note_render_scale(scale_->scale(), scale_->floor());
}

void WebPlatform::feedFrameIntervals(double seconds, int count) {
    for (int i = 0; i < count; ++i) judgeFrame(seconds);
}

void WebPlatform::setPaused(bool on) {
    if (on == paused_) return;
    paused_ = on;
    world_.system<AudioSystem>().setMuted(on || contextLost_ || options_.mute);
    // The time away is no frame time.
    if (!on) last_ = emscripten_get_now();
}

bool WebPlatform::frame() {
    if (!running_) return false;
    for (int n = sanshi_take_back_presses(); n > 0; --n) back();
    if (paused_ || contextLost_) return true;
    const double now = emscripten_get_now();
    const float dt = static_cast<float>((now - last_) / 1000.0);
    last_ = now;
    judgeFrame(dt);
    syncCanvasSize();
    world_.step(dt);
    renderer_->render(world_, pixelW_, pixelH_);
    ++frames_;
    if (!drawnSinceRestore_) {
        drawnSinceRestore_ = true;
        if (restores_ > 0) sanshi_note_restored_frame();
    }
    if (world_.app().quitRequested()) running_ = false;
    return running_;
}

}  // namespace eng
