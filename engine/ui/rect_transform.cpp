/*
 * Works out a rectangle's size and place from its parent's rectangle and keeps the Transform's
 * local x and y in step with it. Size and anchor reference are not stored: each request recomputes
 * them up the chain of parents. The anchored position is the stored value, and `written_` is the
 * last local position derived from it, so a Transform that differs from `written_` was moved from
 * outside and has to be read back before it is written again. The corner functions carry the local
 * rectangle into screen space for bounds and hit tests.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

namespace eng {

namespace {
Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
Vec2 lerp2(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
Vec2 xy(Vec3 v) { return {v.x, v.y}; }
float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
}  // namespace

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    if (!p) return nullptr;
    if (p == cachedParent_)
        if (RectTransform* r = cachedParentRect_.get()) return r;
    RectTransform* r = p->gameObject().getComponent<RectTransform>();
    cachedParent_ = p;
    cachedParentRect_ = r;
    return r;
}

Vec2 RectTransform::size() const {
    Vec2 parentSize{};
    if (RectTransform* p = parentRect()) parentSize = p->size();
    // Parent width 800, anchors 0.25 to 0.75 and a sizeDelta of -20 give 400 - 20 = 380. With
    // equal anchors, or without a parent rectangle, the size is sizeDelta alone.
    return mul(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
}

// Adding the difference cancels the anchors' share: at size 380 with sizeDelta -20, asking for 500
// gives -20 + 120 = 100, and 400 + 100 = 500.
void RectTransform::setSize(Vec2 s) { setSizeDelta(sizeDelta_ + (s - size())); }

Rect RectTransform::rect() const {
    Vec2 s = size();
    return {Vec2{-pivot_.x * s.x, -pivot_.y * s.y}, s};
}

Vec2 RectTransform::anchorReference() const {
    RectTransform* p = parentRect();
    if (!p) return {};
    Rect pr = p->rect();
    // Both anchors are blended by this rectangle's own pivot. In a parent 800 wide with a centred
    // pivot, min is -400; anchors 0.25 to 0.75 with pivot 0 pick 0.25, so the reference is -400 +
    // 200 = -200.
    return pr.min + mul(pr.size, lerp2(anchorMin_, anchorMax_, pivot_));
}

void RectTransform::pullFromTransform() {
    written_ = xy(transform().localPosition());
    // The inverse of pushToTransform, so it is only right while anchors, pivot and parent are
    // still those the position was meant for.
    anchored_ = written_ - anchorReference();
    synced_ = true;
}

void RectTransform::pushToTransform() {
    transform().markUi();
    Vec3 local = transform().localPosition();
    Vec2 target = anchorReference() + anchored_;
    // Only x and y belong to the layout; z is passed through unchanged.
    transform().setLocalPosition({target.x, target.y, local.z});
    written_ = target;
}

void RectTransform::sync() {
    // Pulling has to come before pushing, or a direct move would be overwritten by the old
    // anchored position.
    if (!synced_ || xy(transform().localPosition()) != written_) pullFromTransform();
    // Pushed even when nothing was pulled, because the parent's rectangle may have changed while
    // the anchored position did not.
    pushToTransform();
}

Vec2 RectTransform::anchoredPosition() {
    if (!synced_ || xy(transform().localPosition()) != written_) pullFromTransform();
    return anchored_;
}

void RectTransform::setAnchoredPosition(Vec2 p) {
    anchored_ = p;
    synced_ = true;
    pushToTransform();
}

// Changing the frame keeps the anchored position (the pivot stays put relative to its anchors),
// so the local position is taken over first and written again after.
void RectTransform::setAnchorMin(Vec2 a) { setAnchors(a, anchorMax_); }
void RectTransform::setAnchorMax(Vec2 a) { setAnchors(anchorMin_, a); }

void RectTransform::setAnchors(Vec2 min, Vec2 max) {
    // Called for its side effect: a direct move must be converted with the old anchors, as the new
    // ones give another reference point.
    anchoredPosition();
    if (!(anchorMin_ == min) || !(anchorMax_ == max)) noteUiChange();
    anchorMin_ = min;
    anchorMax_ = max;
    pushToTransform();
}

void RectTransform::setPivot(Vec2 p) {
    anchoredPosition();
    if (!(pivot_ == p)) noteUiChange();
    pivot_ = p;
    pushToTransform();
}

// No push is needed, since this rectangle's anchor reference does not depend on its own size. Its
// children's references do, and they follow when they are next pushed.
void RectTransform::setSizeDelta(Vec2 s) {
    transform().markUi();
    if (!(sizeDelta_ == s)) noteUiChange();
    sizeDelta_ = s;
}

std::array<Vec2, 4> RectTransform::worldCorners() const {
    Rect r = rect();
    Vec2 lo = r.min, hi = r.max();
    const Vec2 local[4] = {lo, {lo.x, hi.y}, hi, {hi.x, lo.y}};
    std::array<Vec2, 4> out;
    for (int i = 0; i < 4; ++i) out[i] = xy(transform().transformPoint({local[i].x, local[i].y, 0}));
    return out;
}

Rect RectTransform::screenRect() const {
    auto c = worldCorners();
    Vec2 lo = c[0], hi = c[0];
    for (Vec2 p : c) {
        lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y)};
        hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y)};
    }
    return {lo, hi - lo};
}

std::array<Vec2, 4> RectTransform::cornersThrough(const Mat4& m) const {
    Rect r = rect();
    Vec2 lo = r.min, hi = r.max();
    const Vec2 local[4] = {lo, {lo.x, hi.y}, hi, {hi.x, lo.y}};
    std::array<Vec2, 4> out;
    for (int i = 0; i < 4; ++i) out[i] = xy(m.transformPoint({local[i].x, local[i].y, 0}));
    return out;
}

bool RectTransform::cornersContain(const std::array<Vec2, 4>& c, Vec2 p) {
    // The corners form a parallelogram; mirrored scales only flip its winding.
    float area = cross(c[1] - c[0], c[3] - c[0]);
    // Written as a negated comparison so that a NaN area is rejected too.
    if (!(std::fabs(area) > 1e-6f)) return false;
    float sign = area > 0 ? 1.0f : -1.0f;
    for (int i = 0; i < 4; ++i) {
        // Walks the edges backwards, each corner to the one before it. For an upright 100 x 50
        // rectangle at the origin the area is -5000, so sign is -1; on the bottom edge the point
        // (10, 10) gives -1000 and passes, (10, -10) gives +1000 and fails. A point on an edge
        // gives 0 and counts as inside.
        Vec2 a = c[i], b = c[(i + 3) % 4];
        if (sign * cross(b - a, p - a) > 0) return false;
    }
    return true;
}

RectTransform& rectTransformOf(GameObject& obj) {
    if (auto* r = obj.getComponent<RectTransform>()) return *r;
    return *obj.addComponent<RectTransform>();
}

}  // namespace eng
