// Small value types for geometry: 2- and 3-vectors, quaternions, colours, 4x4 matrices.
// World axes: x right, y up, z forward (a left-handed frame, as the levels are authored).
#pragma once

#include <cmath>
#include <algorithm>

namespace eng {

inline constexpr float kPi = 3.1415927f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

// A plain pair used for positions and for sizes; dividing by a zero scalar isn't guarded against.
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    // Compares floats exactly, so values reached by different arithmetic may differ in the last
    // bit.
    constexpr bool operator==(const Vec2&) const = default;
    constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    // Any index other than 0 or 1 reads z; there is no range check.
    constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    constexpr float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }

    // Skips the square root, which is enough for comparing lengths as long as the limit is squared
    // too.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vec3 normalized() const {
        float m = magnitude();
        // Vectors of length 1e-5 or less become zero instead of being blown up by the division.
        // Callers such as angleAxis and lookRotation test for that zero to detect a missing
        // direction.
        return m > 1e-5f ? *this / m : Vec3{};
    }

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Perpendicular to both inputs, and zero when they are parallel. Swapping a and b flips the sign:
// up x forward is right, forward x up is left.
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// Multiplies axis by axis, unlike dot, which sums the products.
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
// t is not clamped here, unlike in the quaternion lerp: t = 1.5 goes half the distance beyond b.
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
// Works on each axis separately, so the result may be neither a nor b: min of (1, 5, 0) and (2, 3,
// 0) is (1, 3, 0). Folding points through min and max gives the corners of a Bounds.
constexpr Vec3 min(Vec3 a, Vec3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
constexpr Vec3 max(Vec3 a, Vec3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
// Moves `from` toward `to` by at most `maxStep`, landing exactly on `to`.
Vec3 moveTowards(Vec3 from, Vec3 to, float maxStep);

// Vector equality as the game compares positions: squared distance below 1e-10.
inline bool approxEqual(Vec3 a, Vec3 b) { return (a - b).sqrMagnitude() < 1e-10f; }

// A ray: origin and unit direction.
struct Ray {
    Vec3 origin;
    Vec3 direction{0, 0, 1};
    // t is a distance only while direction has unit length, which nothing here enforces.
    Vec3 at(float t) const { return origin + direction * t; }
};

// An axis-aligned box in world space (colliders, meshes).
struct Bounds {
    // min must not exceed max on any axis; a box turned inside out contains no point. The default
    // is a single point at the origin, so growing a box from it would always include the origin.
    Vec3 min;
    Vec3 max;
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    bool contains(Vec3 p) const {
        // The faces belong to the box, so a point on the side shared by two touching boxes is in
        // both.
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
};

// A rotation as a unit quaternion with w last, which is also the order of the constructor's
// arguments. The default turns nothing.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    // Compares components, so q and -q differ here although they rotate alike; angle() treats them
    // as equal.
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat identity() { return {}; }
    // Euler angles in degrees, applied about z, then x, then y.
    static Quat euler(float xDeg, float yDeg, float zDeg);
    static Quat euler(Vec3 deg) { return euler(deg.x, deg.y, deg.z); }
    static Quat angleAxis(float deg, Vec3 axis);
    // Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    Vec3 eulerAngles() const;  // degrees in [0, 360)
    Quat normalized() const;
    // The conjugate undoes a turn without dividing. For another length the result is off by the
    // squared length, so call normalized() first.
    Quat inverse() const { return {-x, -y, -z, w}; }  // for unit quaternions
};

// In the header: every transform and collider pose goes through these, many times a frame.
constexpr Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
constexpr Vec3 operator*(Quat q, Vec3 v) {
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}
constexpr float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// Normalised linear interpolation along the shorter arc; t is clamped to [0, 1].
Quat lerp(Quat a, Quat b, float t);
// Angle in degrees between two rotations.
float angle(Quat a, Quat b);

// Channels are not clamped, so sums and products may leave 0..1. The default is opaque black.
struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    // Alpha is scaled along with the colour, so halving an opaque colour also makes it half
    // transparent.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    // 0xRRGGBB
    static constexpr Color hex(unsigned rgb, float a = 1) {
        // Each channel is shifted down and masked to 8 bits: 0xFF8000 gives 1, 128 / 255 = 0.502
        // and 0. Bits above the lowest 24 are ignored.
        return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
    }
};
// Blends alpha like the other channels and leaves t unclamped.
constexpr Color lerp(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Column-major 4x4 matrix (m[col][row]), as GL expects.
struct Mat4 {
    // Each inner group is a column, so translation sits in m[3]. Starting as identity lets ortho
    // set only the entries that differ, and gives inverse its fallback.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    static Mat4 identity() { return {}; }
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    static Mat4 ortho(float left, float right, float bottom, float top, float nearZ, float farZ);
    Vec3 transformPoint(Vec3 p) const;
    Vec3 transformVector(Vec3 v) const;
    Mat4 inverse() const;
    // Sixteen floats, column after column. The pointer refers into this object and must not
    // outlive it.
    const float* data() const { return &m[0][0]; }
};
Mat4 operator*(const Mat4& a, const Mat4& b);

}  // namespace eng
