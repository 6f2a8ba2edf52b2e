/*
 * Registers the project's three layer numbers with the engine, each under its name.
 */
#include "content/layers.h"

#include "engine/scene/world.h"

namespace sanshi {

void defineLayers() {
    eng::Layers::define(kBlockLayer, "Block");
    eng::Layers::define(kTreeLayer, "Tree");
    eng::Layers::define(kStoneLayer, "Stone");
}

}  // namespace sanshi
