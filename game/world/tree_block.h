// The tree: in the side views it always stands on the plane and stays on, so it keeps standing
// in front of what was behind it (whatever has it on its viewer's side lands one cell back).
// In the top view it is projected like any block.
#pragma once

#include "game/world/block_base.h"

namespace sanshi {

class TreeBlock : public BlockBase {
public:
    void MoveToRight() override;
    void MoveToForward() override;
};

}  // namespace sanshi
