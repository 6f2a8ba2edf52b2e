// The press effect of a button: grows by a tenth and clicks ("Button2") on press, shrinks back on
// release.
#pragma once

#include "engine/core/ref.h"
#include "engine/scene/scene.h"
#include "engine/ui/events.h"

namespace eng {
class AudioSource;
}

namespace sanshi {

class MyButton : public eng::Component, public eng::IPointerDownHandler, public eng::IPointerUpHandler {
public:
    void OnPointerDown(eng::PointerEventData& eventData) override;
    void OnPointerUp(eng::PointerEventData& eventData) override;

protected:
    void onCreate() override;

private:
    eng::Ref<eng::AudioSource> audioSource;
};

}  // namespace sanshi
