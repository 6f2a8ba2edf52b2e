// The lifecycle order the game relies on: creation before first frame, deferred destruction,
// switched-off objects, error containment, templates and scene loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/world.h"

namespace {

using eng::Component;
using eng::GameObject;
using eng::World;

// Drives a world frame by frame and compares the hooks it fires with the expected sequence. A
// recorder component appends each hook to this one shared list, which is emptied before each
// lifecycle test and often again after the set-up, so that only later hooks are compared. Objects
// are built directly, inside a batch that holds creation hooks back to its end, or by a scene or
// template function. A step then runs one frame, at whose end requested destruction and scene
// loads are carried out.
std::vector<std::string> g_events;

// Records every hook as "name:hook".
class Recorder : public Component {
public:
    explicit Recorder(std::string n = "") : label(std::move(n)) {}
    std::string label;
    bool throwOnUpdate = false;
    // Runs inside the creation hook, so it has an effect only if set before then: in a batch,
    // after addComponent but before the batch ends.
    std::function<void(Recorder&)> onCreateDo;

protected:
    void onCreate() override {
        g_events.push_back(label + ":create");
        if (onCreateDo) onCreateDo(*this);
    }
    void onEnable() override { g_events.push_back(label + ":enable"); }
    void onStart() override { g_events.push_back(label + ":start"); }
    void onUpdate() override {
        // Recorded before the throw, so a failing update still counts as one that ran.
        g_events.push_back(label + ":update");
        if (throwOnUpdate) throw std::runtime_error("boom in " + label);
    }
    void onDisable() override { g_events.push_back(label + ":disable"); }
    void onDestroy() override { g_events.push_back(label + ":destroy"); }
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        // The list outlives a test, and the world member is destroyed only after TearDown, so
        // clearing here also drops whatever that teardown recorded.
        g_events.clear();
        eng::log::setEcho(false);
    }
    void TearDown() override { eng::log::setEcho(true); }
    World world;
};

using Events = std::vector<std::string>;

TEST_F(Lifecycle, ARuntimeComponentIsCreatedAndEnabledAtOnceAndStartsInTheNextFrame) {
    GameObject* o = world.createObject("a");
    o->addComponent<Recorder>("a");
    EXPECT_EQ(g_events, (Events{"a:create", "a:enable"}));
    world.step(0.1f);
    EXPECT_EQ(g_events, (Events{"a:create", "a:enable", "a:start", "a:update"}));
}

TEST_F(Lifecycle, EveryCreationHookOfASceneRunsBeforeAnyFirstFrameHook) {
    world.setBuildList({[](World& w) {
        for (const char* n : {"a", "b", "c"}) w.createObject(n)->addComponent<Recorder>(n);
    }});
    world.loadSceneNow(0);
    EXPECT_EQ(g_events, (Events{"a:create", "a:enable", "b:create", "b:enable", "c:create", "c:enable"}));
    world.step(0.1f);
    // Every start precedes the first update, so an update can rely on its neighbours having
    // started.
    EXPECT_EQ(g_events, (Events{"a:create", "a:enable", "b:create", "b:enable", "c:create", "c:enable", "a:start",
                                "b:start", "c:start", "a:update", "b:update", "c:update"}));
}

TEST_F(Lifecycle, FieldsSetAfterAddComponentInABatchAreSeenByTheCreationHook) {
    std::string seen;
    world.batch([&] {
        auto* r = world.createObject("a")->addComponent<Recorder>();
        r->onCreateDo = [&](Recorder& self) { seen = self.label; };
        r->label = "configured";
    });
    EXPECT_EQ(seen, "configured");
}

TEST_F(Lifecycle, AnObjectAuthoredOffIsCreatedWhenFirstSwitchedOn) {
    GameObject* o = nullptr;
    world.batch([&] {
        o = world.createObject("off");
        o->addComponent<Recorder>("off");
        // Switched off before the batch ends, so the held-back creation hook does not run; outside
        // a batch it would already have run in addComponent.
        o->setActive(false);
    });
    world.step(0.1f);
    EXPECT_TRUE(g_events.empty());
    o->setActive(true);
    // Creation happens inside setActive itself; the start still waits for the next frame.
    EXPECT_EQ(g_events, (Events{"off:create", "off:enable"}));
    world.step(0.1f);
    EXPECT_EQ(g_events.back(), "off:update");
}

