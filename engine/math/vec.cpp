/*
 * Steps points, builds and takes apart rotations, and makes, combines and inverts matrices. Angles
 * are degrees at the interface and radians inside. Rotations come from angleAxis, which euler
 * multiplies together, or from lookRotation; trs then turns one into matrix columns. Degenerate
 * input such as a zero axis or a singular matrix gives the identity. No state is kept between
 * calls.
 */
#include "engine/math/vec.h"

namespace eng {

Vec3 moveTowards(Vec3 from, Vec3 to, float maxStep) {
    Vec3 d = to - from;
    float len = d.magnitude();
    // Returning `to` itself avoids rounding drift at the end of a move. The zero test matters when
    // maxStep is negative, where the division below would otherwise be by zero.
    if (len <= maxStep || len == 0.0f) return to;
    return from + d / len * maxStep;
}

Quat Quat::angleAxis(float deg, Vec3 axis) {
    Vec3 n = axis.normalized();
    // normalized() gives the zero vector for an axis too short to have a direction.
    if (n.sqrMagnitude() == 0.0f) return identity();
    // A quaternion holds the half angle: 90 degrees about y gives y = w = 0.7071.
    float h = deg * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
    // Applied about z first, then x, then y: q = qy * qx * qz.
    return angleAxis(yDeg, Vec3::up()) * angleAxis(xDeg, Vec3::right()) * angleAxis(zDeg, Vec3::forward());
}

Quat Quat::normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n < 1e-12f) return identity();
    return {x / n, y / n, z / n, w / n};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrMagnitude() == 0.0f) return identity();
    // The order of the operands sets the handedness: up (0, 1, 0) and forward (0, 0, 1) give right
    // (1, 0, 0).
    Vec3 r = cross(up, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // Forward parallel to up: any right vector will do.
        r = cross(std::abs(f.y) < 0.99f ? Vec3::up() : Vec3::right(), f);
    }
    r = r.normalized();
    // Already of unit length, since f and r are unit vectors at right angles.
    Vec3 u = cross(f, r);
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    // The trace equals 4w² - 1, so a positive one means w is large enough to divide by. Otherwise
    // the largest diagonal entry picks x, y or z as the divisor, which keeps s well away from
    // zero. A half turn about y has diagonal -1, 1, -1: the trace is -1, the m11 branch runs, s is
    // 4 and y is 1.
    float tr = m00 + m11 + m22;
    Quat q;
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Vec3 Quat::eulerAngles() const {
    // Inverse of euler(): q = qy * qx * qz.
    Vec3 f = *this * Vec3::forward();
    Vec3 u = *this * Vec3::up();
    // The z turn leaves forward alone and the y turn keeps its height, so f.y is -sin(x). The
    // clamp stops rounding from pushing asin out of its domain.
    float sx = std::clamp(-f.y, -1.0f, 1.0f);
    float xr = std::asin(sx);
    float yr, zr;
    // The limit is reached at about 89.2 degrees of pitch. Beyond it f.x, f.z, r.y and u.y all
    // shrink toward zero and their ratios lose meaning.
    if (std::abs(sx) < 0.9999f) {
        yr = std::atan2(f.x, f.z);
        Vec3 r = *this * Vec3::right();
        zr = std::atan2(r.y, u.y);
    } else {
        // Gimbal lock: put all of the remaining turn into y.
        Vec3 r = *this * Vec3::right();
        yr = std::atan2(-r.z, r.x);
        zr = 0;
    }
    auto wrap = [](float d) {
        // fmod keeps the sign, so -90 stays -90 and becomes 270 below. A tiny negative angle would
        // land just under 360 and is snapped to 0.
        d = std::fmod(d, 360.0f);
        if (d < 0) d += 360.0f;
        if (d >= 359.9999f) d = 0;
        return d;
    };
    return {wrap(xr * kRad2Deg), wrap(yr * kRad2Deg), wrap(zr * kRad2Deg)};
}

Quat lerp(Quat a, Quat b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // q and -q are the same rotation; flipping one end makes the blend take the short way round.
    if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    // The straight line between two unit quaternions passes inside the unit sphere, so the length
    // must be restored.
    return r.normalized();
}

float angle(Quat a, Quat b) {
    // The absolute value treats q and -q as equal, and the cap keeps acos in its domain.
    float d = std::min(std::abs(dot(a.normalized(), b.normalized())), 1.0f);
    // Angles under roughly 0.16 degrees read as exactly 0, hiding float noise near a dot product
    // of 1.
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Mat4 Mat4::trs(Vec3 t, Quat r, Vec3 s) {
    Mat4 o;
    // Each column is the image of one axis, so a point is scaled first, then rotated, then moved
    // by t.
    Vec3 cx = r * Vec3::right() * s.x;
    Vec3 cy = r * Vec3::up() * s.y;
    Vec3 cz = r * Vec3::forward() * s.z;
    o.m[0][0] = cx.x; o.m[0][1] = cx.y; o.m[0][2] = cx.z; o.m[0][3] = 0;
    o.m[1][0] = cy.x; o.m[1][1] = cy.y; o.m[1][2] = cy.z; o.m[1][3] = 0;
    o.m[2][0] = cz.x; o.m[2][1] = cz.y; o.m[2][2] = cz.z; o.m[2][3] = 0;
    o.m[3][0] = t.x;  o.m[3][1] = t.y;  o.m[3][2] = t.z;  o.m[3][3] = 1;
    return o;
}

Mat4 Mat4::ortho(float l, float r, float b, float t, float n, float f) {
    Mat4 o;
    // Maps l..r to -1..1: with 0 and 800 the factor is 0.0025 and the offset -1, so 800 lands on
    // 1. Each pair of limits must differ.
    o.m[0][0] = 2 / (r - l);
    o.m[1][1] = 2 / (t - b);
    // The minus sign makes z = -n map to -1 and z = -f to 1. Entries not set here keep their
    // identity values.
    o.m[2][2] = -2 / (f - n);
    o.m[3][0] = -(r + l) / (r - l);
    o.m[3][1] = -(t + b) / (t - b);
    o.m[3][2] = -(f + n) / (f - n);
    return o;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 o;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0;
            // Row r of a times column c of b, so the product applies b first and then a.
            for (int k = 0; k < 4; ++k) s += a.m[k][r] * b.m[c][k];
            o.m[c][r] = s;
        }
    return o;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    float x = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
    float y = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
    float z = m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2];
    float w = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
    // Affine matrices leave w at 1 and skip the division; a w of 0 returns the undivided point.
    if (w != 1.0f && w != 0.0f) return {x / w, y / w, z / w};
    return {x, y, z};
}

Vec3 Mat4::transformVector(Vec3 v) const {
    // Leaves out column 3, so directions ignore translation but still take on scale.
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z,
            m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Mat4 Mat4::inverse() const {
    // General 4x4 inverse by cofactors.
    const float* a = data();
    float inv[16];
    // Flat index i is column i / 4, row i % 4. inv collects the transposed cofactors, still to be
    // divided by the determinant.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first column, reusing cofactors already computed.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 o;
    // o is still the identity here, and that is what a matrix with zero determinant returns.
    if (det == 0) return o;
    float* d = &o.m[0][0];
    for (int i = 0; i < 16; ++i) d[i] = inv[i] / det;
    return o;
}

}  // namespace eng
