// Tweens of a transform (local position, rotation about an axis, local scale) and of a UI
// rectangle (pivot, rotation in the screen plane, scale).
#pragma once

#include "game/tween/easy_animation.h"

namespace sanshi {

// Reads the target's transform at every step, so it follows a target that is re-parented.
class TransfromAnimation : public EasyAnimation<TransfromAnim> {
protected:
    void ApplyAnim(const TransfromAnim& anim, float process) override;
};

class RectTransformAnimation : public EasyAnimation<RectTransformAnim> {
protected:
    void onCreate() override;
    void ApplyAnim(const RectTransformAnim& anim, float process) override;
};

}  // namespace sanshi
