// Animation records: what one tween run animates, for how long, and along which curve or
// gradient. Plain data authored with the object that holds them; a component plays them by index.
#pragma once

#include <string>

#include "engine/core/action.h"
#include "engine/core/ref.h"
#include "engine/math/curve.h"
#include "engine/math/vec.h"
#include "engine/scene/scene.h"

namespace eng {
class RectTransform;
class Image;
class Text;
class Renderer;
}  // namespace eng

namespace sanshi {

struct EasyAnimBase {
    std::string name;                        // for the designer only
    float multiply = 1;                      // factor on the curve value or the gradient colour (alpha too)
    bool playOnEnable = false;               // played each time the component is enabled
    bool loop = false;                       // restart at progress 0 after each end
    float lifeTime = 1;                      // seconds of one run
    eng::Ref<eng::GameObject> targetObject;  // empty: the component's own object
    eng::Action<> endAction;                 // filled through BindEndAction only
};

// What a TransfromAnim drives; the curve value is added to one or all parts of `vector3`.
enum class TramsformProperty { Position_x = 0, Position_y, Position_z, Rotate, Scale_x, Scale_y, Scale_z, Scale_xyz };

// What a RectTransformAnim drives; the curve value is used as it is.
enum class RectTramsformProperty { Pivot_x = 0, Pivot_y, Rotate, Scale_x, Scale_y, Scale_z, Scale_xyz };

struct TransfromAnim : EasyAnimBase {
    TramsformProperty property = TramsformProperty::Position_x;
    eng::Vec3 vector3{};  // the base value; for Rotate the axis
    eng::AnimationCurve curve;
};

// The last field of the following kinds is filled on creation from targetObject.

struct RectTransformAnim : EasyAnimBase {
    RectTramsformProperty property = RectTramsformProperty::Pivot_x;
    eng::AnimationCurve curve;
    eng::Ref<eng::RectTransform> rectTransform;
};

struct ImageAnim : EasyAnimBase {
    eng::Gradient gradient;
    eng::Ref<eng::Image> image;
};

struct TextColorAnima : EasyAnimBase {
    eng::Gradient gradient;
    eng::Ref<eng::Text> text;
};

struct MaterialColorAnim : EasyAnimBase {
    std::string materialProperty;
    eng::Gradient gradient;
    eng::Ref<eng::Renderer> renderer;
};

struct MaterialFloatAnim : EasyAnimBase {
    std::string materialProperty;
    eng::AnimationCurve curve;
    eng::Ref<eng::Renderer> renderer;
};

// A gradient record that no component animates; kept for content that carries it.
struct ImageAnimationiui : EasyAnimBase {
    eng::Gradient gradient;
};

}  // namespace sanshi
