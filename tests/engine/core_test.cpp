// Callbacks with identity, weak references, transforms, rotations, dates, files and the input rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/core/action.h"
#include "engine/input/input.h"
#include "engine/math/curve.h"
#include "engine/scene/world.h"

namespace {

using eng::Action;
using eng::Quat;
using eng::Vec3;

// Checks the engine's basic pieces against small values worked out by hand. Tests that need
// objects or input build their own World and step it, because destruction and input are looked at
// after a frame, not right after the request. Counter serves the Action tests: its methods append
// a positive or a negative id to a shared vector, whose contents then show who ran, through which
// method and in what order.
struct Counter {
    std::vector<int>* out;
    int id;
    void Hit() { out->push_back(id); }
    void Other() { out->push_back(-id); }
};

TEST(Action, RunsInOrderAndRemovesTheLastEqualOccurrence) {
    std::vector<int> out;
    Counter a{&out, 1}, b{&out, 2};
    Action<> list = Action<>(&a, &Counter::Hit);
    list += Action<>(&b, &Counter::Hit);
    list += Action<>(&a, &Counter::Hit);
    list();
    EXPECT_EQ(out, (std::vector<int>{1, 2, 1}));
    // The list holds a, b, a; dropping the last a leaves 1, 2, where dropping the first would
    // leave 2, 1.
    list -= Action<>(&a, &Counter::Hit);
    out.clear();
    list();
    EXPECT_EQ(out, (std::vector<int>{1, 2}));
}

TEST(Action, EqualityNeedsTheSameTargetAndTheSameOperation) {
    std::vector<int> out;
    Counter a{&out, 1}, b{&out, 2};
    Action<> list = Action<>(&a, &Counter::Hit);
    // Another object with the same method, then the same object with another method: neither
    // matches, and removing what is not there is no error.
    list -= Action<>(&b, &Counter::Hit);
    list -= Action<>(&a, &Counter::Other);
    EXPECT_EQ(list.size(), 1u);
    list -= Action<>(&a, &Counter::Hit);
    EXPECT_TRUE(list.empty());
}

TEST(Action, InvokingAnEmptyListIsAnError) {
    Action<> empty;
    EXPECT_THROW(empty(), eng::EmptyActionError);
    // For lists that may have no callbacks; the plain call treats an empty list as a mistake.
    EXPECT_NO_THROW(empty.invokeIfAny());
}

TEST(Action, CopiesOfALambdaCallbackAreEqualButTwoLambdasAreNot) {
    int n = 0;
    // A lambda has no object and method to compare, so equality comes from being a copy of this
    // one Action.
    Action<int> add = [&n](int v) { n += v; };
    Action<int> list = add + add + Action<int>([&n](int v) { n += v; });
    // Removes one of the two copies of add. The other copy and the separate lambda remain, each
    // adding 5, which makes 10.
    list -= add;
    list(5);
    EXPECT_EQ(n, 10);
    EXPECT_EQ(list.size(), 2u);
}

TEST(Action, AListCalledWhileItChangesCallsWhatItHeldAtTheStart) {
    int calls = 0;
    Action<> list;
    list += Action<>([&] {
        ++calls;
        // Had the running call reached the new callback, the count would be 101 instead of 1.
        list += Action<>([&] { calls += 100; });
    });
    list();
    EXPECT_EQ(calls, 1);
}

TEST(Action, CopiesKeepTheirOwnListsWhicheverOfThemChanges) {
    std::vector<int> out;
    Counter a{&out, 1}, b{&out, 2}, c{&out, 3};
    Action<> list = Action<>(&a, &Counter::Hit);
    list += Action<>(&b, &Counter::Hit);
    const Action<> before = list;  // a copy taken, then the original changes
    list += Action<>(&c, &Counter::Hit);
    list -= Action<>(&a, &Counter::Hit);
    Action<> copy = list;  // and a copy that changes while the original stays
    copy -= Action<>(&b, &Counter::Hit);
    // The list is read while it grows: copy holds c alone by now and must end as c, c, not run on.
    copy += copy;  // a list added to itself
    before();
    list();
    copy();
    // The saved copy gives 1, 2, the changed original 2, 3 and the doubled copy 3, 3.
    EXPECT_EQ(out, (std::vector<int>{1, 2, 2, 3, 3, 3}));
    EXPECT_EQ(before.size(), 2u);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(copy.size(), 2u);
    // A call holds the list it began with while a callback empties the one it was called on.
    Action<> self;
    // The first callback empties the list it is running in; the second must still run and write
    // -3.
    self += Action<>([&] { self -= self; });
    self += Action<>(&c, &Counter::Other);
    out.clear();
    self();
    EXPECT_EQ(out, (std::vector<int>{-3}));
    EXPECT_TRUE(self.empty());
}

TEST(Action, ACallbackToADestroyedComponentIsRefusedNotCalled) {
    struct Target : eng::Component {
        int hits = 0;
        void Hit() { ++hits; }
    };
    eng::World w;
    auto* t = w.createObject("t")->addComponent<Target>();
    Action<> cb(t, &Target::Hit);
    cb();
    EXPECT_EQ(t->hits, 1);
    w.destroy(&t->gameObject());
    // The component goes during this step; afterwards the callback must throw rather than reach
    // into a dead object.
    w.step(0.1f);
    EXPECT_THROW(cb(), eng::DestroyedTargetError);
}

TEST(Ref, ReadsEmptyOnceTheTargetIsDestroyed) {
    eng::World w;
    eng::GameObject* o = w.createObject("x");
    eng::Ref<eng::GameObject> r(o);
    eng::Ref<eng::GameObject> none;
    EXPECT_EQ(r.get(), o);
    EXPECT_FALSE(none);
    w.destroy(o);
    w.step(0.1f);
    // The reference empties by itself, with no reset by its holder, once the step has carried out
    // the destruction.
    EXPECT_FALSE(r);
    EXPECT_TRUE(r == nullptr);
}

// Compares axis by axis, so a failure names the component; the tolerance absorbs rounding in the
// sines and cosines.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Quat, EulerAppliesZThenXThenY) {
    // 90 about y takes forward to right; 90 about x takes forward to down.
    expectNear(Quat::euler(0, 90, 0) * Vec3::forward(), Vec3::right());
    expectNear(Quat::euler(90, 0, 0) * Vec3::forward(), Vec3::down());
    // z first, then x: the up vector goes to -x by z = 90, and x = 90 leaves -x alone.
    expectNear(Quat::euler(90, 0, 90) * Vec3::up(), Vec3::left());
    Quat q = Quat::euler(30, 45, 10);
    Quat back = Quat::euler(q.eulerAngles());
    // Different angle triples can describe one rotation, so the rotations are compared and not the
    // three numbers.
    EXPECT_LT(eng::angle(q, back), 0.01f);
}

