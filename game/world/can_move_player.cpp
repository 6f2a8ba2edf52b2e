/*
 * Adapts the riding behaviour to the character, whose moves go through its path agent while that
 * is enabled.
 */
#include "game/world/can_move_player.h"

namespace sanshi {

void CanMovePlayer::onCreate() {
    nav = getComponent<eng::NavAgent>();
    StoneLayer = eng::Layers::mask("Stone");
}

void CanMovePlayer::SetPosition(eng::Vec3 pos) {
    eng::NavAgent* agent = nav.get();
    if (agent && agent->enabled())
        agent->warp(pos);
    else
        transform().setPosition(pos);
}

// With maxXZ 50 a displaced character lands at 44 or 56, clear of a stone at 47 or 53.
void CanMovePlayer::MoveToRight() {
    PlaceOnSidePlane(eng::Vec3::right(), maxXZ, 6, StoneLayer | layer | treeLayer);
}

void CanMovePlayer::MoveToForward() {
    PlaceOnSidePlane(eng::Vec3::back(), -maxXZ, 6, StoneLayer | layer | treeLayer);
}

}  // namespace sanshi
