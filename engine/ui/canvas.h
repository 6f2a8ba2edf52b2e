// The screen-overlay canvas: the root of a UI tree. Its rectangle covers the screen in reference
// units; its Transform sits at the screen centre and scales reference units to pixels, so a
// child's world position is in screen pixels (origin bottom-left).
#pragma once

#include "engine/math/vec.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"

namespace eng {

class World;

class Canvas : public Component {
public:
    Vec2 referenceResolution{1080, 1920};  // portrait phone layout the UI is authored for
    // 0: scale by width, 1: by height, between: logarithmic blend (scale-with-screen-size).
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;  // canvases with a higher order are drawn and hit above lower ones

    // Pixels per reference unit for a screen size.
    float scaleFactorFor(Vec2 screenPixels) const;
    // Pixels per reference unit for the world's current screen size.
    float scaleFactor() const;
    Vec2 screenSize() const;

    // Fits the canvas to the screen, then lays out every rectangle under it top-down (grids
    // place their children, rectangles write their positions). The event system runs it before
    // hit-testing; a drawer runs it before drawing.
    void layout();
    // Every top-level canvas of the world, in draw order (lowest sortingOrder first, then
    // creation order).
    static std::vector<Canvas*> rootCanvases(const World& world);
    static void layoutAll(const World& world);

    RectTransform& rectTransform();

protected:
    void onCreate() override;

private:
    void fitToScreen();
};

}  // namespace eng