TEST(Quat, LookRotationFacesTheGivenDirection) {
    // Normalised because a rotation keeps length: turning the unit forward vector can only give a
    // unit vector.
    Vec3 dir = Vec3(1, 0, 1).normalized();
    expectNear(Quat::lookRotation(dir) * Vec3::forward(), dir);
    // Straight down is the awkward direction, since it is parallel to the world's up axis, which
    // then cannot settle the roll.
    expectNear(Quat::lookRotation(Vec3::down()) * Vec3::forward(), Vec3::down());
}

TEST(Quat, LerpTakesTheShorterArcAndStaysUnit) {
    Quat a = Quat::euler(0, 10, 0);
    Quat b = Quat::euler(0, 350, 0);
    // From 10 to 350 degrees is 20 through zero, so halfway is no rotation; the long way round
    // would give 180.
    Quat mid = eng::lerp(a, b, 0.5f);
    EXPECT_LT(eng::angle(mid, Quat::identity()), 0.01f);
    // Blending two unit quaternions component by component shortens them, so a length of one shows
    // the result was normalised.
    EXPECT_NEAR(eng::dot(mid, mid), 1.0f, 1e-5f);
}

TEST(Transform, WorldAndLocalPosesComposeThroughParents) {
    eng::World w;
    auto* parent = w.createObject("p");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setLocalRotation(Quat::euler(0, 90, 0));
    parent->transform().setLocalScale({2, 2, 2});
    auto* child = w.createObject("c", &parent->transform());
    child->transform().setLocalPosition({0, 0, 1});
    // Scale, then turn, then move: (0, 0, 1) doubles to (0, 0, 2), turns to (2, 0, 0) and shifts
    // by 10 to (12, 0, 0).
    expectNear(child->transform().position(), {12, 0, 0});
    child->transform().setPosition({10, 4, 0});
    // The way back: the offset (0, 4, 0) is untouched by a turn about y and is halved by the
    // scale.
    expectNear(child->transform().localPosition(), {0, 2, 0});
    // Re-parenting keeps the world pose.
    child->transform().setParent(nullptr);
    expectNear(child->transform().position(), {10, 4, 0});
    // Without a parent the child must carry the doubling itself, so its local scale becomes 2.
    expectNear(child->transform().localScale(), {2, 2, 2});
}

