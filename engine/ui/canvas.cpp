#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/app/app.h"
#include "engine/scene/world.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout.h"

namespace eng {

float Canvas::scaleFactorFor(Vec2 screen) const {
    if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    // Blending the logarithms keeps a screen twice as wide and half as high at scale 1 for 0.5.
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(lw + (lh - lw) * m);
}

Vec2 Canvas::screenSize() const {
    App& app = world().app();
    return {static_cast<float>(app.screenWidth()), static_cast<float>(app.screenHeight())};
}

float Canvas::scaleFactor() const { return scaleFactorFor(screenSize()); }

RectTransform& Canvas::rectTransform() { return rectTransformOf(gameObject()); }

void Canvas::onCreate() {
    // From now on the canvas, what is under it and what is above it place UI.
    transform().markUiTree();
    noteUiChange();
    world().system<EventSystem>().registerCanvas(this);
    fitToScreen();
}

void Canvas::fitToScreen() {
    RectTransform& rt = rectTransform();
    // A canvas nested in another UI tree is laid out like any rectangle.
    if (rt.parentRect()) return;
    Vec2 screen = screenSize();
    float s = scaleFactor();
    rt.setAnchors({0, 0}, {0, 0});
    rt.setPivot({0.5f, 0.5f});
    rt.setSizeDelta(screen / s);
    transform().setLocalRotation(Quat{});
    transform().setLocalScale({s, s, 1});
    rt.setAnchoredPosition(screen * 0.5f);
}

namespace {
void layoutChildren(Transform& node) {
    if (auto* grid = node.gameObject().getComponent<GridLayoutGroup>(); grid && grid->enabled()) grid->arrange();
    for (Transform* child : node.children()) {
        child->markUi();  // what lies in a UI tree places UI: its changes count as UI changes
        if (auto* rt = child->gameObject().getComponent<RectTransform>()) rt->sync();
        layoutChildren(*child);
    }
    if (auto* scroll = node.gameObject().getComponent<ScrollRect>(); scroll && scroll->enabled()) scroll->clampContent();
}
}  // namespace

void Canvas::layout() {
    transform().markUi();
    fitToScreen();
    layoutChildren(transform());
}

std::vector<Canvas*> Canvas::rootCanvases(const World& world) {
    std::vector<Canvas*> out;
    const EventSystem* events = world.findSystem<EventSystem>();
    if (!events) return out;
    for (Canvas* c : events->canvases()) {
        Transform* p = c->transform().parent();
        if (!c->isActiveAndEnabled() || (p && p->gameObject().getComponentInParent<Canvas>())) continue;
        out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void Canvas::layoutAll(const World& world) {
    // A layout that changed nothing, and nothing of the UI changed since at this screen size:
    // another would change nothing either.
    EventSystem* events = world.findSystem<EventSystem>();
    if (!events || events->laidOut()) return;
    const std::uint64_t before = uiChangeCount();
    for (Canvas* c : rootCanvases(world)) c->layout();
    if (uiChangeCount() == before) events->noteLaidOut();
}

}  // namespace eng
