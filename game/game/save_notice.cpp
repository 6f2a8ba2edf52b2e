/*
 * Shows a line of text on a plate, holds it, fades it out and switches the plate off. The counter
 * shownSeconds drives this: Show sets it to 0, onUpdate adds frame time and sets it to -1 once the
 * fade is over.
 */
#include "game/game/save_notice.h"

#include <algorithm>

#include "engine/scene/world.h"
#include "engine/ui/ui.h"

namespace sanshi {

void SaveNotice::onCreate() {
    if (eng::Image* p = plate.get()) {
        plateAlpha = p->color.a;
        p->gameObject().setActive(false);
    }
}

void SaveNotice::Show(const std::string& text) {
    eng::Image* p = plate.get();
    eng::Text* t = line.get();
    if (!p || !t) return;
    t->text = text;
    // Calling Show during a fade starts the full hold again.
    shownSeconds = 0;
    SetAlpha(1);
    p->gameObject().setActive(true);
}

std::string SaveNotice::Showing() const {
    const eng::Image* p = plate.get();
    const eng::Text* t = line.get();
    if (shownSeconds < 0 || !p || !t || !p->gameObject().activeInHierarchy()) return {};
    return t->text;
}

void SaveNotice::onUpdate() {
    if (shownSeconds < 0) return;
    shownSeconds += world().time().deltaTime;
    const float fading = shownSeconds - kHoldSeconds;
    if (fading >= kFadeSeconds) {
        shownSeconds = -1;
        if (eng::Image* p = plate.get()) p->gameObject().setActive(false);
        return;
    }
    // At 2.9 seconds `fading` is 0.4, so the alpha is 0.5; a plate whose own alpha is 0.6 is then
    // drawn at 0.3.
    SetAlpha(fading <= 0 ? 1 : 1 - fading / kFadeSeconds);
}

void SaveNotice::SetAlpha(float alpha) {
    if (eng::Image* p = plate.get()) p->color.a = plateAlpha * alpha;
    if (eng::Text* t = line.get()) t->color.a = alpha;
}

}  // namespace sanshi
