/*
 * Builds a frame's draw list and flattens it into a plain record of draw calls, scene first and UI
 * after it. Each render() replaces both the list and the record, so references taken from the
 * previous frame show the new one. The clear colour and the overlay stay in the frame list and add
 * no record.
 */
#include "engine/render/null_renderer.h"

#include <algorithm>

#include "engine/scene/world.h"
#include "engine/ui/graphics.h"

namespace eng {

const char* kindName(RecordedDraw::Kind kind) {
    using K = RecordedDraw::Kind;
    switch (kind) {
        case K::Opaque: return "opaque";
        case K::Silhouette: return "silhouette";
        case K::Sky: return "sky";
        case K::Ribbons: return "ribbons";
        case K::DebugLines: return "debug lines";
        case K::Transparent: return "transparent";
        case K::Ui: return "ui";
    }
    // Reached only by a value outside the enum.
    return "?";
}

namespace {

RecordedDraw::Kind kindOf(DrawPass pass) {
    using K = RecordedDraw::Kind;
    switch (pass) {
        case DrawPass::Opaque: return K::Opaque;
        case DrawPass::Silhouette: return K::Silhouette;
        case DrawPass::Sky: return K::Sky;
        case DrawPass::Lines: return K::Ribbons;
        case DrawPass::Transparent: return K::Transparent;
    }
    return K::Opaque;
}

}  // namespace

void NullRenderer::render(World& world, int w, int h) {
    // A zero or negative size is raised to one pixel, so the layout is never given an empty
    // screen.
    frame_ = buildFrameDrawList(world, {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))});
    draws_.clear();
    if (frame_.scene) {
        const SceneDrawList& s = *frame_.scene;
        // The order of the list is kept, so tests can check what is drawn over what.
        for (const SceneDraw& d : s.draws) {
            if (d.pass != DrawPass::Lines) {
                draws_.push_back({kindOf(d.pass), d.name, d.count});
                continue;
            }
            // Ribbons and debug lines are two calls of their own, as a GPU draws them.
            if (!s.ribbons.empty()) draws_.push_back({RecordedDraw::Kind::Ribbons, "ribbons", s.ribbons.size()});
            // The count is in vertices: three segments are recorded as 6. An empty list records no
            // call.
            if (!s.lines.empty()) draws_.push_back({RecordedDraw::Kind::DebugLines, "debug lines", s.lines.size()});
        }
    }
    for (const UiDrawItem& item : frame_.ui)
        draws_.push_back({RecordedDraw::Kind::Ui, item.graphic ? item.graphic->gameObject().name() : "", 1});
}

}  // namespace eng
