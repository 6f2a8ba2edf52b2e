#include "game/world/ground.h"

#include "engine/assets/assets.h"
#include "game/world/level_manager.h"

namespace sanshi {

void Ground::onCreate() {
    BlockBase::onCreate();
    renderers.clear();
    materials.clear();
    for (eng::Renderer* r : gameObject().getComponentsInChildren<eng::Renderer>(false)) {
        renderers.emplace_back(r);
        // The renderer's own copy, so restoring gives back exactly the look it had.
        r->material();
        materials.push_back(r->sharedMaterial());
    }
    chooseMaterial = eng::Assets::loadMaterial("Choose_mat");
}

void Ground::onUpdate() {
    // Every frame, chosen or not: the choice is recomputed by the character every frame.
    if (LevelManager::ChooseBlock.get() == &gameObject())
        ChooseThis();
    else
        DontChooseThis();
}

// Both run every frame for every tile: a renderer already showing the wanted material is left
// alone rather than handed it again.
void Ground::ChooseThis() {
    for (auto& r : renderers)
        if (eng::Renderer* renderer = r.get();
            renderer && (renderer->hasOwnMaterials() || renderer->sharedMaterial() != chooseMaterial))
            renderer->setSharedMaterial(chooseMaterial);
}

void Ground::DontChooseThis() {
    for (size_t i = 0; i < renderers.size(); ++i)
        if (eng::Renderer* renderer = renderers[i].get();
            renderer && (!renderer->hasOwnMaterials() || renderer->sharedMaterial() != materials[i]))
            renderer->setOwnMaterial(materials[i]);
}

}  // namespace sanshi
