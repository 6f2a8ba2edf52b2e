// Character animation by named parameters. The game sets booleans ("Move" while the character
// walks); the animation the parameters drive is a procedural walk bob of one visual child, so
// the body bounces and leans while walking and settles back when it stops.
#pragma once

#include <map>
#include <string>

#include "engine/core/ref.h"
#include "engine/scene/scene.h"

namespace eng {

class Animator : public Component {
public:
    void setBool(const std::string& name, bool value) { bools_[name] = value; }
    // False for a parameter never set.
    bool getBool(const std::string& name) const;
    void setFloat(const std::string& name, float value) { floats_[name] = value; }
    float getFloat(const std::string& name) const;

    float speed = 1;  // playback speed of the driven animation

    // The walk bob: while the boolean `walkParameter` is on, `target` (a visual child of the
    // character, never the object the path agent moves) bounces by up to `height` world units
    // `stepsPerSecond` times a second and leans forward by `leanDegrees`.
    struct WalkBob {
        std::string walkParameter = "Move";
        float height = 0.18f;
        float stepsPerSecond = 3.2f;
        float leanDegrees = 7.0f;
        float blendSeconds = 0.12f;  // time to blend in and out of the walk
    };
    WalkBob bob;
    // Sets the bobbed child; its current local pose is the rest pose.
    void setBobTarget(Transform* target);
    // 0 standing still .. 1 fully walking.
    float walkWeight() const { return weight_; }

protected:
    void onUpdate() override;

private:
    std::map<std::string, bool> bools_;
    std::map<std::string, float> floats_;
    Ref<GameObject> target_;
    Vec3 restPosition_{};
    Quat restRotation_{};
    float weight_ = 0;
    float phase_ = 0;  // radians, two steps per full turn
};

}  // namespace eng
