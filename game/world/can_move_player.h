// The character's riding component: it counts stones as well as blocks and trees, is displaced
// two cells instead of one, and moves through its path agent while that is on.
#pragma once

#include "engine/nav/nav.h"
#include "game/world/can_move_block.h"

namespace sanshi {

class CanMovePlayer : public CanMoveBlock {
private:
    eng::Ref<eng::NavAgent> nav;
    std::uint32_t StoneLayer = 0;  // "Stone"

public:
    void MoveToRight() override;
    void MoveToForward() override;

protected:
    void onCreate() override;
    // A warp of the path agent while it is on, else a plain move.
    void SetPosition(eng::Vec3 pos) override;
};

}  // namespace sanshi
