// Engine systems made while the frame's phases run, and the order they run in within a phase.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ads/ads.h"
#include "engine/core/check.h"
#include "engine/input/input.h"
#include "engine/nav/nav.h"
#include "engine/physics/physics.h"
#include "engine/scene/world.h"
#include "engine/ui/ui.h"

namespace {

template <int N>
class Late : public eng::WorldSystem {
public:
    explicit Late(eng::World&) {}
    void onPhysics(eng::World&) override { ++physicsRuns; }
    int physicsRuns = 0;
};

// Its physics hook makes systems of its own, as a trigger hook may make the first path agent.
class Spawner : public eng::WorldSystem {
public:
    explicit Spawner(eng::World&) {}
    void onPhysics(eng::World& w) override {
        w.system<Late<1>>();
        w.system<Late<2>>();
        w.system<Late<3>>();
        w.system<Late<4>>();
        w.system<Late<5>>();
    }
};

TEST(WorldSystems, ASystemMadeDuringAPhaseJoinsItAtOnceAndNothingIsSkipped) {
    eng::World world;
    world.system<Spawner>();
    world.step(1.0f / 60);
    EXPECT_EQ(world.system<Late<1>>().physicsRuns, 1);
    EXPECT_EQ(world.system<Late<5>>().physicsRuns, 1);
    world.step(1.0f / 60);
    EXPECT_EQ(world.system<Late<3>>().physicsRuns, 2);
}

// Two systems of the input phase that write down when they run.
std::vector<std::string>* runs = nullptr;

class Writer : public eng::WorldSystem {
public:
    explicit Writer(eng::World&) {}
    void onInput(eng::World&) override { runs->push_back("writer"); }
};

class Reader : public eng::WorldSystem {
public:
    using RunsAfter = eng::RunsAfter<Writer>;
    explicit Reader(eng::World&) {}
    void onInput(eng::World&) override { runs->push_back("reader"); }
};

TEST(WorldSystems, ASystemRunsAfterTheSystemsItNamesEvenWhenItIsMadeFirst) {
    std::vector<std::string> log;
    runs = &log;
    eng::World world;
    world.system<Reader>();
    world.system<Writer>();  // already made, and not moved
    world.step(1.0f / 60);
    runs = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"writer", "reader"}));
}

// What each engine system reads from another in the same phase: the UI events and the ads read
// Input's events of this frame; the path agents move after the physics step.
TEST(WorldSystems, TheEnginesSystemsRunAfterTheSystemsWhosePhaseWorkTheyRead) {
    struct Case {
        const char* what;
        std::function<void(eng::World&)> make;
        std::function<int(const eng::World&)> dependent, dependency;
    } cases[] = {
        {"ui events after input", [](eng::World& w) { w.system<eng::EventSystem>(); },
         [](const eng::World& w) { return w.systemPosition<eng::EventSystem>(); },
         [](const eng::World& w) { return w.systemPosition<eng::Input>(); }},
        {"ads after input", [](eng::World& w) { w.system<eng::Ads>(); },
         [](const eng::World& w) { return w.systemPosition<eng::Ads>(); },
         [](const eng::World& w) { return w.systemPosition<eng::Input>(); }},
        {"navigation after physics", [](eng::World& w) { w.system<eng::Navigation>(); },
         [](const eng::World& w) { return w.systemPosition<eng::Navigation>(); },
         [](const eng::World& w) { return w.systemPosition<eng::Physics>(); }},
    };
    for (const Case& c : cases) {
        eng::World world;
        c.make(world);
        ASSERT_GE(c.dependency(world), 0) << c.what;
        EXPECT_LT(c.dependency(world), c.dependent(world)) << c.what;
    }
}

TEST(EngineCheck, ABrokenCheckEndsTheProgramNamingWhy) {
#ifdef NDEBUG
    GTEST_SKIP() << "checks are compiled out of this build";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const bool broken = true;
    EXPECT_DEATH(ENG_CHECK(!broken, "the order the test relies on"), "check failed: the order the test relies on");
#endif
}

}  // namespace
