// The tutorial level's two instructions: the first until the gate opens, then the second; both
// go as soon as the player asks for an axis view.
#pragma once

#include "engine/core/ref.h"
#include "engine/scene/scene.h"

namespace sanshi {

class Tutorial : public eng::Component {
public:
    eng::Ref<eng::GameObject> step1;
    eng::Ref<eng::GameObject> step2;

protected:
    void onCreate() override;

private:
    void OpenGate();
    void TutEnd();
};

}  // namespace sanshi
