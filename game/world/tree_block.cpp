/*
 * Pins the tree to the side view's plane, keeping its other original coordinates.
 */
#include "game/world/tree_block.h"

namespace sanshi {

void TreeBlock::MoveToRight() {
    transform().setPosition({maxXZ, OrigPos.y, OrigPos.z});
}

void TreeBlock::MoveToForward() {
    transform().setPosition({OrigPos.x, OrigPos.y, -maxXZ});
}

}  // namespace sanshi
