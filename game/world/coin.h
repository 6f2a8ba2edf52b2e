// A coin: counted when the level starts (not registered as a block), spinning once a second,
// collected when the character touches it; the last one opens the gate.
#pragma once

#include "game/world/prop.h"

namespace sanshi {

class Coin : public Prop {
protected:
    void onStart() override;
    void onUpdate() override;
    void onTriggerEnter(eng::Collider& other) override;
};

}  // namespace sanshi
