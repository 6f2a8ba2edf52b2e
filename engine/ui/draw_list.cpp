#include "engine/ui/draw_list.h"

#include <algorithm>

#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"

namespace eng {

namespace {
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
    if (!obj.activeSelf()) return;
    const Mat4 toWorld = parentToWorld * Mat4::trs(node.localPosition(), node.localRotation(), node.localScale());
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

std::vector<UiDrawItem> buildUiDrawList(const World& world) {
    std::vector<UiDrawItem> out;
    for (Canvas* c : Canvas::rootCanvases(world)) {
        Transform* above = c->transform().parent();
        collect(c->transform(), above ? above->localToWorld() : Mat4::identity(), std::nullopt, out);
    }
    return out;
}

}  // namespace eng
