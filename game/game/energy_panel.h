// The energy display: "n/5", and a ten-minute countdown that gives a point back while it is on
// screen. Hidden when the game does not use energy.
#pragma once

#include "engine/core/ref.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene.h"

namespace eng {
class Text;
}

namespace sanshi {

class EnergyPanel : public eng::Component {
public:
    eng::Ref<eng::Text> energyText;

    bool CountdownRunning() const { return timeCoroutine.running(); }

protected:
    void onStart() override;
    void onUpdate() override;

private:
    eng::Routine StartTime();

    eng::RoutineHandle timeCoroutine;
};

}  // namespace sanshi
