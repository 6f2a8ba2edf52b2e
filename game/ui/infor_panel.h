// The game's one dialog: a message and two buttons, each with its own caption and callback. It
// opens with record 0 of its RectTransformAnimation, closes with record 1 after either button,
// and destroys itself when the closing ends. Its buttons take no taps for its first moments.
#pragma once

#include <string>

#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/scene/scene.h"

namespace eng {
class Text;
class Button;
}  // namespace eng

namespace sanshi {

class RectTransformAnimation;

class InforPanel : public eng::Component {
public:
    // Seconds after opening during which its buttons ignore taps.
    static constexpr double kIgnoreTapsSeconds = 0.3;

    eng::Ref<eng::Text> msgText;
    eng::Ref<eng::Text> btn1Text;
    eng::Ref<eng::Text> btn2Text;
    eng::Ref<eng::Button> button1;
    eng::Ref<eng::Button> button2;

    // Fills and opens a dialog that ShowPanel has just made. Empty callbacks only close.
    void Init(const std::string& msg, const std::string& btn1str, const std::string& btn2str, eng::Action<> action1,
              eng::Action<> action2);

protected:
    void onCreate() override;

private:
    void OnClickBtn1();
    void OnClickBtn2();
    void Close();
    bool TakesTaps() const;

    eng::Action<> btn1Action;
    eng::Action<> btn2Action;
    eng::Ref<RectTransformAnimation> anim;
    double openedAt = 0;  // game time of the latest Init
};

}  // namespace sanshi
