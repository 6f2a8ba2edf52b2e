/*
 * Runs the refused tap's line on a countdown: Say() fills it, onUpdate() drains and fades it, and
 * Hide() ends it.
 */
#include "game/ui/refusal_line.h"

#include <algorithm>

#include "engine/scene/world.h"
#include "engine/ui/graphics.h"

namespace sanshi {

void RefusalLine::onCreate() {
    // Read before Hide(), which writes alpha_ back into the colour and would otherwise replace the
    // text's own opacity with the default 1.
    if (eng::Text* t = text.get()) alpha_ = t->color.a;
    Hide();
}

void RefusalLine::Say(std::string_view line) {
    eng::Text* t = text.get();
    if (!t) return;
    if (line.empty()) return Hide();
    t->text = std::string(line);
    t->color.a = alpha_;
    t->gameObject().setActive(true);
    left_ = kSeconds;
}

std::string_view RefusalLine::Shown() const {
    const eng::Text* t = text.get();
    return t && t->gameObject().activeInHierarchy() ? std::string_view(t->text) : std::string_view();
}

void RefusalLine::onUpdate() {
    eng::Text* t = text.get();
    if (!t || !t->gameObject().activeSelf()) return;
    left_ -= world().time().deltaTime;
    if (left_ <= 0) return Hide();
    // Full opacity until kFadeSeconds remain, then linear: 0.2 s left gives half of alpha_.
    t->color.a = alpha_ * std::min(1.0f, left_ / kFadeSeconds);
}

void RefusalLine::Hide() {
    left_ = 0;
    if (eng::Text* t = text.get()) {
        t->color.a = alpha_;
        t->gameObject().setActive(false);
    }
}

}  // namespace sanshi
