/*
 * Each press multiplies the current scale by kPressScale and each release divides by it, so the
 * size returns to its start only when the two handlers run in pairs.
 */
#include "game/ui/my_button.h"

#include "engine/assets/assets.h"
#include "engine/audio/audio.h"

namespace sanshi {

namespace {
constexpr float kPressScale = 1.1f;
}

void MyButton::onCreate() {
    auto* src = gameObject().addComponent<eng::AudioSource>();
    src->clip = eng::Assets::loadClip("Button2");
    audioSource = src;
}

void MyButton::OnPointerDown(eng::PointerEventData&) {
    transform().setLocalScale(transform().localScale() * kPressScale);
    if (eng::AudioSource* src = audioSource.get()) {
        // Starts the sound 25 ms into the clip.
        src->setTime(0.025f);
        src->play();
    }
}

void MyButton::OnPointerUp(eng::PointerEventData&) {
    transform().setLocalScale(transform().localScale() / kPressScale);
}

}  // namespace sanshi
