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

void collect(Transform& node, std::optional<Rect> clip, std::vector<UiDrawItem>& out) {
    GameObject& obj = node.gameObject();
    if (!obj.activeInHierarchy()) return;
    if (auto* mask = obj.getComponent<RectMask>(); mask && mask->isActiveAndEnabled())
        if (auto* rt = obj.getComponent<RectTransform>()) clip = intersect(clip, rt->screenRect());
    for (Graphic* g : obj.getComponents<Graphic>()) {
        if (!g->isActiveAndEnabled()) continue;
        UiDrawItem item;
        item.graphic = g;
        item.image = dynamic_cast<const Image*>(g);
        item.text = dynamic_cast<Text*>(g);
        item.corners = g->rectTransform().worldCorners();
        item.color = g->drawColor();
        if (item.image) item.sprite = item.image->sprite;
        item.scale = node.lossyScale().y;
        item.clip = clip;
        out.push_back(std::move(item));
    }
    for (Transform* child : node.children()) collect(*child, clip, out);
}
}  // namespace

std::vector<UiDrawItem> buildUiDrawList(const World& world) {
    std::vector<UiDrawItem> out;
    for (Canvas* c : Canvas::rootCanvases(world)) collect(c->transform(), std::nullopt, out);
    return out;
}

}  // namespace eng
