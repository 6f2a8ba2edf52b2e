// Tweens of a named material value on a renderer's own material (an instance made on first use,
// so other objects sharing the material asset keep theirs).
#pragma once

#include "game/tween/easy_animation.h"

namespace sanshi {

class MaterialColorAnimation : public EasyAnimation<MaterialColorAnim> {
protected:
    void onCreate() override;
    void ApplyAnim(const MaterialColorAnim& anim, float process) override;
};

class MaterialFloatAnimation : public EasyAnimation<MaterialFloatAnim> {
protected:
    void onCreate() override;
    void ApplyAnim(const MaterialFloatAnim& anim, float process) override;
};

}  // namespace sanshi
