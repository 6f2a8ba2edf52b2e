// The energy display: "n/5" up to the cap, the number alone above it, and a ten-minute countdown
// that gives a point back while it is on screen, with the time left until that point. Hidden
// when the game does not use energy. The level's HUD shows one that only shows: the countdown
// is the level-select screen's.
#pragma once

#include <cstdint>
#include <string>

#include "engine/app/app.h"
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
    eng::Ref<eng::Text> timeText;  // the time until the next point; empty at the cap; may be unset
    bool givesPoints = true;       // false: shows the energy only (no countdown, no time)

    // "3/5" up to the cap, "12" above it.
    static std::string EnergyLine(int energy);
    // "9:59后体力+1": the minutes and seconds until the next point.
    static std::string NextPointLine(std::int64_t seconds);

    bool CountdownRunning() const { return timeCoroutine.running(); }

protected:
    void onStart() override;
    void onUpdate() override;

private:
    eng::Routine StartTime();

    eng::RoutineHandle timeCoroutine;
    eng::DateTime pointAt;  // when the running countdown gives its point
};

}  // namespace sanshi
