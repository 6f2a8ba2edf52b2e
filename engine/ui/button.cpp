/*
 * Turns pointer events into a pressed flag and a tint on the target graphic, and passes a click on
 * to the listeners while the button accepts clicks.
 */
#include "engine/ui/button.h"

namespace eng {

void Button::onCreate() {
    if (!targetGraphic) targetGraphic = getComponent<Image>();
    applyTint();
}

void Button::onDisable() {
    pressed_ = false;
    // Written directly because applyTint() would keep a non-interactable button in its disabled
    // colour; onEnable() picks the tint again.
    if (Graphic* g = targetGraphic.get()) g->tint = normalColor;
}

void Button::setInteractable(bool on) {
    interactable_ = on;
    if (!on) pressed_ = false;
    applyTint();
}

void Button::applyTint() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    if (!interactable_)
        g->tint = disabledColor;
    else
        g->tint = pressed_ ? pressedColor : normalColor;
}

void Button::OnPointerDown(PointerEventData&) {
    if (!interactable_) return;
    pressed_ = true;
    applyTint();
}

void Button::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    applyTint();
}

void Button::OnPointerClick(PointerEventData&) {
    if (acceptsClicks()) onClick.invoke();
}

}  // namespace eng
