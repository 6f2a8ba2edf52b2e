/*
 * Flips the game-wide sound setting on a click and keeps the caption in step with it.
 */
#include "game/ui/sound_button.h"

#include "engine/ui/ui.h"
#include "game/game/game_manager.h"

namespace sanshi {

void SoundButton::onStart() {
    button = getComponent<eng::Button>();
    if (eng::Button* b = button.get()) b->onClick.addListener(eng::Action<>(this, &SoundButton::OnClick));
    ShowState();
}

void SoundButton::OnClick() {
    GameManager::SetSoundOn(!GameManager::SoundOn);
    // Reads the setting back from GameManager, so the caption follows what is stored there.
    ShowState();
}

void SoundButton::ShowState() {
    if (eng::Text* t = caption.get()) t->text = GameManager::SoundOn ? kOnText : kOffText;
}

}  // namespace sanshi
