// Keyframed curves (cubic Hermite between keys) and colour gradients, as authored for tweens.
#pragma once

#include <vector>

#include "engine/math/vec.h"

namespace eng {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at this key
    float outTangent = 0;  // slope leaving this key
};

// Outside the first and last key the curve holds the end values.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    static AnimationCurve constant(float v) { return linear(0, v, 1, v); }
    // Smooth 0..1 ease in and out over [t0, t1] from v0 to v1 (flat tangents).
    static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);

    float evaluate(float t) const;
    const std::vector<Keyframe>& keys() const { return keys_; }
    void addKey(Keyframe k);

private:
    std::vector<Keyframe> keys_;
};

struct GradientColorKey {
    Color color;
    float time = 0;
};
struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

// Colour and alpha keys blended linearly; outside the keys the end values hold.
class Gradient {
public:
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    static Gradient fade(Color from, Color to);
    Color evaluate(float t) const;

private:
    std::vector<GradientColorKey> colors_;
    std::vector<GradientAlphaKey> alphas_;
};

}  // namespace eng
