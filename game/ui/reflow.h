// Lays a part of the interface out again whenever the screen's size changes (a window resized,
// a phone turned): `layout` is called with the canvas's size in reference units, once when the
// component is made and again after every change.
#pragma once

#include <functional>

#include "engine/math/vec.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"

namespace sanshi {

class Reflow : public eng::Component {
public:
    std::function<void(eng::Vec2 canvasUnits)> layout;

    void Apply(bool force = false) {
        auto* canvas = gameObject().getComponentInParent<eng::Canvas>();
        if (!canvas || !layout) return;
        const eng::Vec2 screen = canvas->screenSize();
        if (!force && screen.x == laidFor_.x && screen.y == laidFor_.y) return;
        laidFor_ = screen;
        layout(screen * (1 / canvas->scaleFactor()));
    }

protected:
    void onStart() override { Apply(true); }
    void onUpdate() override { Apply(); }

private:
    eng::Vec2 laidFor_{-1, -1};
};

}  // namespace sanshi
