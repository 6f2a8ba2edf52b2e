// The gate: closed until the last coin runs "OpenGate"; the open gate, entered by the
// character, runs "Win" once.
#pragma once

#include "engine/core/ref.h"
#include "game/world/prop.h"

namespace sanshi {

class Gate : public Prop {
public:
    eng::Ref<eng::GameObject> effect;  // the opening effect, switched on when the gate opens

    void OpenGate();
    bool IsOpen() const { return open; }

protected:
    void onCreate() override;
    void onTriggerEnter(eng::Collider& other) override;

private:
    bool open = false;
};

}  // namespace sanshi
