// UI rectangles: a rectangle laid out inside its parent's rectangle by anchors, pivot, size and
// position, in the screen space of the canvas above it (pixels, origin bottom-left).
//
// The object's Transform stays the single place of local position, rotation and scale: the
// rectangle keeps its anchored position and writes the local position from it whenever the parent
// rectangle may have changed (Canvas::layout), and takes it back from the Transform when someone
// moved the object directly (a tween, setPosition, setParent keeping the world pose).
#pragma once

#include <array>

#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/scene/scene.h"

namespace eng {

// An axis-aligned rectangle: `min` is the lower-left corner.
struct Rect {
    Vec2 min{};
    Vec2 size{};

    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    float width() const { return size.x; }
    float height() const { return size.y; }
    // Edges count as inside.
    bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
    bool operator==(const Rect&) const = default;
};

class RectTransform : public Component {
public:
    // Anchors are fractions of the parent rectangle (0,0 lower-left .. 1,1 upper-right); the
    // pivot is a fraction of this rectangle. Defaults: centred, 100 x 100.
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void setAnchorMin(Vec2 a);
    void setAnchorMax(Vec2 a);
    void setAnchors(Vec2 min, Vec2 max);
    void setPivot(Vec2 p);
    void setSizeDelta(Vec2 s);

    // Position of the pivot relative to the anchors' reference point, in the parent's units.
    Vec2 anchoredPosition();
    void setAnchoredPosition(Vec2 p);

    // Size of the rectangle: the anchors' span of the parent plus sizeDelta.
    Vec2 size() const;
    // Sets sizeDelta so that the rectangle has this size under the current anchors.
    void setSize(Vec2 s);
    // The rectangle in its own local space (the pivot at the origin).
    Rect rect() const;
    // Corners in screen space (after every parent's position, rotation and scale), in the order
    // lower-left, upper-left, upper-right, lower-right.
    std::array<Vec2, 4> worldCorners() const;
    // The same from this object's local-to-world matrix, for walks that carry it down the tree.
    std::array<Vec2, 4> cornersThrough(const Mat4& localToWorld) const;
    // The smallest screen-space rectangle around the corners.
    Rect screenRect() const;
    // Whether a screen point lies inside the (possibly rotated) rectangle. A rectangle squashed
    // to zero area contains nothing.
    bool containsScreenPoint(Vec2 screen) const { return cornersContain(worldCorners(), screen); }
    static bool cornersContain(const std::array<Vec2, 4>& corners, Vec2 screen);

    // The rectangle of the parent object, or nullptr at the top of the UI tree.
    RectTransform* parentRect() const;
    // Writes the local position from the anchored position under the current parent rectangle,
    // first taking over a position that was set on the Transform directly.
    void sync();

    void setAsLastSibling() { transform().setAsLastSibling(); }

private:
    Vec2 anchorReference() const;  // where the anchors put the pivot, in the parent's local space
    void pullFromTransform();
    void pushToTransform();

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    Vec2 anchored_{};
    // The parent's rectangle as last found, kept while the parent stays the same and it lives
    // (a found rectangle only: an absent one is looked for again, as one may be added later).
    mutable const Transform* cachedParent_ = nullptr;
    mutable Ref<RectTransform> cachedParentRect_;
    Vec2 written_{};       // local position x, y as last written by this rectangle
    bool synced_ = false;  // anchored_ has been taken from the Transform at least once
};

// The rectangle on an object, added when missing.
RectTransform& rectTransformOf(GameObject& obj);

}  // namespace eng
