// A level's instructions. Two steps: the first until the gate opens, then the second; both go as
// soon as the player asks for an axis view. A single line (no second step) shows for the whole
// level.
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
    bool Lone() const;
    void OpenGate();
    void TutEnd();
};

}  // namespace sanshi
