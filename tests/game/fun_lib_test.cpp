#include "game/util/fun_lib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/render/debug_draw.h"
#include "engine/render/line.h"
#include "engine/scene/world.h"
#include "engine/ui/ui_fixture.h"

namespace sanshi {
namespace {

constexpr float kDeg = FunLib::PI / 180.0f;

void expectNear(eng::Vec3 actual, eng::Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST(FunLib, PiIsTheSinglePrecisionValue) {
    EXPECT_EQ(FunLib::PI, 3.1415927f);
}

TEST(FunLibGetIntInString, JoinsEveryDigitOfTheString) {
    const std::pair<const char*, int> cases[] = {
        {"Level12", 12}, {"1-2", 12}, {"Btn (1)_2x", 12}, {"关卡3", 3}, {"007", 7}, {"2147483647", 2147483647},
    };
    for (auto [text, number] : cases) EXPECT_EQ(FunLib::GetIntInString(text), number) << text;
}

TEST(FunLibGetIntInString, ANameWithoutDigitsOrBeyond32BitsFailsWithTheParseError) {
    EXPECT_THROW(FunLib::GetIntInString("LevelBtn"), std::invalid_argument);
    EXPECT_THROW(FunLib::GetIntInString(""), std::invalid_argument);
    EXPECT_THROW(FunLib::GetIntInString("Level2147483648"), std::out_of_range);
    EXPECT_THROW(FunLib::GetIntInString("1 0000000000"), std::out_of_range);
}

TEST(FunLibReMap, MapsLinearlyAndClampsInEitherDirection) {
    struct Case {
        float val, a1, a2, b1, b2, expected;
    };
    const Case cases[] = {
        {5, 0, 10, 100, 200, 150},  {20, 0, 10, 100, 200, 200}, {-3, 0, 10, 100, 200, 100}, {5, 0, 10, 200, 100, 150},
        {-5, 0, 10, 200, 100, 200}, {15, 0, 10, 200, 100, 100}, {2.5f, 10, 0, 0, 1, 0.75f}, {0, 0, 10, 100, 200, 100},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(FunLib::ReMap(c.val, c.a1, c.a2, c.b1, c.b2), c.expected)
            << c.val << " from [" << c.a1 << ", " << c.a2 << "] to [" << c.b1 << ", " << c.b2 << "]";
}

TEST(FunLibHappen, ZeroNeverHappensAndAnythingAboveOneAlwaysDoes) {
    eng::World world;
    int halves = 0;
    for (int i = 0; i < 2000; ++i) {
        EXPECT_FALSE(FunLib::Happen(0.0f));
        EXPECT_TRUE(FunLib::Happen(1.5f));
        halves += FunLib::Happen(0.5f) ? 1 : 0;
    }
    EXPECT_GT(halves, 800);
    EXPECT_LT(halves, 1200);
}

TEST(FunLibToTarget, StepsBySpeedTimesTheFrameDeltaAndLandsExactlyOnTheTarget) {
    eng::World world;
    world.step(0.1f);
    EXPECT_FLOAT_EQ(FunLib::ToTarget(0, 1, 2), 0.2f);
    EXPECT_EQ(FunLib::ToTarget(0.9f, 1, 2), 1.0f);
    EXPECT_FLOAT_EQ(FunLib::ToTarget(1, 0, 2), 0.8f);
    EXPECT_EQ(FunLib::ToTarget(0.1f, 0, 2), 0.0f);
    EXPECT_EQ(FunLib::ToTarget(3, 3, 2), 3.0f);

    // Called every frame, it arrives without overshooting.
    float v = 0;
    for (int i = 0; i < 20; ++i) {
        world.step(0.1f);
        v = FunLib::ToTarget(v, 1.5f, 2);
        ASSERT_LE(v, 1.5f);
    }
    EXPECT_EQ(v, 1.5f);
}

class FunLibFind : public ::testing::Test {
protected:
    eng::GameObject* make(const char* name, eng::GameObject* parent) {
        return world.createObject(name, parent ? &parent->transform() : nullptr);
    }
    eng::World world;
};

TEST_F(FunLibFind, FindsAGrandchildWhenNoDirectChildHasTheName) {
    auto* root = make("Root", nullptr);
    auto* a = make("A", root);
    make("B", root);
    auto* target = make("Target", a);
    EXPECT_EQ(FunLib::FindGameObjectInChildern(&root->transform(), "Target"), target);
}

TEST_F(FunLibFind, ADirectChildWinsOverAnEarlierGrandchildAndTheEarlierBranchWinsOverDepth) {
    auto* root = make("Root", nullptr);
    auto* first = make("First", root);
    auto* second = make("Second", root);
    auto* deepUnderFirst = make("Target", make("Mid", first));
    auto* underSecond = make("Target", second);
    EXPECT_EQ(FunLib::FindGameObjectInChildern(&root->transform(), "Target"), deepUnderFirst);

    auto* direct = make("Target", root);
    EXPECT_EQ(FunLib::FindGameObjectInChildern(&root->transform(), "Target"), direct);
    EXPECT_EQ(FunLib::FindGameObjectInChildern(&second->transform(), "Target"), underSecond);
}

TEST_F(FunLibFind, NeverMatchesTheNodeItselfAndGivesNothingForEmptyInput) {
    auto* root = make("Target", nullptr);
    make("Child", root);
    EXPECT_EQ(FunLib::FindGameObjectInChildern(&root->transform(), "Target"), nullptr);
    EXPECT_EQ(FunLib::FindGameObjectInChildern(&root->transform(), ""), nullptr);
    EXPECT_EQ(FunLib::FindGameObjectInChildern(nullptr, "Child"), nullptr);
}

TEST(FunLibCircle, DebugCircleWithStep90DrawsFourLinesAboveRightBelowLeftAndBackToTheTop) {
    eng::World world;
    world.step(0.1f);
    const eng::Vec3 c{1, 2, 5};  // the circle lies in z = 0 whatever the centre's z
    const eng::Color red{1, 0, 0, 1};
    FunLib::DebugCircle(c, 2, 90, red);

    const auto& lines = eng::debug::lines();
    ASSERT_EQ(lines.size(), 4u);
    const eng::Vec3 top{1, 4, 0}, right{3, 2, 0}, bottom{1, 0, 0}, left{-1, 2, 0};
    const eng::Vec3 path[] = {top, right, bottom, left, top};
    for (size_t i = 0; i < 4; ++i) {
        expectNear(lines[i].from, path[i], "from");
        expectNear(lines[i].to, path[i + 1], "to");
        EXPECT_EQ(lines[i].color, red);
    }

    // Debug lines last for the frame they were drawn in.
    world.step(0.1f);
    EXPECT_TRUE(eng::debug::lines().empty());
}

TEST(FunLibCircle, AStepThatDoesNotDivide360LeavesTheOutlineOpen) {
    eng::World world;
    world.step(0.1f);
    FunLib::DebugCircle({0, 0, 0}, 1, 100, eng::Color::white());
    // Points at 0, 100, 200 and 300 degrees: three lines, the last ending short of the top.
    ASSERT_EQ(eng::debug::lines().size(), 3u);
    expectNear(eng::debug::lines().back().to, {std::sin(300 * kDeg), std::cos(300 * kDeg), 0}, "last point");
}

TEST(FunLibCircle, ShowCircleFillsTheLineRendererWithTheSamePoints) {
    eng::World world;
    auto* line = world.createObject("Line")->addComponent<eng::LineRenderer>();
    FunLib::ShowCircle(line, {0, 1, 3}, 1, 90);
    ASSERT_EQ(line->pointCount(), 5u);
    const eng::Vec3 expected[] = {{0, 2, 0}, {1, 1, 0}, {0, 0, 0}, {-1, 1, 0}, {0, 2, 0}};
    for (size_t i = 0; i < 5; ++i) expectNear(line->point(i), expected[i], "point");

    FunLib::ShowCircle(line, {0, 0, 0}, 1, 120);
    EXPECT_EQ(line->pointCount(), 4u);
    EXPECT_NO_THROW(FunLib::ShowCircle(nullptr, {0, 0, 0}, 1, 90));
}

TEST(FunLibParabolic, DropTimeIsZeroForNoHeightAndOtherwiseOneTenthPastTheFirstGridTimeReachingIt) {
    EXPECT_EQ(FunLib::ParabolicTime(9.8f, 0.1f, 0.0f), 0.0f);
    EXPECT_EQ(FunLib::ParabolicTime(-9.8f, 0.5f, -2.0f), 0.0f);
    // Without drag 4.9 m take exactly 1 s; drag makes 1.0 s fall short, 1.1 s reaches it.
    EXPECT_NEAR(FunLib::ParabolicTime(9.8f, 0.1f, 4.9f), 1.2f, 1e-5f);
}

TEST(FunLibParabolic, DistanceApproachesTheDragFreeRangeAndStaysBelowTheDragLimit) {
    // 10 m/s at 45 degrees, nearly no drag: about v^2 / g = 10.2 m, the 0.1 s fall grid adds
    // at most two steps of horizontal travel.
    const float d = FunLib::ParabolicDistance(45 * kDeg, 10, -9.8f, 0.001f, 0);
    EXPECT_GT(d, 10.2f - 0.1f);
    EXPECT_LT(d, 10.2f + 2 * 0.1f * 10 * std::cos(45 * kDeg));
    // Horizontal travel can never pass vx / k.
    EXPECT_LT(FunLib::ParabolicDistance(30 * kDeg, 40, 9.8f, 0.5f, 100), 40 * std::cos(30 * kDeg) / 0.5f);
}

TEST(FunLibParabolic, ADownwardThrowUsesTheFrameStepSearch) {
    eng::World world;
    world.step(1.0f / 60.0f);
    // From the landing plane itself the flight is over at once.
    EXPECT_EQ(FunLib::ParabolicDistance(-30 * kDeg, 10, 9.8f, 0.1f, 0), 0.0f);
    // From 20 m up it lands somewhere ahead, nearer than the drag limit.
    const float d = FunLib::ParabolicDistance(-30 * kDeg, 10, 9.8f, 0.1f, 20);
    EXPECT_GT(d, 0.0f);
    EXPECT_LT(d, 10 * std::cos(30 * kDeg) / 0.1f);
    // A throw that cannot land within 10 s reports the 10 s flight.
    const float capped = FunLib::ParabolicDistance(-10 * kDeg, 10, 9.8f, 0.1f, 100000);
    EXPECT_NEAR(capped, 10 * std::cos(10 * kDeg) / 0.1f * (1 - std::exp(-0.1f * 10)), 1e-3f);
}

TEST(FunLibParabolic, TheSearchesStopAtTheFirstValueThatDoesNoBetter) {
    const float g = 9.8f, k = 0.1f;
    // A target exactly reached at speed 20: 20 has no error, so 20.5 is the first that does no better.
    const float at20 = FunLib::ParabolicDistance(45 * kDeg, 20, g, k, 0);
    EXPECT_EQ(FunLib::ParabolicSpeed(45 * kDeg, at20, g, k, 0), 20.5f);
    // Out of reach: the search runs to its end.
    EXPECT_EQ(FunLib::ParabolicSpeed(45 * kDeg, 1000, g, k, 0), 40.0f);

    // Going down from 89 degrees the steep solution comes first.
    const float at60 = FunLib::ParabolicDistance(60 * kDeg, 20, g, k, 0);
    EXPECT_NEAR(FunLib::ParabolicAngle(20, at60, g, k, 0), 59 * kDeg, 1e-6f);
    // Out of reach: the search stops at the first angle that lands no farther than the one above.
    const float stop = FunLib::ParabolicAngle(20, 1000, g, k, 0);
    EXPECT_LT(stop, 89 * kDeg);
    EXPECT_LE(FunLib::ParabolicDistance(stop, 20, g, k, 0), FunLib::ParabolicDistance(stop + kDeg, 20, g, k, 0));
}

}  // namespace
}  // namespace sanshi

namespace sanshi {
namespace {

TEST(FunLibIsClickUI, AnswersWhetherThePointerIsOverAnyUIElementOfTheCurrentWorld) {
    uitest::UiWorld ui;
    ui.image("Panel", {0, 0}, {200, 200});
    ui.input().movePointer({540, 960});
    ui.frames(1);
    EXPECT_TRUE(FunLib::IsClickUI());
    ui.input().movePointer({20, 20});
    ui.frames(1);
    EXPECT_FALSE(FunLib::IsClickUI());
}

TEST(FunLibIsClickUI, AWorldWithoutUIEventsHasNothingUnderThePointer) {
    eng::World world;
    world.step(0.1f);
    EXPECT_FALSE(FunLib::IsClickUI());
}

}  // namespace
}  // namespace sanshi
