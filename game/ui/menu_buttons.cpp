/*
 * Connects the buttons to GameManager or the message bus, which do the actual work.
 */
#include "game/ui/menu_buttons.h"

#include "engine/ui/ui.h"
#include "game/core/message_manager.h"
#include "game/game/game_manager.h"

namespace sanshi {

void StartButton::onCreate() {
    button = getComponent<eng::Button>();
}

void StartButton::OnPointerDown(eng::PointerEventData&) {
    // Level 0 stands for level select.
    GameManager::LoadLevel(0);
}

void QuitButton::onCreate() {
    button = getComponent<eng::Button>();
    if (eng::Button* b = button.get()) b->onClick.addListener(eng::Action<>(this, &QuitButton::OnClickBtn));
}

void QuitButton::OnClickBtn() {
    // Only sends the request; what quitting involves is left to the handler of this key.
    MessageManager::Run(MsgKey::Quit);
}

void EndButton::onCreate() {
    if (auto* b = getComponent<eng::Button>()) b->onClick.addListener(eng::Action<>(this, &EndButton::OnButtonClick));
}

void EndButton::OnButtonClick() {
    GameManager::LoadLevel(0);
}

}  // namespace sanshi
