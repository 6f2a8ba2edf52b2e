// Engine systems made while the frame's phases run.
#include <gtest/gtest.h>

#include "engine/scene/world.h"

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

}  // namespace
