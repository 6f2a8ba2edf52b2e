// Garages: ground tiles with a trigger volume over them (GaragerTrgiger, on a child). A stone
// that enters the volume while it is pushed or falling switches the garage's mechanism on; a
// stone pushed out of it switches the mechanism off.
#pragma once

#include "engine/core/ref.h"
#include "game/world/ground.h"
#include "game/world/mechanism.h"

namespace sanshi {

class PlayerController;

class Garage : public Ground {
public:
    Garage();

    // The mechanism this garage switches (either variant).
    eng::Ref<Mechanism> mechanism;
};

class GaragerTrgiger : public eng::Component {
protected:
    void onCreate() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

private:
    eng::Ref<Garage> garage;
    eng::Ref<PlayerController> player;
};

}  // namespace sanshi
