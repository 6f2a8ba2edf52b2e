// The sound switch of the start screen and level select: one press turns music and effects off
// or on together, and the game remembers it. Its caption tells the remembered setting: what the
// player hears, except in a run started silent, where a press changes what the next run hears.
#pragma once

#include "engine/core/ref.h"
#include "engine/scene/scene.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace sanshi {

class SoundButton : public eng::Component {
public:
    static constexpr const char* kOnText = "声音：开";
    static constexpr const char* kOffText = "声音：关";

    eng::Ref<eng::Text> caption;

    void OnClick();
    // The caption of the remembered setting (also after another game changed it).
    void ShowState();

protected:
    void onStart() override;

private:
    eng::Ref<eng::Button> button;
};

}  // namespace sanshi
