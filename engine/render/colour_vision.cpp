/*
 * Measures how far apart two 8-bit sRGB colours look to a given kind of sight. seenDifference
 * chains the steps: each colour is decoded to linear light, passed through the matrix of that
 * sight, converted to L*a*b* and compared with CIEDE2000. The order matters, since the matrices
 * and the XYZ conversion hold only for linear values. The functions are pure and share nothing but
 * constant tables.
 */
#include "engine/render/colour_vision.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng::vision {

namespace {

using Matrix = std::array<std::array<float, 3>, 3>;

// Machado et al. 2009, severity 1.0, for linear RGB.
constexpr Matrix kProtan = {
    {{0.152286f, 1.052583f, -0.204868f}, {0.114503f, 0.786281f, 0.099216f}, {-0.003882f, -0.048116f, 1.051998f}}};
constexpr Matrix kDeutan = {
    {{0.367322f, 0.860646f, -0.227968f}, {0.280085f, 0.672501f, 0.047413f}, {-0.011820f, 0.042940f, 0.968881f}}};
constexpr Matrix kTritan = {
    {{1.255528f, -0.076749f, -0.178779f}, {-0.078411f, 0.930809f, 0.147602f}, {0.004733f, 0.691367f, 0.303900f}}};

float channelToLinear(std::uint8_t v) {
    // Codes 0 to 10 take the straight segment, as 10/255 is about 0.039; from 11 on the power
    // curve applies.
    const float c = static_cast<float>(v) / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

std::uint8_t channelToSrgb(float c) {
    // Clamping first keeps the rounded result within 0..255, so the narrowing cast cannot wrap.
    c = std::clamp(c, 0.0f, 1.0f);
    const float s = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
    return static_cast<std::uint8_t>(std::lround(s * 255.0f));
}

// Each matrix row sums to about 1, so greys pass through unchanged. Saturated colours can leave
// the range, hence the clamp: pure green through kProtan gives red 1.053, cut to 1, and blue
// -0.048, raised to 0.
Linear apply(const Matrix& m, Linear c) {
    auto row = [&](int i) { return std::clamp(m[i][0] * c.r + m[i][1] * c.g + m[i][2] * c.b, 0.0f, 1.0f); };
    return {row(0), row(1), row(2)};
}

double labF(double t) {
    constexpr double kEpsilon = 216.0 / 24389.0, kKappa = 24389.0 / 27.0;
    // The straight branch gives 16/116 at zero, which makes L exactly 0 for black.
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16) / 116;
}

double degrees(double radians) {
    return radians * 180 / std::numbers::pi;
}
double radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

// The hue angle in degrees, 0..360 (0 for a grey).
double hueAngle(double b, double a) {
    if (a == 0 && b == 0) return 0;
    const double h = degrees(std::atan2(b, a));
    // atan2 returns -180..180, so b = -1 with a = 0 gives -90, stored as 270.
    return h < 0 ? h + 360 : h;
}

}  // namespace

const char* sightName(Sight s) {
    switch (s) {
        case Sight::Protan:
            return "protan";
        case Sight::Deutan:
            return "deutan";
        case Sight::Tritan:
            return "tritan";
        default:
            return "normal";
    }
}

Linear toLinear(Rgb8 c) {
    return {channelToLinear(c.r), channelToLinear(c.g), channelToLinear(c.b)};
}
Rgb8 toSrgb(Linear c) {
    return {channelToSrgb(c.r), channelToSrgb(c.g), channelToSrgb(c.b)};
}

Linear simulate(Sight sight, Linear c) {
    switch (sight) {
        case Sight::Protan:
            return apply(kProtan, c);
        case Sight::Deutan:
            return apply(kDeutan, c);
        case Sight::Tritan:
            return apply(kTritan, c);
        default:
            return c;
    }
}

Lab toLab(Linear c) {
    // sRGB primaries to XYZ, then to L*a*b* against D65.
    const double x = 0.4124564 * c.r + 0.3575761 * c.g + 0.1804375 * c.b;
    const double y = 0.2126729 * c.r + 0.7151522 * c.g + 0.0721750 * c.b;
    const double z = 0.0193339 * c.r + 0.1191920 * c.g + 0.9503041 * c.b;
    // Dividing by the white point makes white (1, 1, 1) come out as L = 100, a = b = 0; y needs no
    // divisor because its weights already sum to 1.
    const double fx = labF(x / 0.95047), fy = labF(y), fz = labF(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double deltaE2000(const Lab& x, const Lab& y) {
    const double c1 = std::hypot(x.a, x.b), c2 = std::hypot(y.a, y.b);
    const double cMean7 = std::pow((c1 + c2) / 2, 7);
    // Stretches a for weak colours: g is 0.5 at zero chroma and nears 0 for strong ones. The
    // constant 25^7 also keeps the denominator above zero for two greys.
    const double g = 0.5 * (1 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7))));
    const double a1 = x.a * (1 + g), a2 = y.a * (1 + g);
    const double cp1 = std::hypot(a1, x.b), cp2 = std::hypot(a2, y.b);
    const double h1 = hueAngle(x.b, a1), h2 = hueAngle(y.b, a2);
    const double dL = y.L - x.L, dC = cp2 - cp1;
    double dh = 0;
    if (cp1 * cp2 != 0) {
        // Takes the short way round the circle: hues 350 and 10 give -340, then 20.
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(radians(dh / 2));
    const double lMean = (x.L + y.L) / 2, cpMean = (cp1 + cp2) / 2;
    // With a grey on either side the sum stands unhalved: the grey's hue is 0, so the sum is the
    // other colour's hue. Otherwise 350 and 10 average to 0, not 180.
    double hMean = h1 + h2;
    if (cp1 * cp2 != 0) {
        if (std::abs(h1 - h2) <= 180)
            hMean /= 2;
        else
            hMean = h1 + h2 < 360 ? (hMean + 360) / 2 : (hMean - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(radians(hMean - 30)) + 0.24 * std::cos(radians(2 * hMean)) +
                     0.32 * std::cos(radians(3 * hMean + 6)) - 0.20 * std::cos(radians(4 * hMean - 63));
    const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
    const double cpMean7 = std::pow(cpMean, 7);
    const double rc = 2 * std::sqrt(cpMean7 / (cpMean7 + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * std::pow(lMean - 50, 2) / std::sqrt(20 + std::pow(lMean - 50, 2));
    const double sc = 1 + 0.045 * cpMean, sh = 1 + 0.015 * cpMean * t;
    // Couples the chroma and hue differences, noticeably only for mean hues near 275, where dTheta
    // peaks at 30.
    const double rt = -std::sin(radians(2 * dTheta)) * rc;
    const double l = dL / sl, c = dC / sc, h = dH / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

double seenDifference(Sight sight, Rgb8 x, Rgb8 y) {
    return deltaE2000(toLab(simulate(sight, toLinear(x))), toLab(simulate(sight, toLinear(y))));
}

}  // namespace eng::vision
