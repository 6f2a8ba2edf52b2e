/*
 * Writes a gradient colour or a curve value, times `multiply`, to a named property of the target's
 * material at each step of a run; the renderer is looked up once, at creation.
 */
#include "game/tween/material_animations.h"

#include "engine/render/material.h"

namespace sanshi {

namespace {
template <class Record>
void cacheRenderers(std::vector<Record>& anims) {
    for (Record& a : anims)
        a.renderer = a.targetObject ? a.targetObject->template getComponent<eng::Renderer>() : nullptr;
}
}  // namespace

void MaterialColorAnimation::onCreate() {
    EasyAnimation::onCreate();
    cacheRenderers(anims);
}

void MaterialColorAnimation::ApplyAnim(const MaterialColorAnim& anim, float process) {
    // A target without a renderer is skipped here, yet the run still goes on to its end callbacks.
    if (eng::Renderer* r = anim.renderer.get())
        r->material().setColor(anim.materialProperty, anim.gradient.evaluate(process) * anim.multiply);
}

void MaterialFloatAnimation::onCreate() {
    EasyAnimation::onCreate();
    cacheRenderers(anims);
}

void MaterialFloatAnimation::ApplyAnim(const MaterialFloatAnim& anim, float process) {
    if (eng::Renderer* r = anim.renderer.get())
        r->material().setFloat(anim.materialProperty, anim.curve.evaluate(process) * anim.multiply);
}

}  // namespace sanshi
