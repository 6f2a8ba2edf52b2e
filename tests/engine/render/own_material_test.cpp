/*
 * Checks that a material the renderer made for itself through materials() can be put back with
 * setOwnMaterial() and then edited in place, leaving both shared materials untouched.
 */
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/scene/world.h"

namespace {

TEST(RendererMaterials, AnOwnMaterialHandedBackIsEditedWithoutAnotherCopy) {
    eng::World world;
    auto* r = world.createObject("r")->addComponent<eng::MeshRenderer>();
    auto asset = std::make_shared<eng::Material>("asset");
    r->setSharedMaterial(asset);
    eng::MaterialPtr own = r->materials()[0];
    ASSERT_NE(own, asset);
    auto highlight = std::make_shared<eng::Material>("highlight");
    r->setSharedMaterial(highlight);
    r->setOwnMaterial(own);
    r->material().setFloat("_Fade", 0.5f);
    // Pointer equality matters here: had material() made a fresh copy, the renderer would no
    // longer hold this object.
    EXPECT_EQ(r->sharedMaterial(), own);
    EXPECT_FLOAT_EQ(own->getFloat("_Fade"), 0.5f);
    EXPECT_FALSE(asset->hasFloat("_Fade"));
    EXPECT_FALSE(highlight->hasFloat("_Fade"));
}

}  // namespace
