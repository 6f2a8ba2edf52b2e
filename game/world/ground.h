// The walkable tile. Besides being a block it shows the player which tile the pointer is over:
// while it is the level's chosen block all its renderers wear the shared highlight material.
#pragma once

#include <vector>

#include "engine/render/material.h"
#include "game/world/block_base.h"

namespace sanshi {

class Ground : public BlockBase {
private:
    std::vector<eng::Ref<eng::Renderer>> renderers;  // on the tile and its active children
    std::vector<eng::MaterialPtr> materials;         // materials[i]: renderer i's own, from creation
    eng::MaterialPtr chooseMaterial;                 // "Choose_mat", shared by every tile

protected:
    void onCreate() override;
    void onUpdate() override;

private:
    void ChooseThis();
    void DontChooseThis();
};

}  // namespace sanshi
