// Exact shape tests for boxes (oriented) and spheres: ray entry and overlap with positive depth.
#include <cmath>

#include "engine/physics/physics.h"

namespace eng::shapes {

namespace {
constexpr float kInsideEps = 1e-5f;  // an origin this close to a face counts as on it, not inside
constexpr float kTouchEps = 1e-5f;   // shapes overlapping by less than this only touch

std::optional<float> rayEnterBox(const Collider::Pose& p, Vec3 origin, Vec3 dir, bool& inside, Vec3& normal) {
    // Most blocks are not turned; turning by no turn leaves the vectors as they are.
    const bool turned = !(p.rotation == Quat{});
    const Quat inv = p.rotation.inverse();
    const Vec3 o = turned ? inv * (origin - p.center) : origin - p.center;
    const Vec3 d = turned ? inv * dir : dir;
    const Vec3 h = p.halfExtents;
    inside =
        std::fabs(o.x) < h.x - kInsideEps && std::fabs(o.y) < h.y - kInsideEps && std::fabs(o.z) < h.z - kInsideEps;
    if (inside) return std::nullopt;
    float t0 = -std::numeric_limits<float>::infinity();
    float t1 = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(o[i]) > h[i]) return std::nullopt;
            continue;
        }
        float ta = (-h[i] - o[i]) / d[i];
        float tb = (h[i] - o[i]) / d[i];
        float s = -1;  // the face entered first faces against the ray
        if (ta > tb) {
            std::swap(ta, tb);
            s = 1;
        }
        if (ta > t0) {
            t0 = ta;
            axis = i;
            sign = s;
        }
        t1 = std::min(t1, tb);
    }
    if (t0 > t1 || t1 <= 1e-6f) return std::nullopt;
    Vec3 n{};
    if (axis >= 0) n[axis] = sign;
    normal = turned ? p.rotation * n : n;
    return std::max(t0, 0.0f);
}

std::optional<float> rayEnterSphere(const Collider::Pose& p, Vec3 origin, Vec3 dir, bool& inside, Vec3& normal) {
    const Vec3 o = origin - p.center;
    const float r = p.radius;
    const float c = dot(o, o) - r * r;
    inside = o.magnitude() < r - kInsideEps;
    if (inside) return std::nullopt;
    const float b = dot(o, dir);
    const float disc = b * b - c;
    if (disc < 0) return std::nullopt;
    const float s = std::sqrt(disc);
    if (-b + s <= 1e-6f) return std::nullopt;  // behind, or leaving from the surface
    const float t = std::max(-b - s, 0.0f);
    normal = (origin + dir * t - p.center).normalized();
    return t;
}

// Columns of the rotation: the box's own axes in world space.
void axes(Quat q, Vec3 out[3]) {
    out[0] = q * Vec3::right();
    out[1] = q * Vec3::up();
    out[2] = q * Vec3::forward();
}

float projectedRadius(const Vec3 ax[3], Vec3 h, Vec3 l) {
    return std::fabs(dot(ax[0], l)) * h.x + std::fabs(dot(ax[1], l)) * h.y + std::fabs(dot(ax[2], l)) * h.z;
}

bool boxBox(const Collider::Pose& a, const Collider::Pose& b) {
    if (a.rotation == Quat{} && b.rotation == Quat{}) {
        // Unturned boxes: the edge-pair axes below come out as the world axes again, so the
        // three world axes decide alone, exactly as the full test would.
        const Vec3 t = b.center - a.center;
        for (int i = 0; i < 3; ++i)
            if (std::fabs(t[i]) >= a.halfExtents[i] + b.halfExtents[i] - kTouchEps) return false;
        return true;
    }
    Vec3 aa[3], ba[3];
    axes(a.rotation, aa);
    axes(b.rotation, ba);
    const Vec3 t = b.center - a.center;
    auto separated = [&](Vec3 l) {
        const float len = l.magnitude();
        if (len < 1e-4f) return false;  // parallel edges give no axis
        l = l / len;
        return std::fabs(dot(t, l)) >=
               projectedRadius(aa, a.halfExtents, l) + projectedRadius(ba, b.halfExtents, l) - kTouchEps;
    };
    for (int i = 0; i < 3; ++i)
        if (separated(aa[i]) || separated(ba[i])) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separated(cross(aa[i], ba[j]))) return false;
    return true;
}

bool boxSphere(const Collider::Pose& box, const Collider::Pose& s) {
    const Vec3 o = box.rotation == Quat{} ? s.center - box.center : box.rotation.inverse() * (s.center - box.center);
    const Vec3 h = box.halfExtents;
    if (std::fabs(o.x) < h.x && std::fabs(o.y) < h.y && std::fabs(o.z) < h.z) return true;
    const Vec3 q{std::clamp(o.x, -h.x, h.x), std::clamp(o.y, -h.y, h.y), std::clamp(o.z, -h.z, h.z)};
    return (o - q).magnitude() < s.radius - kTouchEps;
}

bool sphereSphere(const Collider::Pose& a, const Collider::Pose& b) {
    return distance(a.center, b.center) < a.radius + b.radius - kTouchEps;
}
}  // namespace

bool rayMeetsBounds(const Bounds& b, Vec3 origin, Vec3 dir, float maxDistance) {
    constexpr float pad = 1e-4f;
    float t0 = 0, t1 = maxDistance + pad;
    for (int i = 0; i < 3; ++i) {
        const float lo = b.min[i] - pad, hi = b.max[i] + pad;
        if (std::fabs(dir[i]) < 1e-12f) {
            if (origin[i] < lo || origin[i] > hi) return false;
            continue;
        }
        float ta = (lo - origin[i]) / dir[i], tb = (hi - origin[i]) / dir[i];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}

std::optional<float> rayEnter(const Collider::Pose& p, bool box, Vec3 origin, Vec3 dir, bool& inside, Vec3& normal) {
    return box ? rayEnterBox(p, origin, dir, inside, normal) : rayEnterSphere(p, origin, dir, inside, normal);
}

bool overlap(const Collider::Pose& a, bool aBox, const Collider::Pose& b, bool bBox) {
    if (aBox && bBox) return boxBox(a, b);
    if (aBox) return boxSphere(a, b);
    if (bBox) return boxSphere(b, a);
    return sphereSphere(a, b);
}

}  // namespace eng::shapes
