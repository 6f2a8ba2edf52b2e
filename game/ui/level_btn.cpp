/*
 * Turns the player's progress into the look and behaviour of one level button. The first frame
 * reads the level from the object's name and hooks up the click, then Show() compares it with
 * GameManager::LevelMax, and can be called again later.
 */
#include "game/ui/level_btn.h"

#include <string>

#include "engine/ui/ui.h"
#include "game/game/game_manager.h"
#include "game/ui/my_button.h"
#include "game/util/fun_lib.h"

namespace sanshi {

void LevelBtn::onStart() {
    myButton = getComponent<MyButton>();
    level = FunLib::GetIntInString(gameObject().name());
    button = getComponent<eng::Button>();
    if (eng::Button* b = button.get()) b->onClick.addListener(eng::Action<>(this, &LevelBtn::OnClickButton));
    Show();
}

// With LevelMax at 5, level 4 is open and marked won, level 5 is open without the mark, and level
// 6 is locked with both button components disabled.
void LevelBtn::Show() {
    if (level == 0) return;  // before its first frame
    const bool unlocked = level <= GameManager::LevelMax;
    if (eng::Text* t = levelText.get()) {
        t->gameObject().setActive(unlocked);
        t->text = std::to_string(level);
    }
    if (eng::Text* t = lockedText.get()) t->text = std::to_string(level);
    if (eng::GameObject* lock = lockImgObj.get()) lock->setActive(!unlocked);
    if (eng::GameObject* won = wonMark.get()) won->setActive(level < GameManager::LevelMax);
    if (eng::Button* b = button.get()) b->setEnabled(unlocked);
    if (MyButton* m = myButton.get()) m->setEnabled(unlocked);
}

void LevelBtn::OnClickButton() {
    GameManager::LoadLevel(level);
}

}  // namespace sanshi
