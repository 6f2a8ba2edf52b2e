// The gate: closed until the last coin runs "OpenGate"; the open gate, entered by the
// character, runs "Win" once.
#pragma once

#include "engine/core/ref.h"
#include "game/world/prop.h"

namespace eng {
class AudioSource;
}

namespace sanshi {

class Gate : public Prop {
public:
    eng::Ref<eng::GameObject> effect;  // the opening effect, switched on when the gate opens
    // The opening sound. Its source sits on an object of its own beside the gate, which no view
    // change switches off: seen from above, a gate under a block is switched off with everything
    // on it, and a switched-off source cannot play, yet the gate still opens then.
    eng::Ref<eng::AudioSource> sound;

    void OpenGate();
    bool IsOpen() const { return open; }

protected:
    void onCreate() override;
    void onTriggerEnter(eng::Collider& other) override;

private:
    bool open = false;
};

}  // namespace sanshi
