/*
 * Colours a UI image or text label at each step of a run with the gradient's value at that
 * progress times the record's `multiply`.
 */
#include "game/tween/color_animations.h"

#include "engine/ui/graphics.h"

namespace sanshi {

namespace {
template <class C, class Record>
eng::Ref<C> componentOnTarget(const Record& a) {
    return a.targetObject ? a.targetObject->template getComponent<C>() : nullptr;
}
}  // namespace

void ImageAnimation::onCreate() {
    // Must come first: it gives records without a target this component's own object, and the
    // lookup below reads targetObject.
    EasyAnimation::onCreate();
    for (ImageAnim& a : anims) a.image = componentOnTarget<eng::Image>(a);
}

void ImageAnimation::ApplyAnim(const ImageAnim& anim, float process) {
    if (eng::Image* image = anim.image.get()) image->color = anim.gradient.evaluate(process) * anim.multiply;
}

void TextColorAnimation::onCreate() {
    EasyAnimation::onCreate();
    for (TextColorAnima& a : anims) a.text = componentOnTarget<eng::Text>(a);
}

void TextColorAnimation::ApplyAnim(const TextColorAnima& anim, float process) {
    if (eng::Text* text = anim.text.get()) text->color = anim.gradient.evaluate(process) * anim.multiply;
}

}  // namespace sanshi
