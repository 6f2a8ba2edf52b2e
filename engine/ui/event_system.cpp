#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/app/app.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout.h"

namespace eng {

namespace {

bool eligible(const void* handler, Component* c) {
    return handler && c && c->isActiveAndEnabled();
}

// The object, from `start` up through its parents, that has an enabled handler of kind H.
template <class H>
GameObject* handlerFor(GameObject* start) {
    for (Transform* t = start ? &start->transform() : nullptr; t; t = t->parent())
        for (H* h : t->gameObject().getComponents<H>())
            if (eligible(h, dynamic_cast<Component*>(h))) return &t->gameObject();
    return nullptr;
}

// Calls `f` on every enabled handler of kind H on `obj`; a handler that raises ends only itself.
// Each handler is checked again just before its call, since an earlier one may have switched it
// off or torn its scene down.
template <class H, class F>
void sendTo(GameObject* obj, const char* what, F f) {
    if (!obj) return;
    std::vector<std::pair<H*, Ref<Component>>> targets;
    for (H* h : obj->getComponents<H>()) targets.emplace_back(h, dynamic_cast<Component*>(h));
    for (auto& target : targets) {
        H* h = target.first;
        if (eligible(h, target.second.get())) World::guarded(what, [&] { f(*h); });
    }
}

// Walks active objects only, carrying the local-to-world matrix down so each rectangle costs
// one matrix product. Order only has to grow along the walk, so a skipped subtree needs no
// counting. Every transform walked places UI: its changes count as UI changes from now on.
template <class Candidate>
void collectCandidates(Transform& node, const Mat4& parentToWorld, Canvas* canvas, int& order,
                       std::vector<std::uint32_t>& masks, std::vector<std::array<Vec2, 4>>& maskCorners,
                       std::vector<Candidate>& out) {
    GameObject& obj = node.gameObject();
    if (!obj.activeSelf()) return;
    node.markUi();
    const Mat4 toWorld = parentToWorld * Mat4::trs(node.localPosition(), node.localRotation(), node.localScale());
    auto* rt = obj.getComponent<RectTransform>();
    bool masked = false;
    if (auto* mask = obj.getComponent<RectMask>(); mask && mask->enabled() && rt) {
        // Nothing below a mask can be hit outside it.
        masks.push_back(static_cast<std::uint32_t>(maskCorners.size()));
        maskCorners.push_back(rt->cornersThrough(toWorld));
        masked = true;
    }
    for (Graphic* g : obj.getComponents<Graphic>()) {
        ++order;
        // The masks above a graphic are copied after it, so that its own range is contiguous.
        const auto first = static_cast<std::uint32_t>(maskCorners.size());
        for (std::uint32_t m : masks) maskCorners.push_back(maskCorners[m]);
        out.push_back({g, &obj, canvas, order, g->rectTransform().cornersThrough(toWorld), first,
                       static_cast<std::uint32_t>(masks.size())});
    }
    for (Transform* child : node.children())
        collectCandidates(*child, toWorld, canvas, order, masks, maskCorners, out);
    if (masked) masks.pop_back();
}

}  // namespace

EventSystem::EventSystem(World& world) : world_(world) {}

void EventSystem::refreshHitCandidates() const {
    if (hitStamp_ == uiChangeCount()) return;
    hitCandidates_.clear();
    hitMasks_.clear();
    std::vector<std::uint32_t> masks;
    int order = 0;
    for (Canvas* c : Canvas::rootCanvases(world_)) {
        Transform& t = c->transform();
        // The canvas is a root object, or nested under plain objects: start from its parent's pose.
        Mat4 above = t.parent() ? t.parent()->localToWorld() : Mat4::identity();
        t.markUi();
        if (c->gameObject().activeInHierarchy()) collectCandidates(t, above, c, order, masks, hitMasks_, hitCandidates_);
    }
    // The walk itself may have counted changes (rectangles added on the way): it saw them.
    hitStamp_ = uiChangeCount();
}

bool EventSystem::takesHit(const HitCandidate& h, Vec2 screen) const {
    const Graphic* g = h.graphic;
    if (!g->raycastTarget || !g->enabled() || !g->created()) return false;
    if (!RectTransform::cornersContain(h.corners, screen)) return false;
    for (std::uint32_t m = h.firstMask; m < h.firstMask + h.maskCount; ++m)
        if (!RectTransform::cornersContain(hitMasks_[m], screen)) return false;
    return true;
}

std::vector<RaycastResult> EventSystem::raycastAll(Vec2 screen) const {
    refreshHitCandidates();
    std::vector<RaycastResult> hits;
    for (const HitCandidate& h : hitCandidates_)
        if (takesHit(h, screen)) hits.push_back({h.graphic, h.gameObject, h.canvas, h.order});
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastResult& a, const RaycastResult& b) { return a.order > b.order; });
    return hits;
}

// Asked every frame by the character's pointer ray: the first hit answers, nothing is sorted,
// and a pointer that stays put over a UI that did not change gets the last answer again.
bool EventSystem::isPointerOverUI(Vec2 screen) const {
    refreshHitCandidates();
    if (overStamp_ == hitStamp_ && overPoint_.x == screen.x && overPoint_.y == screen.y) return overAnswer_;
    overAnswer_ = std::any_of(hitCandidates_.begin(), hitCandidates_.end(),
                              [&](const HitCandidate& h) { return takesHit(h, screen); });
    overPoint_ = screen;
    overStamp_ = hitStamp_;
    return overAnswer_;
}

bool EventSystem::laidOut() const {
    const App& app = world_.app();
    return layoutStamp_ == uiChangeCount() && layoutWidth_ == app.screenWidth() && layoutHeight_ == app.screenHeight();
}

