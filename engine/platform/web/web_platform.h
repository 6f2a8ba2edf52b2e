// The browser platform: a canvas with a WebGL 2 context, touch, mouse and key input through the
// html5 events, the frame clock, sound through the toolchain's OpenAL. frame() runs exactly one
// frame and returns; the browser's animation callback drives it.
//
// Rules the page relies on:
//  - Touches and the mouse go through the same pointer mapper as natively; touch handlers keep
//    the browser from making mouse events of them (the finger events already carry them).
//  - Escape and the browser's back gesture (a history entry that is put back each time) press
//    Back, as Escape does natively: the game asks before it quits.
//  - Every frame re-lays the canvas at the page's size times devicePixelRatio, so resizing and
//    rotation keep full resolution.
//  - A hidden page pauses the game as lost focus does natively.
//  - A lost WebGL context (the browser takes it under memory pressure or on a GPU reset) pauses
//    the game; when it is given back, every GL resource is made again and play goes on.
//  - Browsers start sound suspended; it is resumed on the first real gesture (touchend,
//    pointerup, click, keydown), since touchstart does not count as one.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/render_scale.h"
#include "engine/scene/world.h"

namespace eng {

class FontAtlas;
class GlRenderer;
class LateAssetSource;
class PointerMapper;

struct WebPlatformOptions {
    std::string canvas = "#canvas";  // CSS selector of the canvas element
    bool mute = false;
    // Fewer pixels than the device's own when frames run long (see RenderScale); off, the
    // drawing buffer always has the device's pixel density.
    bool adaptiveScale = true;
};

class WebPlatform {
public:
    explicit WebPlatform(World& world);
    ~WebPlatform();
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    // Makes the WebGL 2 context and listens to the page; false, with the reason in the log,
    // when the browser has no WebGL 2.
    bool open(const WebPlatformOptions& options);
    // Events, one world step, drawing. False once the game has ended (quit confirmed).
    bool frame();
    bool paused() const { return paused_ || contextLost_; }
    bool contextLost() const { return contextLost_; }
    // Times the context was lost and given back.
    int restores() const { return restores_; }
    void setFont(std::shared_ptr<FontAtlas> font);
    // Frames drawn so far.
    long frames() const { return frames_; }
    // Drawing-buffer pixels per CSS pixel now, as the page is told (Module.sanshiRenderScale).
    float renderScale() const { return scale_ ? scale_->scale() : 1.0f; }
    // Hands the render scale `count` frame intervals of `seconds` as if they had been played,
    // for the browser tests of the step-down (no waiting on how fast the machine draws).
    void feedFrameIntervals(double seconds, int count);

    // Called by the page's event handlers (html5 callbacks).
    void setPaused(bool on);
    void loseContext();
    void restoreContext();
    PointerMapper& mapper() { return *mapper_; }
    const std::string& canvas() const { return options_.canvas; }
    void back();

private:
    void syncCanvasSize();
    void judgeFrame(double seconds);

    World& world_;
    WebPlatformOptions options_;
    std::unique_ptr<GlRenderer> renderer_;
    std::unique_ptr<PointerMapper> mapper_;
    std::shared_ptr<FontAtlas> font_;
    int context_ = 0;  // the WebGL context handle
    int pixelW_ = 1, pixelH_ = 1;
    std::optional<RenderScale> scale_;  // made for the device's pixel ratio, again when it changes
    bool running_ = false, paused_ = false, contextLost_ = false, drawnSinceRestore_ = true;
    int restores_ = 0;
    double last_ = 0;  // ms, the previous frame's clock
    long frames_ = 0;
};

// Saves in the browser's IndexedDB under the same file names as natively: `dir` is read back
// from it before the game starts, every record that can be read (a damaged one is named in the
// log, skipped and left as it is); each file written or removed there is then written to its
// own record at once, in a transaction of its own, so a tab closed right after a save keeps it.
// A write the browser does not keep (a full or refused storage, no IndexedDB at all) is told
// through files::storeObserver() and retried with the next save. A file written through
// files::writeMerged is merged again inside one read-write transaction with what the store
// holds then (another tab may have written it), one write of it at a time. A storage that the
// browser refuses to keep and that is small (a private window) is told through
// files::ephemeralObserver(), once.
namespace web_storage {
void mount(const std::string& dir);
// True once the stored files are back in `dir` (or the browser gave none).
bool ready();
// True while a write is not yet stored in IndexedDB (under way, or failed and waiting).
bool flushing();
// Once a frame: tells files::storeObserver() when the writes stop or start being stored, and
// files::changeObserver() of each file another tab of the site stored (its bytes are already in
// `dir`).
void poll();
}  // namespace web_storage

// The picture folders the site's build left out of the first download, fetched by the page on
// the first request and written under `pictureFolder` (the page's offline cache keeps them).
std::unique_ptr<LateAssetSource> fetchedLateAssets(const std::string& pictureFolder);

}  // namespace eng
