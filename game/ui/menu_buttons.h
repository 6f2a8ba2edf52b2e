// The buttons of the screens outside level play: start (on press), quit (asks the scene's UI
// manager through the bus) and end (back to level select).
#pragma once

#include "engine/core/ref.h"
#include "engine/scene/scene.h"
#include "engine/ui/events.h"

namespace eng {
class Button;
}

namespace sanshi {

// Goes to level select the moment it is pressed, without waiting for the release.
class StartButton : public eng::Component, public eng::IPointerDownHandler {
public:
    void OnPointerDown(eng::PointerEventData& eventData) override;

protected:
    void onCreate() override;

private:
    eng::Ref<eng::Button> button;
};

class QuitButton : public eng::Component {
protected:
    void onCreate() override;

private:
    void OnClickBtn();
    eng::Ref<eng::Button> button;
};

class EndButton : public eng::Component {
protected:
    void onCreate() override;

private:
    void OnButtonClick();
};

}  // namespace sanshi
