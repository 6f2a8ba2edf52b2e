// A coin: counted when the level starts (not registered as a block), collected when the character
// touches it; the last one opens the gate. It turns its face toward the way the camera looks and
// sways slowly to either side of it, so it always shows its face and never sits edge-on; from
// above (the camera looking straight down) it keeps the last way it faced and lies face-up.
#pragma once

#include "engine/math/vec.h"
#include "game/world/prop.h"

namespace sanshi {

class Coin : public Prop {
public:
    static constexpr float kSwayDegrees = 35;  // to either side of facing the camera, well short of edge-on
    static constexpr float kSwaySeconds = 2.4f;  // one sway to and fro

    // The turn about the vertical the coin has now: facing the camera, swayed.
    eng::Quat Facing() const;

protected:
    void onStart() override;
    void onUpdate() override;
    void onTriggerEnter(eng::Collider& other) override;

private:
    eng::Quat toCamera_;  // facing the camera's way, flattened onto the ground
    float sway_ = 0;      // seconds into the sway
};

}  // namespace sanshi
