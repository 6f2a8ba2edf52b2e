// The colour-difference measure and the colour-vision simulation the look check stands on.
#include "engine/render/colour_vision.h"

#include <gtest/gtest.h>

namespace {

using eng::vision::Lab;
using eng::vision::Rgb8;
using eng::vision::Sight;

struct Pair {
    Lab x, y;
    double expected;
};

// Pairs from Sharma, Wu and Dalal's published CIEDE2000 test data: they cover the hue
// wrap-around, the blue rotation term and near-greys, where slips in the formula show.
TEST(ColourDifference, MatchesThePublishedTestPairs) {
    const Pair pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, 2.49, -0.001}, {50, -2.49, 0.0009}, 7.1792},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, 2.5, 0}, {61, -5, 29}, 22.8977},
        {{50, 2.5, 0}, {56, -27, -3}, 31.9030},
        {{50, 2.5, 0}, {58, 24, 15}, 19.4535},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{2.0776, 0.0795, -1.135}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const Pair& p : pairs) {
        EXPECT_NEAR(eng::vision::deltaE2000(p.x, p.y), p.expected, 1e-3) << p.x.L << " " << p.x.a << " " << p.x.b;
        EXPECT_NEAR(eng::vision::deltaE2000(p.y, p.x), p.expected, 1e-3) << "the measure is symmetric";
    }
}

TEST(ColourDifference, WhiteIsLightnessOneHundredAndNeutral) {
    const Lab white = eng::vision::toLab(eng::vision::toLinear({255, 255, 255}));
    EXPECT_NEAR(white.L, 100, 0.01);
    EXPECT_NEAR(white.a, 0, 0.01);
    EXPECT_NEAR(white.b, 0, 0.01);
    EXPECT_NEAR(eng::vision::toLab(eng::vision::toLinear({0, 0, 0})).L, 0, 1e-6);
}

struct SightCase {
    Sight sight;
    Rgb8 x, y;
    bool confused;  // whether the pair is (nearly) one colour to that sight
};

// A red and a green of one lightness are the classic confusion of protans and deutans, a blue
// and a green of tritans; each stays apart for the other sights. Greys never change.
TEST(ColourVision, ConfusesThePairsEachDeficiencyIsKnownFor) {
    const Rgb8 red{200, 90, 60}, green{120, 120, 50}, blue{60, 120, 200}, teal{60, 150, 150};
    const SightCase cases[] = {
        {Sight::Normal, red, green, false}, {Sight::Protan, red, green, true},  {Sight::Deutan, red, green, true},
        {Sight::Tritan, red, green, false}, {Sight::Normal, blue, teal, false}, {Sight::Tritan, blue, teal, true},
    };
    for (const SightCase& c : cases) {
        const double d = eng::vision::seenDifference(c.sight, c.x, c.y);
        if (c.confused)
            EXPECT_LT(d, 10) << eng::vision::sightName(c.sight);
        else
            EXPECT_GT(d, 15) << eng::vision::sightName(c.sight);
    }
    for (Sight s : eng::vision::kSights)
        for (std::uint8_t v : {0, 64, 128, 255}) {
            const Rgb8 grey = eng::vision::toSrgb(eng::vision::simulate(s, eng::vision::toLinear({v, v, v})));
            EXPECT_NEAR(grey.r, v, 1) << eng::vision::sightName(s);
            EXPECT_NEAR(grey.g, v, 1) << eng::vision::sightName(s);
            EXPECT_NEAR(grey.b, v, 1) << eng::vision::sightName(s);
        }
}

TEST(ColourVision, ScreenColoursGoToLinearLightAndBack) {
    for (int v = 0; v <= 255; v += 17) {
        const auto c = static_cast<std::uint8_t>(v);
        const Rgb8 back = eng::vision::toSrgb(eng::vision::toLinear({c, c, c}));
        EXPECT_EQ(back.r, c);
    }
    EXPECT_NEAR(eng::vision::toLinear({128, 0, 0}).r, 0.2158f, 1e-3f);
}

}  // namespace
