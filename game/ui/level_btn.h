// A level button of the level-select grid. Its level number is every digit of its object's
// name; the level is open when it is at most GameManager::LevelMax, decided on its first frame.
#pragma once

#include "engine/core/ref.h"
#include "engine/scene/scene.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace sanshi {

class MyButton;

class LevelBtn : public eng::Component {
public:
    eng::Ref<eng::GameObject> lockImgObj;
    eng::Ref<eng::Text> levelText;
    eng::Ref<eng::Text> lockedText;  // the number on the lock of a locked level; may be unset
    // Shown when the level is won: a level below GameManager::LevelMax (winning level n opens
    // level n + 1), decided with the lock.
    eng::Ref<eng::GameObject> wonMark;

    int Level() const { return level; }
    // The lock, the number and the won mark for the progress now (also after another game
    // raised it).
    void Show();

protected:
    void onStart() override;

private:
    void OnClickButton();

    eng::Ref<MyButton> myButton;
    eng::Ref<eng::Button> button;
    int level = 0;
};

}  // namespace sanshi
