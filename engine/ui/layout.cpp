#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

namespace eng {

// ---- grid ----

int GridLayoutGroup::activeChildCount() const {
    int n = 0;
    for (Transform* c : transform().children())
        if (c->gameObject().activeSelf()) ++n;
    return n;
}

int GridLayoutGroup::columnCount() {
    if (constraint == Constraint::FixedColumnCount) return std::max(1, constraintCount);
    float step = cellSize.x + spacing.x;
    if (step <= 0) return 1;
    float avail = rectTransformOf(gameObject()).rect().width() - padding.left - padding.right;
    // Spacing sits between cells only, so the last cell needs none.
    int n = static_cast<int>(std::floor((avail + spacing.x + 1e-3f) / step));
    return std::max(1, n);
}

int GridLayoutGroup::rowCount() {
    int cols = columnCount();
    return (activeChildCount() + cols - 1) / cols;
}

float GridLayoutGroup::preferredHeight() {
    int rows = rowCount();
    return padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
}

Vec2 GridLayoutGroup::cellPosition(int index) {
    int cols = columnCount();
    int col = index % cols, row = index / cols;
    return {padding.left + col * (cellSize.x + spacing.x) + cellSize.x * 0.5f,
            -(padding.top + row * (cellSize.y + spacing.y) + cellSize.y * 0.5f)};
}

void GridLayoutGroup::arrange() {
    if (fitHeight) {
        RectTransform& own = rectTransformOf(gameObject());
        own.setSize({own.size().x, preferredHeight()});
    }
    int index = 0;
    for (Transform* c : transform().children()) {
        if (!c->gameObject().activeSelf()) continue;
        RectTransform& rt = rectTransformOf(c->gameObject());
        rt.setAnchors({0, 1}, {0, 1});
        rt.setSizeDelta(cellSize);
        Vec2 centre = cellPosition(index++);
        Vec2 pv = rt.pivot();
        rt.setAnchoredPosition({centre.x + (pv.x - 0.5f) * cellSize.x, centre.y + (pv.y - 0.5f) * cellSize.y});
    }
}

// ---- scrolling ----

namespace {
// Lowest and highest y of a rectangle's corners in the local space of `space`.
std::pair<float, float> verticalExtent(const RectTransform& rt, const Transform& space) {
    float lo = INFINITY, hi = -INFINITY;
    for (Vec2 c : rt.worldCorners()) {
        float y = space.inverseTransformPoint({c.x, c.y, 0}).y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
    }
    return {lo, hi};
}
}  // namespace

float ScrollRect::contentOffset() {
    RectTransform* c = content.get();
    if (!c) return 0;
    Rect view = rectTransformOf(gameObject()).rect();
    return verticalExtent(*c, transform()).second - view.max().y;
}

float ScrollRect::scrollRange() {
    RectTransform* c = content.get();
    if (!c) return 0;
    auto [lo, hi] = verticalExtent(*c, transform());
    return std::max(0.0f, (hi - lo) - rectTransformOf(gameObject()).rect().height());
}

void ScrollRect::setContentOffset(float offset) {
    RectTransform* c = content.get();
    if (!c) return;
    float delta = offset - contentOffset();
    // Move through world space so that content nested at any depth or scale follows.
    Vec3 worldDelta = transform().transformPoint({0, delta, 0}) - transform().transformPoint({0, 0, 0});
    c->transform().setPosition(c->transform().position() + worldDelta);
    c->anchoredPosition();
}

void ScrollRect::clampContent() {
    RectTransform* c = content.get();
    if (!vertical || !c) return;
    // The layout runs this every frame: the content's extent is measured once for both values.
    const auto [lo, hi] = verticalExtent(*c, transform());
    const Rect view = rectTransformOf(gameObject()).rect();
    const float o = hi - view.max().y;
    const float range = std::max(0.0f, (hi - lo) - view.height());
    float clamped = std::clamp(o, 0.0f, range);
    if (std::fabs(clamped - o) > 1e-4f) setContentOffset(clamped);
}

float ScrollRect::verticalNormalizedPosition() {
    float range = scrollRange();
    return range > 0 ? 1.0f - std::clamp(contentOffset(), 0.0f, range) / range : 1.0f;
}

void ScrollRect::setVerticalNormalizedPosition(float v) {
    setContentOffset((1.0f - std::clamp(v, 0.0f, 1.0f)) * scrollRange());
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    // From the press, not from where the drag threshold was crossed, so the content stays
    // under the finger.
    dragStartOffset_ = contentOffset();
    dragStartPointer_ = e.pressPosition;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!vertical || !content) return;
    float from = transform().inverseTransformPoint({dragStartPointer_.x, dragStartPointer_.y, 0}).y;
    float to = transform().inverseTransformPoint({e.position.x, e.position.y, 0}).y;
    setContentOffset(std::clamp(dragStartOffset_ + (to - from), 0.0f, scrollRange()));
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    clampContent();
}

// A notch away from the player shows what lies above: the content moves down.
void ScrollRect::OnScroll(PointerEventData& e) {
    if (!vertical || !content) return;
    setContentOffset(std::clamp(contentOffset() - e.scrollDelta.y * scrollSensitivity, 0.0f, scrollRange()));
}

}  // namespace eng