TEST(Transform, ChildrenKeepTheirOrderAndCanBeFoundByName) {
    eng::World w;
    auto* root = w.createObject("root");
    auto* a = w.createObject("a", &root->transform());
    w.createObject("b", &root->transform());
    EXPECT_EQ(root->transform().find("b")->gameObject().name(), "b");
    EXPECT_EQ(root->transform().find("zz"), nullptr);
    a->transform().setAsLastSibling();
    // Moving a behind b turns the order a, b into b, a, so index 1 is now a.
    EXPECT_EQ(root->transform().child(1), &a->transform());
}

TEST(Curve, HermiteKeysAndClampedEnds) {
    auto lin = eng::AnimationCurve::linear(0, 0, 1, 2);
    EXPECT_FLOAT_EQ(lin.evaluate(0.25f), 0.5f);
    // Outside the keys the curve holds its end values instead of carrying the slope on.
    EXPECT_FLOAT_EQ(lin.evaluate(-1), 0);
    EXPECT_FLOAT_EQ(lin.evaluate(3), 2);
    auto ease = eng::AnimationCurve::easeInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.evaluate(0.5f), 0.5f);
    // With level tangents at both ends a Hermite curve gives 3t² - 2t³, which is 0.028 at 0.1.
    EXPECT_LT(ease.evaluate(0.1f), 0.1f);  // flat start
    auto g = eng::Gradient::fade({1, 0, 0, 1}, {0, 0, 1, 0});
    eng::Color c = g.evaluate(0.5f);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.b, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
}

TEST(DateTime, ArithmeticCrossesMonthsYearsAndLeapDays) {
    // 2024 has a February 29 and 2023 does not, so the same 30 seconds land on different days. The
    // third case adds 1500 seconds to 23:50 and crosses into the next year; the last steps back
    // over it.
    struct Case {
        eng::DateTime start;
        std::int64_t seconds;
        eng::DateTime expected;
    } cases[] = {
        {{2024, 2, 28, 23, 59, 30}, 30, {2024, 2, 29, 0, 0, 0}},
        {{2023, 2, 28, 23, 59, 30}, 30, {2023, 3, 1, 0, 0, 0}},
        {{2026, 12, 31, 23, 50, 0}, 25 * 60, {2027, 1, 1, 0, 15, 0}},
        {{2026, 1, 1, 0, 0, 0}, -1, {2025, 12, 31, 23, 59, 59}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.start.addSeconds(c.seconds), c.expected) << c.start.toString();
        // The later time goes first; the result is signed, so the last case gives -1.
        EXPECT_EQ(eng::secondsBetween(c.expected, c.start), c.seconds);
    }
    EXPECT_FALSE((eng::DateTime{2023, 2, 29, 0, 0, 0}.valid()));
    EXPECT_FALSE((eng::DateTime{2023, 13, 1, 0, 0, 0}.valid()));
    EXPECT_TRUE((eng::DateTime{2024, 2, 29, 23, 59, 59}.valid()));
}

