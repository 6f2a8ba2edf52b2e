// Tweens of a UI colour along a gradient: an image's or a text label's colour.
#pragma once

#include "game/tween/easy_animation.h"

namespace sanshi {

class ImageAnimation : public EasyAnimation<ImageAnim> {
protected:
    void onCreate() override;
    void ApplyAnim(const ImageAnim& anim, float process) override;
};

class TextColorAnimation : public EasyAnimation<TextColorAnima> {
protected:
    void onCreate() override;
    void ApplyAnim(const TextColorAnima& anim, float process) override;
};

}  // namespace sanshi
