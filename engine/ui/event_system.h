// Delivers pointer input to UI elements. In the frame's input phase (after Input has read the
// platform's events) it lays out every canvas, hit-tests the pointer and sends:
//   press   -> OnPointerDown to the topmost hit element, or the nearest parent that handles it;
//   release -> OnPointerUp to the object that got the press, wherever the pointer is now, then
//              OnPointerClick when the release is over the same click handler as the press;
//   moving a held pointer past the drag threshold -> OnBeginDrag / OnDrag / OnEndDrag to the
//              nearest drag handler; a drag that starts cancels the pending click;
//   wheel   -> OnScroll to the nearest scroll handler under the pointer.
// Hit: an active, enabled Graphic with raycastTarget whose rectangle contains the point and every
// clipping rectangle above it contains it too; on top: higher canvas sortingOrder, then later in
// hierarchy order (a later sibling lies above an earlier one and its children above it).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vec.h"
#include "engine/input/input.h"
#include "engine/scene/world.h"
#include "engine/ui/events.h"

namespace eng {

class Graphic;
class Canvas;

struct RaycastResult {
    Graphic* graphic = nullptr;
    GameObject* gameObject = nullptr;
    Canvas* canvas = nullptr;
    int order = 0;  // draw position over all canvases; higher is on top
};

class EventSystem : public WorldSystem {
public:
    // Input must read the platform's events before this system reads Input.
    using RunsAfter = eng::RunsAfter<Input>;

    explicit EventSystem(World& world);

    // Every hit element under a screen point, topmost first.
    std::vector<RaycastResult> raycastAll(Vec2 screen) const;
    // Whether the current pointer position is over any hit element, or this frame's release or
    // the held pointer's press landed on one (which may have gone since: a button that hides
    // itself on click). A press on an element holds until its release, even when the pointer has
    // slid off it.
    bool isPointerOverUI() const;
    bool isPointerOverUI(Vec2 screen) const;
    // Whether the pointer is the UI's for what lies behind it (a hover highlight): over an element
    // as above, or at rest where a press or release on an element let go of it. A mouse that
    // clicked a button still rests on the button's spot when the button has gone (a dialog that
    // closed, a level that loaded in its place); it points at the world again once it moves or
    // presses anew.
    bool pointerBelongsToUI() const;

    float dragThreshold = 10;  // pixels a held pointer must travel before a drag begins
    // Switched off, the system delivers nothing (hit-testing still answers).
    bool sendEvents = true;

    const PointerEventData& pointer() const { return pointer_; }

    // Canvases of this world in the order they were created (each registers on creation), so
    // that finding them needs no search through every object.
    void registerCanvas(Canvas* c) { canvases_.emplace_back(c); }
    std::vector<Canvas*> canvases() const;

    void onInput(World& world) override;
    void onSceneUnloaded(World&) override { reset(); }

    // Whether the canvases were laid out since the UI last changed (uiChangeCount) at this
    // screen size; Canvas::layoutAll lays out only when not, and says when it has.
    bool laidOut() const;
    void noteLaidOut();

private:
    void press(Vec2 p);
    void release(Vec2 p);
    void move(Vec2 p);
    void scroll(Vec2 p, float notches);
    void reset();
    void rememberPointerOnUI(const Input& in, Vec2 p);

    World& world_;
    PointerEventData pointer_;
    Ref<GameObject> downTarget_;   // got OnPointerDown, will get OnPointerUp
    Ref<GameObject> clickTarget_;  // click handler under the press
    Ref<GameObject> dragTarget_;   // drag handler under the press
    bool held_ = false;
    Vec2 lastPosition_{};
    std::uint64_t uiTookPointerFrame_ = 0;  // frame whose press or release hit an element
    // The held pointer was pressed on an element. Kept over a scene load: the release belongs to
    // that press.
    bool pressOnUI_ = false;
    // The pointer was let go of over the UI (its press or its release was an element's) and has
    // not moved since: where it was let go. Kept over a scene load, as the press is.
    std::optional<Vec2> restOnUI_;
    mutable std::vector<Ref<Canvas>> canvases_;

    // What the pointer can hit, found by one walk over the canvases and kept while the UI does
    // not change: every graphic with its screen corners and the masks above it. Whether a
    // graphic takes hits (raycastTarget, enabled) is read at each query; its changes count as UI
    // changes.
    struct HitCandidate {
        Graphic* graphic;
        GameObject* gameObject;
        Canvas* canvas;
        int order;
        std::array<Vec2, 4> corners;
        std::uint32_t firstMask, maskCount;  // in hitMasks_
    };
    void refreshHitCandidates() const;
    bool takesHit(const HitCandidate& h, Vec2 screen) const;  // whether the candidate is hit at that point
    mutable std::vector<HitCandidate> hitCandidates_;
    mutable std::vector<std::array<Vec2, 4>> hitMasks_;
    mutable std::uint64_t hitStamp_ = 0;
    // The last answer of isPointerOverUI(point), right while the UI has not changed.
    mutable Vec2 overPoint_{};
    mutable std::uint64_t overStamp_ = 0;
    mutable bool overAnswer_ = false;
    std::uint64_t layoutStamp_ = 0;
    int layoutWidth_ = -1, layoutHeight_ = -1;
};

}  // namespace eng