TEST(Files, WriteReplacesTheWholeFileAndLeavesNoTemporaryBehind) {
    auto dir = std::filesystem::temp_directory_path() / ("sanshi-files-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(eng::files::createDirectory((dir / "a" / "b").string()));
    std::string path = (dir / "a" / "b" / "x.txt").string();
    EXPECT_FALSE(eng::files::exists(path));
    EXPECT_FALSE(eng::files::readAllText(path).has_value());
    ASSERT_TRUE(eng::files::writeAllText(path, "long first contents"));
    // Shorter than the first text on purpose: writing over the old bytes without cutting the file
    // would leave its tail behind.
    ASSERT_TRUE(eng::files::writeAllText(path, "2"));
    EXPECT_EQ(eng::files::readAllText(path).value(), "2");
    size_t entries = 0;
    // Counts regular files in the folder; a leftover temporary would make two.
    for (auto& e : std::filesystem::directory_iterator(dir / "a" / "b")) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1u);
    std::filesystem::remove_all(dir);
}

// The web build carries every save to the browser's storage through this observer.
TEST(Files, TheWriteObserverHearsEveryWriteAndRemovalThatHappenedAndNoFailedOne) {
    const auto dir = std::filesystem::temp_directory_path() / ("sanshi-observer-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "data").string();
    std::vector<std::string> heard;
    // The observer is held outside this test and refers to a local vector, so it has to be cleared
    // before the test returns.
    eng::files::writeObserver() = [&heard](const std::string& path) { heard.push_back(path); };
    EXPECT_TRUE(eng::files::writeAllText(file, "1"));
    EXPECT_FALSE(eng::files::writeAllText((dir / "missing" / "data").string(), "1"));  // no such folder
    EXPECT_TRUE(eng::files::remove(file));
    EXPECT_FALSE(eng::files::remove(file));  // already gone
    eng::files::writeObserver() = nullptr;
    EXPECT_TRUE(eng::files::writeAllText(file, "2"));  // unobserved again
    // One entry for the write and one for the removal. Both carry just the path, so an observer
    // must look at the disk to tell them apart.
    EXPECT_EQ(heard, (std::vector<std::string>{file, file}));
    std::filesystem::remove_all(dir);
}

TEST(Random, SeededValuesRepeatAndStayInRange) {
    eng::App a, b;
    a.seed(7);
    b.seed(7);
    for (int i = 0; i < 100; ++i) {
        float v = a.randomValue();
        // Exact equality is meant: two apps with one seed must give identical values, not close
        // ones.
        EXPECT_EQ(v, b.randomValue());
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
    }
}

TEST(Input, TheFrameATouchLiftsReadsReleasedWithTheTouchStillCounted) {
    eng::World w;
    auto& in = w.system<eng::Input>();
    in.press({100, 200}, true);
    w.step(0.1f);
    EXPECT_TRUE(in.buttonDown());
    EXPECT_EQ(in.touchCount(), 1);
    in.release({100, 200}, true);
    w.step(0.1f);
    EXPECT_TRUE(in.buttonReleased());
    // Code that looks at the touch count before asking for a release would miss the lift if the
    // count were already 0.
    EXPECT_EQ(in.touchCount(), 1);
    w.step(0.1f);
    EXPECT_FALSE(in.buttonReleased());
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, APressAndItsReleaseNeverFallIntoOneFrame) {
    eng::World w;
    auto& in = w.system<eng::Input>();
    // Press and release are requested together, and the input spreads them over two frames: down
    // in the first, released in the second.
    in.tap({5, 5});
    w.step(0.1f);
    EXPECT_TRUE(in.buttonDown());
    EXPECT_FALSE(in.buttonReleased());
    w.step(0.1f);
    EXPECT_TRUE(in.buttonReleased());
    EXPECT_EQ(in.pointerPosition(), (eng::Vec2{5, 5}));
}

}  // namespace
