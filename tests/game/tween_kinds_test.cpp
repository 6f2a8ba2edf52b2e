// What each tween kind sets at a given progress, on real targets.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/material.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"
#include "game/tween/color_animations.h"
#include "game/tween/material_animations.h"
#include "game/tween/transform_animations.h"

namespace sanshi {
namespace {

void expectVec(eng::Vec3 a, eng::Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}
// Compares component by component, so a quaternion and its negative, which describe the same
// rotation, count as different.
void expectQuat(eng::Quat a, eng::Quat b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
    EXPECT_NEAR(a.w, b.w, 1e-5f) << what;
}
void expectColor(eng::Color a, eng::Color b, const char* what) {
    EXPECT_NEAR(a.r, b.r, 1e-5f) << what;
    EXPECT_NEAR(a.g, b.g, 1e-5f) << what;
    EXPECT_NEAR(a.b, b.b, 1e-5f) << what;
    EXPECT_NEAR(a.a, b.a, 1e-5f) << what;
}

class TweenKinds : public ::testing::Test {
protected:
    // An object with the component C holding `records`, created in one batch as a scene would.
    template <class C, class Record>
    C* make(std::vector<Record> records, const std::function<void(eng::GameObject&)>& extra = {}) {
        C* anim = nullptr;
        // Looking up cached components has to wait until the batch ends, because the records are
        // assigned after the component is added. Without the batch the component could be set up
        // while its list is still empty.
        world.batch([&] {
            eng::GameObject* obj = world.createObject("Animated");
            // Runs before the animation component is added, so the rectangle, image or renderer it
            // works on is already on the object.
            if (extra) extra(*obj);
            anim = obj->addComponent<C>();
            anim->anims = std::move(records);
        });
        return anim;
    }
    eng::World world;
};

// The constant curve gives the same value at any progress, so the applied amount is value x
// multiply from the first moment and a case needs no stepping.
TransfromAnim transformRecord(TramsformProperty property, float value, float multiply) {
    TransfromAnim r;
    r.property = property;
    r.vector3 = {1, 2, 3};
    r.curve = eng::AnimationCurve::constant(value);
    r.multiply = multiply;
    return r;
}

// The result replaces the whole vector: base (1, 2, 3) plus 3 on the chosen axis, with the other
// axes taken from the base and not from the object. Position_x therefore gives (4, 2, 3) although
// the object started at the origin. The vector the kind does not concern keeps its default, zero
// for position and one for scale.
TEST_F(TweenKinds, TransformKindsAddTheCurveValueToTheBaseVector) {
    struct Case {
        TramsformProperty property;
        eng::Vec3 position, scale;
    };
    // v = 2 x 1.5 = 3 on a base of (1, 2, 3).
    const Case cases[] = {
        {TramsformProperty::Position_x, {4, 2, 3}, {1, 1, 1}}, {TramsformProperty::Position_y, {1, 5, 3}, {1, 1, 1}},
        {TramsformProperty::Position_z, {1, 2, 6}, {1, 1, 1}}, {TramsformProperty::Scale_x, {0, 0, 0}, {4, 2, 3}},
        {TramsformProperty::Scale_y, {0, 0, 0}, {1, 5, 3}},    {TramsformProperty::Scale_z, {0, 0, 0}, {1, 2, 6}},
        {TramsformProperty::Scale_xyz, {0, 0, 0}, {4, 5, 6}},
    };
    for (const Case& c : cases) {
        auto* anim = make<TransfromAnimation>(std::vector{transformRecord(c.property, 2, 1.5f)});
        // The values are read with no step in between, so Play has to apply the start of the curve
        // itself.
        anim->Play();
        const auto& tr = anim->transform();
        expectVec(tr.localPosition(), c.position, "position");
        expectVec(tr.localScale(), c.scale, "scale");
    }
}

TEST_F(TweenKinds, TransformRotateTurnsByTheValueInDegreesAboutTheBaseDirection) {
    // The angle is 30 x 2 = 60 degrees, and the record's base vector (1, 2, 3) serves as the axis.
    auto* anim = make<TransfromAnimation>(std::vector{transformRecord(TramsformProperty::Rotate, 30, 2)});
    anim->Play();
    expectQuat(anim->transform().localRotation(), eng::Quat::angleAxis(60, {1, 2, 3}), "60 degrees");
    // The axis is a direction: its length does not matter.
    expectQuat(anim->transform().localRotation(), eng::Quat::angleAxis(60, {2, 4, 6}), "same axis");
}

TEST_F(TweenKinds, ATransformRecordWithMultiplyZeroHoldsTheTargetAtTheBase) {
    auto* move = make<TransfromAnimation>(std::vector{transformRecord(TramsformProperty::Position_y, 7, 0)});
    auto* turn = make<TransfromAnimation>(std::vector{transformRecord(TramsformProperty::Rotate, 7, 0)});
    // Starts turned by 45 degrees so that the identity expected below can come only from the
    // animation. An angle of 7 x 0 = 0 overwrites the old rotation instead of leaving it alone.
    turn->transform().setLocalRotation(eng::Quat::angleAxis(45, {0, 1, 0}));
    move->Play();
    turn->Play();
    expectVec(move->transform().localPosition(), {1, 2, 3}, "held at vector3");
    expectQuat(turn->transform().localRotation(), eng::Quat::identity(), "identity rotation");
}

TEST_F(TweenKinds, ATransformRunFollowsItsCurveOnTheTargetObject) {
    eng::GameObject* target = world.createObject("Target");
    TransfromAnim r = transformRecord(TramsformProperty::Position_x, 0, 1);
    r.vector3 = {0, 0, 0};
    // The curve climbs from 0 at progress 0 to 10 at progress 1. With the base set to zero, the
    // target's x is the curve value itself: 5 after two steps of 0.25 s and 10 after four.
    r.curve = eng::AnimationCurve::linear(0, 0, 1, 10);
    r.targetObject = target;
    auto* anim = make<TransfromAnimation>(std::vector{r});
    world.step(0.25f);
    anim->Play();
    world.step(0.25f);
    world.step(0.25f);
    EXPECT_NEAR(target->transform().localPosition().x, 5, 1e-4f);
    EXPECT_EQ(anim->transform().localPosition(), (eng::Vec3{0, 0, 0})) << "the own object is not moved";
    world.step(0.25f);
    world.step(0.25f);
    EXPECT_NEAR(target->transform().localPosition().x, 10, 1e-4f);
}

// No base vector is set, since these kinds use value x 0.5 alone; that is where they differ from
// the transform kinds, which add to a base.
RectTransformAnim rectRecord(RectTramsformProperty property, float value) {
    RectTransformAnim r;
    r.property = property;
    r.curve = eng::AnimationCurve::constant(value);
    r.multiply = 0.5f;
    return r;
}

// A single-axis scale kind sets the other two axes to zero rather than keeping them: Scale_x turns
// (2, 2, 2) into (0.4, 0, 0). The pivot kinds do keep the other coordinate, so Pivot_x gives (0.4,
// 0.7).
TEST_F(TweenKinds, RectangleKindsSetPivotRotationAndScaleFromTheValueAlone) {
    struct Case {
        RectTramsformProperty property;
        eng::Vec2 pivot;
        eng::Vec3 scale;
        float zDegrees;
    };
    // v = 0.8 x 0.5 = 0.4; the rectangle starts with pivot (0.2, 0.7) and scale (2, 2, 2).
    const Case cases[] = {
        {RectTramsformProperty::Pivot_x, {0.4f, 0.7f}, {2, 2, 2}, 0},
        {RectTramsformProperty::Pivot_y, {0.2f, 0.4f}, {2, 2, 2}, 0},
        {RectTramsformProperty::Rotate, {0.2f, 0.7f}, {2, 2, 2}, 0.4f},
        {RectTramsformProperty::Scale_x, {0.2f, 0.7f}, {0.4f, 0, 0}, 0},
        {RectTramsformProperty::Scale_y, {0.2f, 0.7f}, {0, 0.4f, 0}, 0},
        {RectTramsformProperty::Scale_z, {0.2f, 0.7f}, {0, 0, 0.4f}, 0},
        {RectTramsformProperty::Scale_xyz, {0.2f, 0.7f}, {0.4f, 0.4f, 0.4f}, 0},
    };
    for (const Case& c : cases) {
        auto* anim = make<RectTransformAnimation>(std::vector{rectRecord(c.property, 0.8f)}, [](eng::GameObject& o) {
            // The starting pivot and scale differ from the defaults and from the animated 0.4, so
            // a property that was wrongly touched or wrongly reset shows up.
            o.addComponent<eng::RectTransform>()->setPivot({0.2f, 0.7f});
            o.transform().setLocalScale({2, 2, 2});
        });
        auto* rect = anim->gameObject().getComponent<eng::RectTransform>();
        // Checked before Play, because the lookup belongs to creation and not to the first run.
        ASSERT_EQ(anim->anims[0].rectTransform.get(), rect) << "cached on creation";
        anim->Play();
        EXPECT_NEAR(rect->pivot().x, c.pivot.x, 1e-6f);
        EXPECT_NEAR(rect->pivot().y, c.pivot.y, 1e-6f);
        expectVec(anim->transform().localScale(), c.scale, "scale");
        expectQuat(anim->transform().localRotation(), eng::Quat::angleAxis(c.zDegrees, {0, 0, 1}), "rotation");
    }
}

// The value 42 matches no enumerator, so there is nothing to apply, yet timing and the end
// callback must not depend on a known property. Scale and pivot are compared with their defaults
// to show that nothing was written.
TEST_F(TweenKinds, APropertyOutsideTheEnumerationAppliesNothingButTheRunStillEnds) {
    auto* anim = make<RectTransformAnimation>(std::vector{rectRecord(static_cast<RectTramsformProperty>(42), 3)},
                                              [](eng::GameObject& o) { o.addComponent<eng::RectTransform>(); });
    int ends = 0;
    anim->BindEndAction(0, [&ends] { ++ends; });
    world.step(0.25f);
    anim->Play();
    // Five steps make 1.25 s, past the end of the run; the end callback must have come exactly
    // once by then.
    for (int i = 0; i < 5; ++i) world.step(0.25f);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_EQ(anim->transform().localScale(), (eng::Vec3{1, 1, 1}));
    EXPECT_EQ(anim->gameObject().getComponent<eng::RectTransform>()->pivot(), (eng::Vec2{0.5f, 0.5f}));
}

// Serves record types that have a gradient and a factor, here those for images, texts and material
// colours. The gradient runs from (0.8, 0.6, 0.4, 1) to (0.2, 0.4, 1, 0), so every channel changes
// and a swapped or skipped one is noticed.
template <class Record>
Record gradientRecord(float multiply) {
    Record r;
    r.gradient = eng::Gradient::fade({0.8f, 0.6f, 0.4f, 1.0f}, {0.2f, 0.4f, 1.0f, 0.0f});
    r.multiply = multiply;
    return r;
}

TEST_F(TweenKinds, ImageAndTextColoursFollowTheGradientTimesTheFactorAlphaIncluded) {
    auto* image = make<ImageAnimation>(std::vector{gradientRecord<ImageAnim>(0.5f)},
                                       [](eng::GameObject& o) { o.addComponent<eng::Image>(); });
    auto* text = make<TextColorAnimation>(std::vector{gradientRecord<TextColorAnima>(0.5f)},
                                          [](eng::GameObject& o) { o.addComponent<eng::Text>(); });
    world.step(0.25f);
    image->Play();
    text->Play();
    auto* img = image->gameObject().getComponent<eng::Image>();
    auto* label = text->gameObject().getComponent<eng::Text>();
    // At progress 0 each channel is the gradient's start x 0.5, so red is 0.8 x 0.5 = 0.4 and
    // alpha is 1 x 0.5 = 0.5.
    expectColor(img->color, {0.4f, 0.3f, 0.2f, 0.5f}, "image at 0");
    expectColor(label->color, {0.4f, 0.3f, 0.2f, 0.5f}, "text at 0");

    world.step(0.25f);
    world.step(0.25f);
    // After two steps the gradient is at its middle, (0.5, 0.5, 0.7, 0.5), and half of that is
    // expected.
    expectColor(img->color, {0.25f, 0.25f, 0.35f, 0.25f}, "image halfway");
    // Three more steps go 0.25 s beyond the end; the colour must stay at the gradient's last value
    // and not start over.
    for (int i = 0; i < 3; ++i) world.step(0.25f);
    expectColor(img->color, {0.1f, 0.2f, 0.5f, 0.0f}, "image at the end");
    expectColor(label->color, {0.1f, 0.2f, 0.5f, 0.0f}, "text at the end");
}

// Three renderers begin with one shared material. Animating two of them must give each its own
// copy, or every object using the shared one would fade and change tint along with them.
TEST_F(TweenKinds, MaterialKindsChangeOnlyTheRenderersOwnMaterial) {
    auto shared = std::make_shared<eng::Material>("Player");
    shared->setFloat("_Fade", 1);
    shared->setColor("_Tint", eng::Color::white());
    eng::Renderer* bystander = world.createObject("Other")->addComponent<eng::MeshRenderer>();
    bystander->setSharedMaterial(shared);
    auto withRenderer = [&](eng::GameObject& o) { o.addComponent<eng::MeshRenderer>()->setSharedMaterial(shared); };

    MaterialFloatAnim fade;
    fade.materialProperty = "_Fade";
    fade.curve = eng::AnimationCurve::linear(0, 1, 1, 0);
    fade.multiply = 2;
    MaterialColorAnim tint = gradientRecord<MaterialColorAnim>(1);
    tint.materialProperty = "_Tint";
    auto* floatAnim = make<MaterialFloatAnimation>(std::vector{fade}, withRenderer);
    auto* colorAnim = make<MaterialColorAnimation>(std::vector{tint}, withRenderer);

    world.step(0.25f);
    floatAnim->Play();
    colorAnim->Play();
    world.step(0.25f);
    auto* r1 = floatAnim->gameObject().getComponent<eng::Renderer>();
    auto* r2 = colorAnim->gameObject().getComponent<eng::Renderer>();
    EXPECT_NEAR(r1->material().getFloat("_Fade"), 1.5f, 1e-5f);  // (1 - 0.25) x 2
    // A quarter of the way from 0.8 to 0.2 is 0.65; the other channels follow in the same way,
    // with the factor at 1.
    expectColor(r2->material().getColor("_Tint"), {0.65f, 0.55f, 0.55f, 0.75f}, "tint at 0.25");

    // The shared material keeps its starting values, and the third renderer, which nothing
    // animates, has not been given a copy.
    EXPECT_EQ(shared->getFloat("_Fade"), 1.0f);
    EXPECT_EQ(shared->getColor("_Tint"), eng::Color::white());
    EXPECT_FALSE(bystander->hasOwnMaterials());
}

TEST_F(TweenKinds, CachingKindsLookTheirComponentUpOnTheTargetObject) {
    eng::GameObject* lamp = world.createObject("Lamp");
    auto* lampRenderer = lamp->addComponent<eng::MeshRenderer>();
    MaterialFloatAnim glow;
    glow.materialProperty = "_Glow";
    glow.curve = eng::AnimationCurve::constant(3);
    // The animated object has no renderer of its own, so a lookup there instead of on the lamp
    // would find nothing.
    glow.targetObject = lamp;
    auto* anim = make<MaterialFloatAnimation>(std::vector{glow});
    EXPECT_EQ(anim->anims[0].renderer.get(), lampRenderer);
    anim->Play();
    // The factor is left at its default, so reading back exactly 3 also fixes that default at 1.
    EXPECT_EQ(lampRenderer->material().getFloat("_Glow"), 3.0f);
}

}  // namespace
}  // namespace sanshi
