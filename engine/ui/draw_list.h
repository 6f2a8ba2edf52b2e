// What the UI draws this frame, in order: every active, enabled image and text label of every
// top-level canvas (lower sortingOrder first), in hierarchy order, so a later sibling and its
// children are drawn over an earlier one. A drawer lays the canvases out first
// (Canvas::layoutAll), then builds this list and draws it front to back as given.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/vec.h"
#include "engine/ui/rect_transform.h"

namespace eng {

class World;
class Graphic;
class Image;
class Text;
class Texture;

struct UiDrawItem {
    const Graphic* graphic = nullptr;
    const Image* image = nullptr;  // exactly one of image and text is set
    Text* text = nullptr;
    std::array<Vec2, 4> corners{};  // screen pixels: lower-left, upper-left, upper-right, lower-right
    Color color;                    // the element's colour times its button tint
    std::shared_ptr<const Texture> sprite;
    float scale = 1;           // pixels per local unit (the canvas scale times local scales), for text
    std::optional<Rect> clip;  // screen rectangle to scissor to, from the RectMasks above it
};

std::vector<UiDrawItem> buildUiDrawList(const World& world);

// What a drawer of a `screen`-sized picture (pixels) needs of a draw list: the items that can
// change a pixel, in their order. Left out are items of alpha 0 (a fade panel at rest), pictures
// wholly off the screen or outside their clip, and everything before the last picture that
// covers the whole screen opaquely; then the 3D scene behind the UI is hidden too.
struct UiDrawPlan {
    std::vector<UiDrawItem> items;
    bool sceneHidden = false;
};
UiDrawPlan planUiDraw(std::vector<UiDrawItem> items, Vec2 screen);

}  // namespace eng
