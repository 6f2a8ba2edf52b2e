/*
 * Stateless helpers: circle points, value mapping, name search and a numeric solver for throws
 * slowed by drag. Frame time, chance and pointer tests read the current world anew on each call
 * and fall back to zero or false without one. The solver is layered: the angle and speed searches
 * try candidates through ParabolicDistance, which finds the flight time and turns it into a
 * horizontal distance. Its formulas divide by the drag k, so k must not be zero.
 */
#include "game/util/fun_lib.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app/app.h"
#include "engine/render/debug_draw.h"
#include "engine/render/line.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"

namespace sanshi {

namespace {
// Zero without a world, so ToTarget then stands still.
float frameDelta() {
    eng::World* w = eng::World::current();
    return w ? w->time().deltaTime : 0.0f;
}
}  // namespace

std::int32_t FunLib::GetIntInString(std::string_view str) {
    // Equal to replacing every match of [^0-9]+ by nothing: only the ASCII digits remain.
    std::string digits;
    // A sign or decimal point is dropped too: "-3.5" gives 35.
    for (char c : str)
        if (c >= '0' && c <= '9') digits.push_back(c);
    return static_cast<std::int32_t>(std::stoi(digits));
}

eng::Vec3 FunLib::CirclePoint(eng::Vec3 center, float r, std::int32_t a) {
    // Sine drives x and cosine y, so angles run clockwise from the top: 90 degrees lies at
    // center.x + r.
    const float rad = static_cast<float>(a) * PI / 180.0f;
    return {center.x + std::sin(rad) * r, center.y + std::cos(rad) * r, 0.0f};
}

void FunLib::DebugCircle(eng::Vec3 center, float r, std::int32_t step, eng::Color color) {
    // The step must be positive. With 30 there are 13 points, and the last, at 360 degrees, meets
    // the first and closes the outline.
    std::vector<eng::Vec3> points(static_cast<size_t>(360 / step + 1));
    for (std::int32_t a = 0; a <= 360; a += step) points[static_cast<size_t>(a / step)] = CirclePoint(center, r, a);
    for (size_t i = 0; i + 1 < points.size(); ++i) eng::debug::drawLine(points[i], points[i + 1], color);
}

void FunLib::ShowCircle(eng::LineRenderer* line, eng::Vec3 center, float r, std::int32_t step) {
    if (!line) return;
    line->setPointCount(static_cast<size_t>(360 / step + 1));
    for (std::int32_t a = 0; a <= 360; a += step)
        line->setPoint(static_cast<size_t>(a / step), CirclePoint(center, r, a));
}

bool FunLib::IsClickUI() {
    eng::World* w = eng::World::current();
    const eng::EventSystem* events = w ? w->findSystem<eng::EventSystem>() : nullptr;
    return events && events->isPointerOverUI();
}

bool FunLib::PointerBelongsToUI() {
    eng::World* w = eng::World::current();
    const eng::EventSystem* events = w ? w->findSystem<eng::EventSystem>() : nullptr;
    return events && events->pointerBelongsToUI();
}

float FunLib::ReMap(float val, float a1, float a2, float b1, float b2) {
    const float r = (val - a1) / (a2 - a1) * (b2 - b1) + b1;
    // The target range may run backwards, so its ends are sorted before clamping: 12 from [0, 10]
    // onto [100, 0] gives -20, held at 0.
    const float hi = std::max(b1, b2);
    const float lo = std::min(b1, b2);
    if (r > hi) return hi;
    if (r < lo) return lo;
    return r;
}

bool FunLib::Happen(float p) {
    eng::World* w = eng::World::current();
    if (!w) return false;
    return w->app().randomValue() < p;
}

float FunLib::ToTarget(float a, float b, float speed) {
    const float sign = b - a >= 0.0f ? 1.0f : -1.0f;
    const float step = sign * frameDelta() * speed;
    // Without this test the value would swing around b: from 0.9 toward 1 with a step of 0.2 it
    // returns 1, not 1.1.
    if (std::abs(a - b) <= std::abs(step)) return b;
    return a + step;
}

eng::GameObject* FunLib::FindGameObjectInChildern(eng::Transform* transform, std::string_view targetName) {
    if (!transform || targetName.empty()) return nullptr;
    if (eng::Transform* direct = transform->find(targetName)) return &direct->gameObject();
    for (eng::Transform* child : transform->children())
        if (eng::GameObject* found = FindGameObjectInChildern(child, targetName)) return found;
    return nullptr;
}

float FunLib::DropFromRest(float g, float k, float t) {
    return g / (k * k) * (k * t + std::exp(-k * t) - 1.0f);
}

float FunLib::ParabolicDistance(float angle, float v0, float g, float k, float h) {
    // Gravity may be given with either sign; the formulas below need it positive.
    g = std::abs(g);
    const float vx = v0 * std::cos(angle);
    const float vy = v0 * std::sin(angle);
    float flight = 0.0f;
    if (angle >= 0.0f) {
        // Drag and gravity bring the vertical speed to zero after this time; the apex is the
        // height gained by then plus h.
        const float rise = -(1.0f / k) * std::log(g / (g + k * vy));
        const float apex = ((g / k + vy) / k) * (1.0f - std::exp(-k * rise)) - g * rise / k + h;
        float fall = 0.0f;
        if (apex > 0.0f) {
            float d = 0.0f;
            do {
                d = DropFromRest(g, k, fall);
                fall += 0.1f;
            } while (d < apex);
        }
        flight = rise + fall;
    } else {
        flight = ParabolicTime(g, k, h, vy);
    }
    // Drag bounds the distance: however long the flight, it stays below vx / k.
    return (vx / k) * (1.0f - std::exp(-k * flight));
}

float FunLib::ParabolicTime(float g, float k, float y1) {
    // The negated test also turns away NaN, which would otherwise reach the loop.
    if (!(y1 > 0.0f)) return 0.0f;
    float t = 0.0f;
    float d = 0.0f;
    do {
        d = DropFromRest(g, k, t);
        t += 0.1f;
    } while (d < y1);
    return t;
}

float FunLib::ParabolicTime(float g, float k, float y1, float vy) {
    // Steps of one frame; before the first frame (delta 0) a 60 Hz frame, so the search ends.
    float dt = frameDelta();
    if (!(dt > 0.0f)) dt = 1.0f / 60.0f;
    for (float t = 0.0f; t < 10.0f; t += dt) {
        // Drop below the launch point of a body thrown with vertical speed vy (negative: down).
        const float drop = g / k * t - ((g / k + vy) / k) * (1.0f - std::exp(-k * t));
        if (std::abs(drop - y1) < 0.5f) return t;
    }
    return 10.0f;
}

float FunLib::ParabolicAngle(float v0, float s1, float g, float k, float h) {
    // Starts at the error of a throw that goes nowhere. If s1 is zero or less, the first angle
    // tried, 89 degrees, is returned.
    float best = s1;
    float angle = 0.0f;
    for (int n = 89; n >= 1; --n) {
        angle = static_cast<float>(n) * PI / 180.0f;
        const float e = std::abs(ParabolicDistance(angle, v0, g, k, h) - s1);
        if (!(e < best)) return angle;
        best = e;
    }
    return angle;
}

float FunLib::ParabolicSpeed(float angle, float s1, float g, float k, float h) {
    float best = s1;
    for (float v = 10.0f; v <= 40.0f; v += 0.5f) {
        const float e = std::abs(ParabolicDistance(angle, v, g, k, h) - s1);
        if (!(e < best)) return v;
        best = e;
    }
    return 40.0f;
}

}  // namespace sanshi
