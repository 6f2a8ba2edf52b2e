// Layout helpers: a grid that places its children in cells, a clipping rectangle, and a
// vertical scrolling container.
#pragma once

#include "engine/core/ref.h"
#include "engine/ui/events.h"
#include "engine/ui/rect_transform.h"

namespace eng {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Places the active children, row by row from the upper-left corner, in cells of cellSize with
// spacing between them. With FixedColumnCount the row holds constraintCount cells; Flexible fits
// as many as the width allows (at least one).
class GridLayoutGroup : public Component {
public:
    enum class Constraint { Flexible, FixedColumnCount };

    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Padding padding;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    // Each layout also sets the grid's own height to preferredHeight() (from its pivot, so a grid
    // pivoted at its top grows downward): the content of a scroll view, as tall as its children.
    bool fitHeight = false;

    int columnCount();
    int rowCount();
    // Height the children need: padding, rows of cells and the spacing between them.
    float preferredHeight();
    // Anchored position (upper-left anchors) of the cell centre at index i.
    Vec2 cellPosition(int index);
    // Sets every active child's anchors, size and position.
    void arrange();

private:
    int activeChildCount() const;
};

// Children of its object are hit only inside this rectangle, and drawn clipped to it.
class RectMask : public Component {};

// Scrolls `content` vertically inside its own rectangle (the viewport) when dragged or when the
// mouse wheel turns over it. The content
// is clamped so that its top never moves below the viewport's top and its bottom never above the
// viewport's bottom (a content shorter than the viewport stays at the top). Add a RectMask beside
// it to clip the content.
class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    Ref<RectTransform> content;
    bool vertical = true;
    bool horizontal = false;
    float scrollSensitivity = 120;  // reference units the content moves per wheel notch

    // 1 at the top, 0 at the bottom (as far as the content can scroll).
    float verticalNormalizedPosition();
    void setVerticalNormalizedPosition(float v);
    // How far the content can move, in reference units (0 when it fits).
    float scrollRange();
    void clampContent();

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

private:
    float contentOffset();  // how far the content's top sits above the viewport's top
    void setContentOffset(float offset);
    float dragStartOffset_ = 0;
    Vec2 dragStartPointer_{};
};

}  // namespace eng