TEST_F(Lifecycle, SwitchingAParentOffStopsChildrenAndSwitchingOnEnablesThemAgain) {
    GameObject* parent = world.createObject("p");
    GameObject* child = world.createObject("c", &parent->transform());
    child->addComponent<Recorder>("c");
    world.step(0.1f);
    g_events.clear();
    parent->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    world.step(0.1f);
    EXPECT_EQ(g_events, (Events{"c:disable"}));
    parent->setActive(true);
    world.step(0.1f);
    // No second create or start: those happen once, while enable follows each switch.
    EXPECT_EQ(g_events, (Events{"c:disable", "c:enable", "c:update"}));
}

TEST_F(Lifecycle, ADisabledComponentGetsNoFrameHooksButStillItsCreation) {
    world.batch([&] {
        auto* r = world.createObject("a")->addComponent<Recorder>("a");
        r->setEnabled(false);
    });
    world.step(0.1f);
    // Being disabled holds back enable, start and update, but not creation, since the object
    // itself is active.
    EXPECT_EQ(g_events, (Events{"a:create"}));
}

// A component that waits to start (switched off) is not looked at every frame; each way of
// getting it ready, made after frames in which it waited, starts it in the next frame.
TEST_F(Lifecycle, AWaitingComponentStartsInTheFrameAfterItGetsReadyWhateverMadeItReady) {
    struct Case {
        const char* what;
        void (*ready)(World&, GameObject& holder, GameObject& self, Recorder&);
    } cases[] = {
        {"its object switched on", [](World&, GameObject&, GameObject& self, Recorder&) { self.setActive(true); }},
        {"its parent switched on", [](World&, GameObject& holder, GameObject&, Recorder&) { holder.setActive(true); }},
        {"enabled", [](World&, GameObject&, GameObject&, Recorder& r) { r.setEnabled(true); }},
        {"moved out from under a switched-off parent",
         [](World&, GameObject&, GameObject& self, Recorder&) { self.transform().setParent(nullptr); }},
    };
    for (const Case& c : cases) {
        World w;
        GameObject* holder = w.createObject("holder");
        GameObject* self = w.createObject("self", &holder->transform());
        auto* r = self->addComponent<Recorder>("r");
        const std::string what = c.what;
        // The set-up is chosen by the text of the case, so renaming a case without changing these
        // lines would let the component start in the first frame and the test fail.
        if (what == "its object switched on") self->setActive(false);
        if (what == "enabled") r->setEnabled(false);
        if (what == "its parent switched on" || what.starts_with("moved")) holder->setActive(false);
        w.createObject("bystander")->addComponent<Recorder>("b");  // starts in the first frame
        for (int i = 0; i < 3; ++i) w.step(0.1f);
        // Drops the bystander's start and the waiting frames, so an r:start found below must come
        // from the change or the step after it.
        g_events.clear();
        c.ready(w, *holder, *self, *r);
        w.step(0.1f);
        EXPECT_NE(std::find(g_events.begin(), g_events.end(), "r:start"), g_events.end()) << c.what;
        // Updates follow creation order, not start order: r was made before b, so b's update stays
        // last although b started first.
        EXPECT_EQ(g_events.back(), "b:update") << c.what;
    }
}

TEST_F(Lifecycle, DestructionIsDeferredToTheEndOfTheFrameAndTakesTheChildren) {
    GameObject* parent = world.createObject("p");
    parent->addComponent<Recorder>("p");
    world.createObject("c", &parent->transform())->addComponent<Recorder>("c");
    // Goes null when the object is freed, so it can be tested after the frame, when the plain
    // pointer may no longer be used.
    eng::Ref<GameObject> ref(parent);
    world.step(0.1f);
    g_events.clear();
    world.destroy(parent);
    EXPECT_TRUE(ref);  // still there until the frame ends
    EXPECT_TRUE(g_events.empty());
    world.step(0.1f);
    EXPECT_FALSE(ref);
    // It still takes part in the frame it was destroyed in; the hooks come at the frame's end.
    EXPECT_EQ(g_events, (Events{"p:update", "c:update", "p:disable", "c:disable", "p:destroy", "c:destroy"}));
    EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(Lifecycle, AnExceptionInAHookEndsOnlyThatHook) {
    eng::log::Capture logs;
    auto* bad = world.createObject("bad")->addComponent<Recorder>("bad");
    // The failing component is created first, so the good one updates only if the frame goes on
    // after the exception.
    bad->throwOnUpdate = true;
    world.createObject("good")->addComponent<Recorder>("good");
    world.step(0.1f);
    world.step(0.1f);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "good:update"), 2);
    // Two frames give two entries: a throw does not switch the component off.
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "bad:update"), 2);
    EXPECT_TRUE(logs.contains("boom in bad", eng::log::Level::Error));
}

