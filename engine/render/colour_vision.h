// How a colour looks to players with a colour-vision deficiency, and how far apart two colours
// look: the simulation of Machado, Oliveira and Fernandes (2009) at full severity, applied in
// linear RGB, and the CIEDE2000 colour difference. Used by the check that every piece that
// carries meaning stands apart from what it stands on, for every player.
#pragma once

#include <array>
#include <cstdint>

namespace eng::vision {

enum class Sight { Normal, Protan, Deutan, Tritan };
inline constexpr std::array<Sight, 4> kSights = {Sight::Normal, Sight::Protan, Sight::Deutan, Sight::Tritan};
const char* sightName(Sight s);

struct Rgb8 {
    std::uint8_t r = 0, g = 0, b = 0;
};
struct Linear {
    float r = 0, g = 0, b = 0;  // 0..1, linear light
};
struct Lab {
    double L = 0, a = 0, b = 0;  // CIE L*a*b*, D65 white
};

Linear toLinear(Rgb8 c);
Rgb8 toSrgb(Linear c);
// The colour as seen with `sight` (clamped to 0..1).
Linear simulate(Sight sight, Linear c);
Lab toLab(Linear c);
// CIEDE2000 (kL = kC = kH = 1).
double deltaE2000(const Lab& x, const Lab& y);
// The difference between two screen colours as seen with `sight`.
double seenDifference(Sight sight, Rgb8 x, Rgb8 y);

}  // namespace eng::vision
