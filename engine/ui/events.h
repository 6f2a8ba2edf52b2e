// Pointer events of the UI. A component receives one by deriving from the handler interface;
// the event system delivers it only while that component is enabled and its object active.
// The handler names are the ones the game's components implement (`OnPointerDown`, ...).
#pragma once

#include "engine/core/ref.h"
#include "engine/math/vec.h"

namespace eng {

class GameObject;

struct PointerEventData {
    Vec2 position;                 // screen pixels, origin bottom-left
    Vec2 pressPosition;            // where the current press began
    Vec2 delta;                    // pointer movement since the last frame
    Vec2 scrollDelta;              // wheel notches this frame (y positive away from the player)
    Ref<GameObject> pointerPress;  // object that received the press (or will get the click)
    Ref<GameObject> pointerDrag;   // object being dragged, if any
    bool dragging = false;
    bool used = false;  // a handler may mark the event as consumed
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
// Press and release on the same element.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
// The mouse wheel turned over the element.
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};

}  // namespace eng
