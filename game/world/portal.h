// Portals: a prop that sends the full-size character to its linked portal. The character shrinks
// while rising, a light sphere flies straight to the link, and the character grows there while
// sinking. In the right and forward views a portal with anything in line with it along the view
// axis cannot be used until the view returns or the character steps out of it.
#pragma once

#include "engine/core/ref.h"
#include "engine/scene/routine.h"
#include "game/world/prop.h"

namespace sanshi {

class PlayerController;

class Portal : public Prop {
public:
    eng::Ref<Portal> linkPortal;

    void MoveToRight() override;
    void MoveToForward() override;
    void MoveToOrig() override;

    // Whether the portal may start a passage.
    bool CanUse() const { return canUse; }
    // Whether a passage could start from here now, as far as the portals go: this one and its
    // link can be used and the link is switched on (the character's own state aside).
    bool UsableNow() const;
    // This portal's light sphere (switched off except during a flight from here).
    eng::GameObject* Sphere() const { return sphereObj.get(); }
    // Whether a passage from this portal is under way (for tests and tools).
    bool Passing() const { return passage_.running(); }

    static constexpr float kShrinkPerSecond = 3;
    static constexpr float kGrowPerSecond = 4;
    static constexpr float kRisePerSecond = 4.5f;  // 3 x 1.5: about 1.5 units over the shrink
    static constexpr float kFlightSpeed = 15;
    static constexpr float kArrivalRadius = 0.5f;

protected:
    void onCreate() override;
    void onTriggerEnter(eng::Collider& other) override;
    void onTriggerExit(eng::Collider& other) override;

private:
    bool MayStartPassage(const eng::Collider& other) const;
    // Clears canUse when a ray either way along `axis` meets anything but layer 0.
    void CheckInLine(eng::Vec3 axis);
    eng::Routine PortalCoroutine();
    // Places this portal's sphere and switches it on or off (no sphere: nothing to show).
    void SetSphere(bool on, eng::Vec3 at);
    void LandAtLink();

    eng::Ref<PlayerController> player;
    eng::Ref<eng::GameObject> sphereObj;
    bool canUse = true;
    eng::RoutineHandle passage_;
};

}  // namespace sanshi
