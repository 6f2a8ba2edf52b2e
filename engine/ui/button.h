// Buttons: a click list, an interactable switch, and a colour tint on the target image for the
// pressed and disabled states. A button that is disabled (component switched off) or not
// interactable ignores clicks.
#pragma once

#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/ui/events.h"
#include "engine/ui/graphics.h"

namespace eng {

// A list of no-argument listeners, invoked in the order they were added.
class UiEvent {
public:
    void addListener(Action<> a) { listeners_ += a; }
    void removeListener(const Action<>& a) { listeners_ -= a; }
    void removeAllListeners() { listeners_ = {}; }
    size_t listenerCount() const { return listeners_.size(); }
    void invoke() const { listeners_.invokeIfAny(); }

private:
    Action<> listeners_;
};

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    UiEvent onClick;
    Ref<Graphic> targetGraphic;  // filled on creation with the Image on the same object if unset
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    bool pressed() const { return pressed_; }
    // Whether a click now would run the listeners.
    bool acceptsClicks() const { return interactable_ && isActiveAndEnabled(); }

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;

protected:
    void onCreate() override;
    void onEnable() override { applyTint(); }
    void onDisable() override;

private:
    void applyTint();
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace eng
