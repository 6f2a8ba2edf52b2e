// Frames the level for the screen it is drawn on: the camera's pivot and orthographic size are
// computed, for the pivot's current rotation, so that every point the player must see (each
// piece's drawn bounds, props above the plane, the character) lies inside the part of the screen
// the HUD leaves free, with a margin. Computed again whenever the screen's size, the free area or
// the pivot's rotation changes, so a view turn carries the framing from one view to the next.
#pragma once

#include <optional>
#include <vector>

#include "engine/math/vec.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"

namespace sanshi {

// What the fit found: the orthographic size and where the pivot goes.
struct Framing {
    float orthographicSize = 10;
    eng::Vec3 pivot;
};

// The fit itself: `points` seen through a camera turned by `rotation`, drawn into `area` (screen
// pixels, origin lower-left) of a `screen`-sized picture, `margin` pixels inside it. One world
// unit never grows beyond `maxPixelsPerUnit`, so a very small level is not blown up. A level is
// drawn at `hintPixelsPerUnit` (its own camera size) where the fit would draw it smaller and the
// hint still fits: the margin gives way first.
Framing FitPoints(const std::vector<eng::Vec3>& points, eng::Quat rotation, eng::Vec2 screen, eng::Rect area,
                  float margin, float maxPixelsPerUnit, float hintPixelsPerUnit = 0);

class CameraFraming : public eng::Component {
public:
    // World points to keep in view; taken from the level's pieces and character when it is built.
    std::vector<eng::Vec3> points;
    // Screen fraction of the free area's shorter side kept clear on every side.
    float marginFraction = 0.03f;
    // The level file's camera size (half the visible height, world units): the level is never
    // drawn smaller than it shows it, while that fits; 0 for none.
    float hintSize = 0;

    // Collects the drawn bounds of every renderer under `roots` into `points`.
    void Collect(const std::vector<eng::GameObject*>& roots);
    // Frames the camera for the pivot's current rotation and the current screen.
    void Apply();
    // The free area used, in pixels: what the HUD leaves free, else the whole screen.
    eng::Rect Area();

protected:
    void onCreate() override;
    void onUpdate() override;

private:
    // The last fit and what it was computed from, bit for bit: a frame whose inputs are those
    // takes it again instead of going over every point (most frames of play turn nothing).
    struct Fit {
        std::vector<eng::Vec3> points;
        eng::Quat rotation;
        eng::Vec2 screen;
        eng::Rect area;
        float margin = 0, maxPpu = 0, hint = 0;
        Framing framing;
    };
    std::optional<Fit> last_;
};

}  // namespace sanshi