TEST_F(Lifecycle, TemplatesAreNamedAfterTheTemplateWithClone) {
    eng::Prefab prefab{"Panel", [](GameObject& root) {
                           root.addComponent<Recorder>("panel");
                           root.world().createObject("Child", &root.transform());
                       }};
    GameObject* inst = world.instantiate(prefab);
    EXPECT_EQ(inst->name(), "Panel(Clone)");
    EXPECT_NE(inst->transform().find("Child"), nullptr);
    // The hooks have run by the time instantiate returns, with no frame needed.
    EXPECT_EQ(g_events, (Events{"panel:create", "panel:enable"}));
}

TEST_F(Lifecycle, ASceneLoadTearsDownTheOldSceneButKeepsPersistentObjects) {
    world.setBuildList({[](World& w) {
                            w.createObject("keeper")->addComponent<Recorder>("keeper");
                            w.dontDestroyOnLoad(w.find("keeper"));
                            w.createObject("old")->addComponent<Recorder>("old");
                        },
                        [](World& w) { w.createObject("new")->addComponent<Recorder>("new"); }});
    world.loadSceneNow(0);
    world.step(0.1f);
    g_events.clear();
    // Only a request, unlike loadSceneNow, which has already switched scenes when it returns.
    world.loadScene(1);
    EXPECT_EQ(world.activeSceneIndex(), 0);  // deferred to the end of the frame
    world.step(0.1f);
    EXPECT_EQ(world.activeSceneIndex(), 1);
    EXPECT_NE(world.find("keeper"), nullptr);
    EXPECT_EQ(world.find("old"), nullptr);
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "old:destroy"), g_events.end());
    EXPECT_EQ(std::find(g_events.begin(), g_events.end(), "keeper:destroy"), g_events.end());
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "new:create"), g_events.end());
}

TEST_F(Lifecycle, LoadingAnIndexOutsideTheBuildListIsRefusedWithALogLine) {
    eng::log::Capture logs;
    world.setBuildList({[](World& w) { w.createObject("only"); }});
    world.loadSceneNow(0);
    // The list has one scene, so 0 is the only valid index. The refusal must come before the old
    // scene is torn down, or the object looked up below would be gone.
    world.loadSceneNow(3);
    EXPECT_EQ(world.activeSceneIndex(), 0);
    EXPECT_NE(world.find("only"), nullptr);
    EXPECT_TRUE(logs.contains("build index 3", eng::log::Level::Error));
}

TEST_F(Lifecycle, FindersSkipInactiveObjectsUnlessAsked) {
    GameObject* a = world.createObject("a");
    a->setTag("Player");
    a->addComponent<Recorder>("a");
    a->setActive(false);
    EXPECT_EQ(world.findWithTag("Player"), nullptr);
    EXPECT_EQ(world.findObjectOfType<Recorder>(), nullptr);
    EXPECT_NE(world.findObjectOfType<Recorder>(true), nullptr);
    a->setActive(true);
    EXPECT_EQ(world.findWithTag("Player"), a);
}

TEST_F(Lifecycle, DeltaTimeIsCappedAtAThirdOfASecondUnlessTheCapIsChanged) {
    world.step(2.0f);
    EXPECT_FLOAT_EQ(world.time().deltaTime, 1.0f / 3.0f);
    // The clock advances by the capped step, not by the two seconds passed in.
    EXPECT_NEAR(world.time().time, 1.0 / 3.0, 1e-6);
    world.time().maximumDeltaTime = 1;
    world.step(2.0f);
    EXPECT_FLOAT_EQ(world.time().deltaTime, 1.0f);
}

TEST(Layers, UnknownNamesGiveAnEmptyMask) {
    // The layer table is shared by the whole process, so it is reset before and after to keep
    // names from leaking between tests.
    eng::Layers::reset();
    eng::Layers::define(8, "Block");
    eng::Layers::define(9, "Tree");
    EXPECT_EQ(eng::Layers::mask("Block"), 1u << 8);
    EXPECT_EQ(eng::Layers::mask({"Block", "Tree"}), (1u << 8) | (1u << 9));
    // An unknown name has index -1, which cannot be shifted into a bit, so it has to become an
    // empty mask.
    EXPECT_EQ(eng::Layers::mask("Nope"), 0u);
    EXPECT_EQ(eng::Layers::nameToLayer("Nope"), -1);
    eng::Layers::reset();
}

}  // namespace
