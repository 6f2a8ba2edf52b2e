/*
 * Flattens the canvas trees into a list of draw items, then trims that list for one screen.
 * buildUiDrawList() walks each root canvas depth-first, handing the matrix and clip down, so list
 * order is paint order. planUiDraw() relies on that order to drop whatever lies beneath an opaque
 * full-screen image.
 */
#include "engine/ui/draw_list.h"

#include <algorithm>

#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"

namespace eng {

namespace {
// No clip yet means b alone applies. Disjoint rectangles give size 0, not a negative one: x ranges
// 0..10 and 20..30 give lo 20, hi 10, width 0.
std::optional<Rect> intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    Vec2 lo{std::max(a->min.x, b.min.x), std::max(a->min.y, b.min.y)};
    Vec2 hi{std::min(a->max().x, b.max().x), std::min(a->max().y, b.max().y)};
    return Rect{lo, Vec2{std::max(0.0f, hi.x - lo.x), std::max(0.0f, hi.y - lo.y)}};
}

Rect bounds(const std::array<Vec2, 4>& c) {
    Vec2 lo = c[0], hi = c[0];
    for (Vec2 p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return {lo, hi - lo};
}

// Carries the local-to-world matrix down the walk, so each element costs one matrix product.
void collect(Transform& node, const Mat4& parentToWorld, std::optional<Rect> clip, std::vector<UiDrawItem>& out) {
    GameObject& obj = node.gameObject();
    // Testing the object's own flag is enough: the walk never gets below an inactive ancestor.
    if (!obj.activeSelf()) return;
    const Mat4 toWorld = parentToWorld * Mat4::trs(node.localPosition(), node.localRotation(), node.localScale());
    // The clip is a by-value parameter, so narrowing it here affects this node's graphics and its
    // descendants but not its siblings.
    if (auto* mask = obj.getComponent<RectMask>(); mask && mask->enabled())
        if (auto* rt = obj.getComponent<RectTransform>()) clip = intersect(clip, bounds(rt->cornersThrough(toWorld)));
    for (Graphic* g : obj.getComponents<Graphic>()) {
        if (!g->enabled() || !g->created()) continue;
        UiDrawItem item;
        item.graphic = g;
        item.image = dynamic_cast<const Image*>(g);
        item.text = dynamic_cast<Text*>(g);
        item.corners = g->rectTransform().cornersThrough(toWorld);
        item.color = g->drawColor();
        if (item.image) item.sprite = item.image->sprite;
        item.scale = node.lossyScale().y;
        item.clip = clip;
        out.push_back(std::move(item));
    }
    for (Transform* child : node.children()) collect(*child, toWorld, clip, out);
}
}  // namespace

namespace {
bool overlaps(const Rect& a, const Rect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

// Text is kept whatever its rectangle says: glyphs may run past it.
bool canShow(const UiDrawItem& item, const Rect& screen) {
    if (item.color.a <= 0) return false;
    if (item.text) return true;
    // The dereference is safe to make because intersect() returns a value on both paths.
    const Rect area = item.clip ? *intersect(item.clip, screen) : screen;
    return overlaps(bounds(item.corners), area);
}

bool coversScreen(const UiDrawItem& item, const Rect& screen) {
    if (!item.image || item.color.a < 1) return false;
    // An image without a sprite passes on colour alone; preserveAspect is refused because the
    // picture may not fill its rectangle.
    if (item.sprite && (item.image->preserveAspect || !item.sprite->opaque())) return false;
    const std::array<Vec2, 4>& c = item.corners;  // lower-left, upper-left, upper-right, lower-right
    // A rotated image's bounds can cover the screen while its corners leave gaps, so the edges
    // must be exactly axis-aligned.
    const bool upright = c[0].x == c[1].x && c[2].x == c[3].x && c[0].y == c[3].y && c[1].y == c[2].y;
    const Rect r = bounds(c);
    const bool whole = r.min.x <= screen.min.x && r.min.y <= screen.min.y && r.max().x >= screen.max().x &&
                       r.max().y >= screen.max().y;
    const bool clipWhole = !item.clip || (item.clip->min.x <= screen.min.x && item.clip->min.y <= screen.min.y &&
                                          item.clip->max().x >= screen.max().x && item.clip->max().y >= screen.max().y);
    return upright && whole && clipWhole;
}
}  // namespace

UiDrawPlan planUiDraw(std::vector<UiDrawItem> items, Vec2 size) {
    const Rect screen{{0, 0}, size};
    UiDrawPlan plan;
    size_t first = 0;
    // Searches from the top down: with covering images at 2 and 5, first becomes 5 and items 0 to
    // 4 are dropped, while the cover itself stays a candidate for drawing.
    for (size_t i = items.size(); i-- > 0;)
        if (coversScreen(items[i], screen)) {
            first = i;
            plan.sceneHidden = true;
            break;
        }
    for (size_t i = first; i < items.size(); ++i)
        if (canShow(items[i], screen)) plan.items.push_back(std::move(items[i]));
    return plan;
}

std::vector<UiDrawItem> buildUiDrawList(const World& world) {
    std::vector<UiDrawItem> out;
    for (Canvas* c : Canvas::rootCanvases(world)) {
        Transform* above = c->transform().parent();
        // A root canvas may sit under a parent outside any canvas, whose transform must still
        // count.
        collect(c->transform(), above ? above->localToWorld() : Mat4::identity(), std::nullopt, out);
    }
    return out;
}

}  // namespace eng
