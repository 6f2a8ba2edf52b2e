/*
 * Turns a run's progress into a transform or rectangle value: the curve at that progress times
 * `multiply` gives one number v, and the record's property picks where v goes. The first kind adds
 * v to the authored base `vector3`, the second writes it directly. For rotation v is the angle in
 * both.
 */
#include "game/tween/transform_animations.h"

#include "engine/ui/rect_transform.h"

namespace sanshi {

void TransfromAnimation::ApplyAnim(const TransfromAnim& anim, float process) {
    eng::GameObject* target = anim.targetObject.get();
    if (!target) return;
    eng::Transform& tr = target->transform();
    const float v = anim.curve.evaluate(process) * anim.multiply;
    // The base is the authored value, not the target's current one, so steps do not add up: base x
    // 2 with v 0.5 gives 2.5 however often it is applied. The position and scale cases also write
    // the other two parts back to the base, replacing changes made to them elsewhere.
    const eng::Vec3 b = anim.vector3;
    switch (anim.property) {
        case TramsformProperty::Position_x:
            tr.setLocalPosition({b.x + v, b.y, b.z});
            break;
        case TramsformProperty::Position_y:
            tr.setLocalPosition({b.x, b.y + v, b.z});
            break;
        case TramsformProperty::Position_z:
            tr.setLocalPosition({b.x, b.y, b.z + v});
            break;
        case TramsformProperty::Rotate:
            tr.setLocalRotation(eng::Quat::angleAxis(v, b));
            break;
        case TramsformProperty::Scale_x:
            tr.setLocalScale({b.x + v, b.y, b.z});
            break;
        case TramsformProperty::Scale_y:
            tr.setLocalScale({b.x, b.y + v, b.z});
            break;
        case TramsformProperty::Scale_z:
            tr.setLocalScale({b.x, b.y, b.z + v});
            break;
        case TramsformProperty::Scale_xyz:
            // Each part grows by the same amount, so an uneven base changes its proportions: {1,
            // 2, 1} with v 1 gives {2, 3, 2}.
            tr.setLocalScale({b.x + v, b.y + v, b.z + v});
            break;
    }
}

void RectTransformAnimation::onCreate() {
    EasyAnimation::onCreate();
    for (RectTransformAnim& a : anims)
        a.rectTransform = a.targetObject ? a.targetObject->getComponent<eng::RectTransform>() : nullptr;
}

void RectTransformAnimation::ApplyAnim(const RectTransformAnim& anim, float process) {
    eng::RectTransform* rect = anim.rectTransform.get();
    if (!rect) return;
    eng::Transform& tr = rect->transform();
    const float v = anim.curve.evaluate(process) * anim.multiply;
    // Read again at each step, so a pivot case keeps the current value of the part it does not
    // drive.
    const eng::Vec2 pivot = rect->pivot();
    // Scale kinds set the other parts to 0 rather than keeping them.
    switch (anim.property) {
        case RectTramsformProperty::Pivot_x:
            rect->setPivot({v, pivot.y});
            break;
        case RectTramsformProperty::Pivot_y:
            rect->setPivot({pivot.x, v});
            break;
        case RectTramsformProperty::Rotate:
            tr.setLocalRotation(eng::Quat::angleAxis(v, eng::Vec3::forward()));
            break;
        case RectTramsformProperty::Scale_x:
            tr.setLocalScale({v, 0, 0});
            break;
        case RectTramsformProperty::Scale_y:
            tr.setLocalScale({0, v, 0});
            break;
        case RectTramsformProperty::Scale_z:
            tr.setLocalScale({0, 0, v});
            break;
        case RectTramsformProperty::Scale_xyz:
            tr.setLocalScale({v, v, v});
            break;
    }
}

}  // namespace sanshi
