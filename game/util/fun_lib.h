// The game's utility library: numbers from names, circle outlines, the pointer-over-UI test,
// range remapping, chances, frame-rate-independent approach, a child search by name, and
// solvers for a projectile with linear air drag. All arithmetic is single precision.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/math/vec.h"

namespace eng {
class GameObject;
class LineRenderer;
class Transform;
}  // namespace eng

namespace sanshi {

class FunLib {
public:
    FunLib() = default;

    static constexpr float PI = 3.1415927f;

    // All ASCII digits of the string joined and read as one number ("Level1-2" gives 12).
    // Raises std::invalid_argument without digits and std::out_of_range past 32 bits.
    static std::int32_t GetIntInString(std::string_view str);
    // Debug lines round a circle in the plane z = 0; angle 0 is straight above the centre.
    static void DebugCircle(eng::Vec3 center, float r, std::int32_t step, eng::Color color);
    // The same circle's points into a line renderer.
    static void ShowCircle(eng::LineRenderer* line, eng::Vec3 center, float r, std::int32_t step);
    // Whether the current pointer position is over any UI element of the current world (false
    // where the world has no UI event system).
    static bool IsClickUI();
    // Whether the pointer is the UI's for a hover over the world: over an element, or resting
    // where a tap on one let go of it (see eng::EventSystem::pointerBelongsToUI).
    static bool PointerBelongsToUI();
    // [a1, a2] mapped linearly onto [b1, b2], clamped to the target range.
    static float ReMap(float val, float a1, float a2, float b1, float b2);
    // True with probability p.
    static bool Happen(float p);
    // One frame's step from a toward b at `speed` units per second, landing exactly on b.
    static float ToTarget(float a, float b, float speed);
    // Breadth of the direct children first, then depth first in sibling order; never the node itself.
    static eng::GameObject* FindGameObjectInChildern(eng::Transform* transform, std::string_view targetName);

    // Projectile launched at `angle` radians with speed v0, gravity g, drag k (per second), from
    // height h above the landing plane.
    static float ParabolicDistance(float angle, float v0, float g, float k, float h);
    // Time to drop y1 from rest, in steps of 0.1 s.
    static float ParabolicTime(float g, float k, float y1);
    // The launch angle (radians) that lands nearest to s1, searched down from 89 degrees.
    static float ParabolicAngle(float v0, float s1, float g, float k, float h);
    // The launch speed that lands nearest to s1, searched up from 10 in steps of 0.5.
    static float ParabolicSpeed(float angle, float s1, float g, float k, float h);

private:
    // Flight time of a downward launch with vertical speed vy from height y1.
    static float ParabolicTime(float g, float k, float y1, float vy);
    // Point number a / step of the circle.
    static eng::Vec3 CirclePoint(eng::Vec3 center, float r, std::int32_t a);
    // Drop from rest after t seconds.
    static float DropFromRest(float g, float k, float t);
};

}  // namespace sanshi
