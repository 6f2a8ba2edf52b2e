// Props stand on the blocks: coins, the gate, portals. In the side views a prop is never
// switched off; it goes 6 units behind the plane when something lies on its viewer's side,
// else 6 in front when something lies on the far side, else onto the plane.
#pragma once

#include "game/world/block_base.h"

namespace sanshi {

class Prop : public BlockBase {
private:
    std::uint32_t stoneLayer = 0;  // "Stone"

public:
    void MoveToRight() override;
    void MoveToForward() override;

protected:
    void onCreate() override;

private:
    void PlaceOnSidePlane(eng::Vec3 viewer, float plane);
};

}  // namespace sanshi
