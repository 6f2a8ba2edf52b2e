/*
 * Pins down the contract of the static MessageManager, which maps a text key to an ordered list of
 * callbacks of one kind: without an argument, or taking a value of one type. The first binding of
 * a key sets its kind, and later calls of another kind are refused with an error until Clear drops
 * the key. Run works on the list as it stood at its start, so callbacks may rebind, clear or run
 * other keys. The fixture clears the shared table around each test, and listeners append to one
 * log of calls, which shows both who was called and in what order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "game/core/message_manager.h"

namespace sanshi {
namespace {

// Records which listener was called, with what.
struct Listener {
    std::vector<std::string>* calls;
    std::string name;
    void Hit() { calls->push_back(name); }
    void HitBool(bool v) { calls->push_back(name + (v ? ":true" : ":false")); }
    void HitInt(int v) { calls->push_back(name + ":" + std::to_string(v)); }
    // Records itself before raising, so the log shows that the callback was reached.
    void Throw() {
        calls->push_back(name);
        throw std::runtime_error("listener failed");
    }
};

// An empty game type, there to show that the kind mismatch text names the type of the value
// passed.
struct SomeEventPayload {};

class MessageBus : public ::testing::Test {
protected:
    void SetUp() override { MessageManager::Clear(); }
    void TearDown() override { MessageManager::Clear(); }

    // Each listener is allocated on its own, so its address stays fixed while the vector grows.
    // Bound actions hold that address, and the returned reference stays good for the whole test.
    Listener& listener(std::string name) {
        listeners_.push_back(std::make_unique<Listener>(Listener{&calls, std::move(name)}));
        return *listeners_.back();
    }
    // Builds a new Action at each call. Two built from the same object and method compare equal,
    // which lets a test pass hit(a) to Remove without keeping the Action it bound.
    static eng::Action<> hit(Listener& l) { return eng::Action<>(&l, &Listener::Hit); }
    static eng::Action<bool> hitBool(Listener& l) { return eng::Action<bool>(&l, &Listener::HitBool); }

    std::vector<std::string> calls;

private:
    std::vector<std::unique_ptr<Listener>> listeners_;
};

// The message of the general error a call raises; fails the test if it raises nothing or
// something else.
template <class F>
std::string errorText(F&& f) {
    // The missing-callback error is caught ahead of the general one, so a run of an emptied list
    // can't pass for a bus error.
    try {
        f();
    } catch (const eng::EmptyActionError&) {
        ADD_FAILURE() << "raised the missing-callback error, not a bus error";
        return {};
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    ADD_FAILURE() << "nothing was raised";
    return {};
}

using Strings = std::vector<std::string>;

TEST(MessageKeys, EveryKeyEqualsItsOwnName) {
    const std::pair<std::string_view, std::string_view> keys[] = {
        {MsgKey::Quit, "Quit"},
        {MsgKey::ClickRight, "ClickRight"},
        {MsgKey::ClickUp, "ClickUp"},
        {MsgKey::ClickForward, "ClickForward"},
        {MsgKey::ClickOrig, "ClickOrig"},
        {MsgKey::MoveToOrig, "MoveToOrig"},
        {MsgKey::MoveToRight, "MoveToRight"},
        {MsgKey::MoveToUp, "MoveToUp"},
        {MsgKey::MoveToForward, "MoveToForward"},
        {MsgKey::Win, "Win"},
        {MsgKey::OpenGate, "OpenGate"},
        {MsgKey::FindStander, "FindStander"},
        {MsgKey::MoveableMoveToOrig, "MoveableMoveToOrig"},
        {MsgKey::NavmeshEnable, "NavmeshEnable"},
        {MsgKey::PushStone, "PushStone"},
        {MsgKey::Portaling, "Portaling"},
        {MsgKey::PortalCheckPlayer, "PortalCheckPlayer"},
    };
    for (auto [key, name] : keys) EXPECT_EQ(key, name);
}

TEST_F(MessageBus, RunCallsCallbacksInBindingOrder) {
    auto& a = listener("a");
    auto& b = listener("b");
    auto& c = listener("c");
    MessageManager::BindAction(MsgKey::ClickRight, hit(b));
    MessageManager::BindAction(MsgKey::ClickRight, hit(a));
    MessageManager::BindAction(MsgKey::ClickRight, hit(c));
    // Bound to another key: the run below must not reach it, or "a" would appear twice.
    MessageManager::BindAction(MsgKey::ClickUp, hit(a));

    MessageManager::Run(MsgKey::ClickRight);
    EXPECT_EQ(calls, (Strings{"b", "a", "c"}));
}

TEST_F(MessageBus, RunWithValueHandsTheValueToEveryCallback) {
    auto& a = listener("a");
    auto& b = listener("b");
    MessageManager::BindAction(MsgKey::NavmeshEnable, hitBool(a));
    // Spelling out the type and letting it be deduced must fill the same list, as the runs below
    // do with both forms.
    MessageManager::BindAction<bool>(MsgKey::NavmeshEnable, hitBool(b));

    MessageManager::Run(MsgKey::NavmeshEnable, false);
    MessageManager::Run<bool>(MsgKey::NavmeshEnable, true);
    EXPECT_EQ(calls, (Strings{"a:false", "b:false", "a:true", "b:true"}));
}

TEST_F(MessageBus, CallbackBoundTwiceRunsTwiceAndOneRemoveTakesOutTheLastOccurrence) {
    auto& a = listener("a");
    auto& b = listener("b");
    MessageManager::BindAction(MsgKey::Win, hit(a));
    MessageManager::BindAction(MsgKey::Win, hit(b));
    MessageManager::BindAction(MsgKey::Win, hit(a));
    MessageManager::Run(MsgKey::Win);
    EXPECT_EQ(calls, (Strings{"a", "b", "a"}));

    calls.clear();
    // A fresh Action bound to the same object and method is equal to the bound one.
    MessageManager::Remove(MsgKey::Win, eng::Action<>(&a, &Listener::Hit));
    MessageManager::Run(MsgKey::Win);
    // The list was a, b, a. Taking out the last a leaves a, b; taking out the first would have
    // left b, a.
    EXPECT_EQ(calls, (Strings{"a", "b"}));
}

TEST_F(MessageBus, RemoveOfACallbackThatWasNeverBoundChangesNothing) {
    auto& a = listener("a");
    auto& other = listener("other");
    MessageManager::BindAction(MsgKey::OpenGate, hit(a));

    MessageManager::Remove(MsgKey::OpenGate, hit(other));
    // Same object, different operation: not equal either.
    MessageManager::Remove(MsgKey::OpenGate, eng::Action<>(&a, &Listener::Throw));
    // One call to a shows that neither Remove matched: an equal object and an equal method are
    // both needed.
    MessageManager::Run(MsgKey::OpenGate);
    EXPECT_EQ(calls, (Strings{"a"}));
}

TEST_F(MessageBus, RemoveOfAMissingKeyIsQuietButRemoveWithValueRaises) {
    auto& a = listener("a");
    EXPECT_NO_THROW(MessageManager::Remove(MsgKey::Quit, hit(a)));
    // The quiet Remove must not create an entry for the key either.
    EXPECT_FALSE(MessageManager::Contains(MsgKey::Quit));
    EXPECT_EQ(errorText([&] { MessageManager::Remove(MsgKey::PushStone, hitBool(a)); }), "不存在键为PushStone的消息");
}

TEST_F(MessageBus, RunOfAKeyNobodyBoundRaisesTheMissingKeyText) {
    EXPECT_EQ(errorText([] { MessageManager::Run(MsgKey::Quit); }), "不存在键为Quit的消息");
    EXPECT_EQ(errorText([] { MessageManager::Run(MsgKey::Portaling, true); }), "不存在键为Portaling的消息");
    // Keys are matched exactly, case included.
    auto& a = listener("a");
    MessageManager::BindAction(MsgKey::Quit, hit(a));
    EXPECT_EQ(errorText([] { MessageManager::Run("quit"); }), "不存在键为quit的消息");
}

// Checks that expect missing keys (a level load clears the bus) tell them by type; the text
// stays the bus's own.
TEST_F(MessageBus, AMissingKeyIsRaisedAsItsOwnTypeAndAKindMismatchIsNot) {
    auto& a = listener("a");
    MessageManager::BindAction(MsgKey::NavmeshEnable, hitBool(a));
    // One call that must raise, with the key its error should carry.
    struct Case {
        const char* call;
        std::function<void()> f;
        const char* missingKey;  // nullptr: not a missing-key error
    };
    const Case cases[] = {
        {"Run", [] { MessageManager::Run(MsgKey::Quit); }, "Quit"},
        {"Run<bool>", [] { MessageManager::Run(MsgKey::Portaling, true); }, "Portaling"},
        {"Remove<bool>", [&] { MessageManager::Remove(MsgKey::PushStone, hitBool(a)); }, "PushStone"},
        {"Run of the other kind", [] { MessageManager::Run(MsgKey::NavmeshEnable); }, nullptr},
    };
    for (const Case& c : cases) {
        // Keeps the exception alive beyond its catch block, so it can be classified first and then
        // raised again to read its key.
        std::exception_ptr raised;
        try {
            c.f();
        } catch (...) {
            raised = std::current_exception();
        }
        // Must stop the test here, since std::rethrow_exception needs a non-null pointer.
        ASSERT_TRUE(raised) << c.call;
        EXPECT_EQ(IsMissingKeyError(raised), c.missingKey != nullptr) << c.call;
        if (!c.missingKey) continue;
        // An exception of another type is not caught here and fails the test through the
        // framework.
        try {
            std::rethrow_exception(raised);
        } catch (const MissingKeyError& e) {
            EXPECT_EQ(e.key(), c.missingKey);
            EXPECT_EQ(std::string(e.what()), "不存在键为" + std::string(c.missingKey) + "的消息");
        }
    }
    EXPECT_FALSE(IsMissingKeyError(nullptr));
}

TEST_F(MessageBus, ClearDropsEveryKeyAndFreesItsKind) {
    auto& a = listener("a");
    MessageManager::BindAction(MsgKey::ClickRight, hit(a));
    MessageManager::BindAction(MsgKey::PushStone, hitBool(a));
    MessageManager::Clear();

    EXPECT_EQ(errorText([] { MessageManager::Run(MsgKey::ClickRight); }), "不存在键为ClickRight的消息");
    EXPECT_EQ(errorText([] { MessageManager::Run(MsgKey::PushStone, true); }), "不存在键为PushStone的消息");

    // The next binding chooses the kind afresh.
    MessageManager::BindAction(MsgKey::PushStone, hit(a));
    // PushStone took a bool before the Clear; now a run without a value is accepted.
    MessageManager::Run(MsgKey::PushStone);
    EXPECT_EQ(calls, (Strings{"a"}));
}

TEST_F(MessageBus, AnEntryEmptiedByRemovalStaysWithItsKind) {
    auto& a = listener("a");
    MessageManager::BindAction(MsgKey::MoveToRight, hit(a));
    MessageManager::Remove(MsgKey::MoveToRight, hit(a));

    // Removing the last callback leaves the key in the table with an empty list, which is not the
    // same as a missing key: a run raises the missing-callback error, and the kind still binds.
    EXPECT_TRUE(MessageManager::Contains(MsgKey::MoveToRight));
    EXPECT_THROW(MessageManager::Run(MsgKey::MoveToRight), eng::EmptyActionError);
    EXPECT_EQ(errorText([&] { MessageManager::BindAction(MsgKey::MoveToRight, hitBool(a)); }),
              "键MoveToRight对应的值类型不是Boolean");

    // Binding again with the same kind fills the list again.
    MessageManager::BindAction(MsgKey::MoveToRight, hit(a));
    MessageManager::Run(MsgKey::MoveToRight);
    EXPECT_EQ(calls, (Strings{"a"}));

    // The same holds for a key that takes a value.
    MessageManager::BindAction(MsgKey::Portaling, hitBool(a));
    MessageManager::Remove(MsgKey::Portaling, hitBool(a));
    EXPECT_THROW(MessageManager::Run(MsgKey::Portaling, true), eng::EmptyActionError);
}

TEST_F(MessageBus, AKeyRefusesEveryOperationOfTheOtherKindAndStaysUnchanged) {
    auto& a = listener("a");
    MessageManager::BindAction(MsgKey::NavmeshEnable, hitBool(a));
    MessageManager::BindAction(MsgKey::ClickOrig, hit(a));

    // A call of the wrong kind and the text it must raise. The text names the kind the caller
    // asked for, not the one the key holds: running the bool key with 3 reports Int32.
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* text;
    };
    const Case cases[] = {
        {"bind void to a bool key", [&] { MessageManager::BindAction(MsgKey::NavmeshEnable, hit(a)); },
         "键NavmeshEnable对应的值类型不是void"},
        {"remove void from a bool key", [&] { MessageManager::Remove(MsgKey::NavmeshEnable, hit(a)); },
         "键NavmeshEnable对应的值类型不是void"},
        {"run a bool key without value", [] { MessageManager::Run(MsgKey::NavmeshEnable); },
         "键NavmeshEnable对应的值类型不是void"},
        {"bind bool to a void key", [&] { MessageManager::BindAction(MsgKey::ClickOrig, hitBool(a)); },
         "键ClickOrig对应的值类型不是Boolean"},
        {"remove bool from a void key", [&] { MessageManager::Remove(MsgKey::ClickOrig, hitBool(a)); },
         "键ClickOrig对应的值类型不是Boolean"},
        {"run a void key with a bool", [] { MessageManager::Run(MsgKey::ClickOrig, true); },
         "键ClickOrig对应的值类型不是Boolean"},
        {"run a bool key with an int", [] { MessageManager::Run(MsgKey::NavmeshEnable, 3); },
         "键NavmeshEnable对应的值类型不是Int32"},
        {"bind an int callback to a bool key",
         [&] { MessageManager::BindAction(MsgKey::NavmeshEnable, eng::Action<int>(&a, &Listener::HitInt)); },
         "键NavmeshEnable对应的值类型不是Int32"},
        {"run with a value of a game type", [] { MessageManager::Run(MsgKey::ClickOrig, SomeEventPayload{}); },
         "键ClickOrig对应的值类型不是SomeEventPayload"},
    };
    for (const Case& c : cases) EXPECT_EQ(errorText(c.call), c.text) << c.what;

    // Nothing was added, removed or replaced by the refused calls.
    MessageManager::Run(MsgKey::NavmeshEnable, true);
    // With the run above, this covers both keys: one call from each shows that their lists still
    // hold just the original callback.
    MessageManager::Run(MsgKey::ClickOrig);
    EXPECT_EQ(calls, (Strings{"a:true", "a"}));
}

TEST_F(MessageBus, ARunCallsTheListAsItWasWhenTheRunBegan) {
    auto& a = listener("a");
    auto& b = listener("b");
    auto& late = listener("late");
    // The first callback takes b out and adds late; this run still calls b and not late.
    eng::Action<> rebind = [&] {
        // By the time b is reached it is no longer in the stored list, so it can only be called
        // from the list taken at the start.
        calls.push_back("rebind");
        MessageManager::Remove(MsgKey::ClickUp, hit(b));
        MessageManager::BindAction(MsgKey::ClickUp, hit(late));
    };
    MessageManager::BindAction(MsgKey::ClickUp, rebind);
    MessageManager::BindAction(MsgKey::ClickUp, hit(a));
    MessageManager::BindAction(MsgKey::ClickUp, hit(b));

    MessageManager::Run(MsgKey::ClickUp);
    EXPECT_EQ(calls, (Strings{"rebind", "a", "b"}));

    calls.clear();
    // Takes out the rebinding callback, or the second run would bind late once more. The stored
    // list is then a, late.
    MessageManager::Remove(MsgKey::ClickUp, rebind);
    MessageManager::Run(MsgKey::ClickUp);
    EXPECT_EQ(calls, (Strings{"a", "late"}));
}

TEST_F(MessageBus, ClearInsideARunLetsTheRunFinishItsList) {
    auto& a = listener("a");
    // Drops the very entry being run. The remaining callback is still called, so the run must not
    // depend on the table's entry staying in place.
    MessageManager::BindAction(MsgKey::Win, eng::Action<>([] { MessageManager::Clear(); }));
    MessageManager::BindAction(MsgKey::Win, hit(a));

    MessageManager::Run(MsgKey::Win);
    EXPECT_EQ(calls, (Strings{"a"}));
    EXPECT_FALSE(MessageManager::Contains(MsgKey::Win));
}

TEST_F(MessageBus, ACallbackThatRaisesStopsTheRestOfTheRunAndReachesTheRunner) {
    auto& a = listener("a");
    auto& bad = listener("bad");
    auto& c = listener("c");
    MessageManager::BindAction(MsgKey::OpenGate, hit(a));
    MessageManager::BindAction(MsgKey::OpenGate, eng::Action<>(&bad, &Listener::Throw));
    MessageManager::BindAction(MsgKey::OpenGate, hit(c));

    // The listener's own text arrives unchanged: the bus neither swallows nor rewords the error.
    EXPECT_EQ(errorText([] { MessageManager::Run(MsgKey::OpenGate); }), "listener failed");
    EXPECT_EQ(calls, (Strings{"a", "bad"}));
}

TEST_F(MessageBus, CallbacksMayRunOtherKeysInsideARun) {
    auto& inner = listener("inner");
    MessageManager::BindAction(MsgKey::NavmeshEnable, hitBool(inner));
    // The inner run completes before the outer callback goes on, which puts "inner:false" between
    // the two outer records.
    MessageManager::BindAction(MsgKey::ClickOrig, eng::Action<>([&] {
                                   calls.push_back("outer");
                                   MessageManager::Run(MsgKey::NavmeshEnable, false);
                                   calls.push_back("outer end");
                               }));

    MessageManager::Run(MsgKey::ClickOrig);
    EXPECT_EQ(calls, (Strings{"outer", "inner:false", "outer end"}));
}

// A base class binds its own operation; a subclass overrides it, as blocks do.
struct Projected {
    // Must be set before the key is run, since MoveToTop writes through it.
    std::vector<std::string>* calls = nullptr;
    virtual ~Projected() = default;
    virtual void MoveToTop() { calls->push_back("base"); }
    // The method is virtual, so calling through this base member pointer reaches the override of
    // the actual object.
    void Bind() { MessageManager::BindAction(MsgKey::MoveToUp, eng::Action<>(this, &Projected::MoveToTop)); }
    // Rebuilds the Action from the same object and base method, which makes it equal to the one
    // Bind passed.
    void Unbind() { MessageManager::Remove(MsgKey::MoveToUp, eng::Action<>(this, &Projected::MoveToTop)); }
};
// Inherits Bind and Unbind unchanged, so its Action carries the same base method as a plain
// Projected's; only the object's address tells the two apart.
struct Tree : Projected {
    void MoveToTop() override { calls->push_back("tree"); }
};

TEST_F(MessageBus, ABaseBindingCallsTheOverrideAndIsRemovedByTheSameBinding) {
    Projected plain;
    plain.calls = &calls;
    Tree tree;
    tree.calls = &calls;
    plain.Bind();
    tree.Bind();
    MessageManager::Run(MsgKey::MoveToUp);
    EXPECT_EQ(calls, (Strings{"base", "tree"}));

    calls.clear();
    // Compares by object as well as method, so the binding of plain stays until TearDown clears
    // the table.
    tree.Unbind();
    MessageManager::Run(MsgKey::MoveToUp);
    EXPECT_EQ(calls, (Strings{"base"})) << "only the tree's binding went";
}

// A component whose creation hook runs a key nobody bound, as a level component might between
// the clearing of the table and the unloading of its level.
struct EarlyRunner : eng::Component {
    // Set only if the hook gets past Run, so false means the error left the hook at that point.
    bool after = false;
    void onCreate() override {
        MessageManager::Run(MsgKey::Quit);
        after = true;
    }
};

TEST_F(MessageBus, AnErrorEndsOnlyTheHookThatRanTheKeyAndIsReported) {
    // Opened before the component is created, so the hook's error is recorded whenever the hook
    // runs.
    eng::log::Capture log;
    eng::World world;
    auto* runner = world.createObject("Runner")->addComponent<EarlyRunner>();
    // Returns normally: the error must not escape from the world to its caller.
    world.step(0.1f);

    EXPECT_FALSE(runner->after);
    // Stops the test on a wrong count, as the lines below read the first entry.
    ASSERT_EQ(log.count(eng::log::Level::Error), 1u);
    EXPECT_NE(log.entries[0].text.find("不存在键为Quit的消息"), std::string::npos) << log.entries[0].text;
    // The log entry keeps the exception itself, so a check can go by its type and not only by its
    // text.
    EXPECT_TRUE(IsMissingKeyError(log.entries[0].raised));
}

}  // namespace
}  // namespace sanshi