void EventSystem::noteLaidOut() {
    layoutStamp_ = uiChangeCount();
    layoutWidth_ = world_.app().screenWidth();
    layoutHeight_ = world_.app().screenHeight();
}

std::vector<Canvas*> EventSystem::canvases() const {
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    std::vector<Canvas*> out;
    out.reserve(canvases_.size());
    for (auto& c : canvases_) out.push_back(c.get());
    return out;
}

bool EventSystem::isPointerOverUI() const {
    if (pressOnUI_) return true;
    if (uiTookPointerFrame_ != 0 && uiTookPointerFrame_ == world_.time().frameCount) return true;
    Input* in = world_.findSystem<Input>();
    return in && isPointerOverUI(in->pointerPosition());
}

bool EventSystem::pointerBelongsToUI() const {
    return restOnUI_ || isPointerOverUI();
}

void EventSystem::onInput(World& world) {
    Input& in = world.system<Input>();
    Canvas::layoutAll(world);
    Vec2 p = in.pointerPosition();
    if (restOnUI_ && !(*restOnUI_ == p)) restOnUI_.reset();
    pointer_.delta = p - lastPosition_;
    pointer_.position = p;
    lastPosition_ = p;
    if (!sendEvents) return;
    rememberPointerOnUI(in, p);
    if (in.buttonDown()) press(p);
    if (held_) move(p);
    if (in.buttonReleased() && held_) release(p);
    if (in.scrollDelta() != 0) scroll(p, in.scrollDelta());
}

// Hit-tested before delivery: the element may hide itself in its handler, and the tap must
// still count as the UI's for the rest of the frame. A press on an element keeps the pointer
// the UI's until its release, wherever the pointer has gone meanwhile.
void EventSystem::rememberPointerOnUI(const Input& in, Vec2 p) {
    if (!in.buttonDown() && !in.buttonReleased()) return;
    const bool hit = isPointerOverUI(p);
    if (in.buttonDown()) {
        pressOnUI_ = hit;
        restOnUI_.reset();
    }
    if (hit || (in.buttonReleased() && pressOnUI_)) uiTookPointerFrame_ = world_.time().frameCount;
    if (in.buttonReleased()) {
        if (hit || pressOnUI_) restOnUI_ = p;
        pressOnUI_ = false;
    }
}

void EventSystem::press(Vec2 p) {
    auto hits = raycastAll(p);
    GameObject* top = hits.empty() ? nullptr : hits.front().gameObject;
    pointer_ = PointerEventData{};
    pointer_.position = pointer_.pressPosition = p;
    held_ = true;
    downTarget_ = handlerFor<IPointerDownHandler>(top);
    clickTarget_ = handlerFor<IPointerClickHandler>(top);
    dragTarget_ = handlerFor<IDragHandler>(top);
    pointer_.pointerPress = downTarget_ ? downTarget_ : clickTarget_;
    sendTo<IPointerDownHandler>(downTarget_.get(), "pointer down",
                                [&](IPointerDownHandler& h) { h.OnPointerDown(pointer_); });
}

void EventSystem::move(Vec2 p) {
    GameObject* drag = dragTarget_.get();
    if (!drag) return;
    if (!pointer_.dragging && (p - pointer_.pressPosition).length() >= dragThreshold) {
        pointer_.dragging = true;
        pointer_.pointerDrag = drag;
        sendTo<IBeginDragHandler>(drag, "begin drag", [&](IBeginDragHandler& h) { h.OnBeginDrag(pointer_); });
        // A drag is not a tap: the pressed element is released now and gets no click.
        if (downTarget_.get() != drag) {
            sendTo<IPointerUpHandler>(downTarget_.get(), "pointer up",
                                      [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
            downTarget_.reset();
        }
        clickTarget_.reset();
        pointer_.pointerPress.reset();
    }
    if (pointer_.dragging && !(pointer_.delta == Vec2{}))
        sendTo<IDragHandler>(drag, "drag", [&](IDragHandler& h) { h.OnDrag(pointer_); });
}

void EventSystem::scroll(Vec2 p, float notches) {
    auto hits = raycastAll(p);
    GameObject* target = handlerFor<IScrollHandler>(hits.empty() ? nullptr : hits.front().gameObject);
    PointerEventData e = pointer_;
    e.position = p;
    e.scrollDelta = {0, notches};
    sendTo<IScrollHandler>(target, "scroll", [&](IScrollHandler& h) { h.OnScroll(e); });
}

void EventSystem::release(Vec2 p) {
    pointer_.position = p;
    sendTo<IPointerUpHandler>(downTarget_.get(), "pointer up", [&](IPointerUpHandler& h) { h.OnPointerUp(pointer_); });
    if (GameObject* pressed = clickTarget_.get()) {
        auto hits = raycastAll(p);
        GameObject* top = hits.empty() ? nullptr : hits.front().gameObject;
        if (handlerFor<IPointerClickHandler>(top) == pressed)
            sendTo<IPointerClickHandler>(pressed, "click",
                                         [&](IPointerClickHandler& h) { h.OnPointerClick(pointer_); });
    }
    if (pointer_.dragging)
        sendTo<IEndDragHandler>(dragTarget_.get(), "end drag", [&](IEndDragHandler& h) { h.OnEndDrag(pointer_); });
    reset();
    pointer_.position = p;
}

void EventSystem::reset() {
    held_ = false;
    downTarget_.reset();
    clickTarget_.reset();
    dragTarget_.reset();
    pointer_.pointerPress.reset();
    pointer_.pointerDrag.reset();
    pointer_.dragging = false;
}

}  // namespace eng
