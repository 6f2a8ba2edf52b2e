// The navigation surface over a scene's block colliders, and the path agent walking on it,
// driven frame by frame at a fixed step.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/nav/nav.h"

namespace {

using eng::GameObject;
using eng::NavAgent;
using eng::NavSurface;
using eng::Vec3;

// Exercises the navigation surface and agent together in a small world of 3-unit cubes, whose tops
// lie at y = 1.5 when their centres are at y = 0. A test lays out blocks and a character standing
// on them, and the surface is baked either by an explicit Build() or on its own by the first frame
// or request. Destinations, warps and switches then go to the agent, and fixed steps of the world
// move it along its path. At speed 3 a step covers 0.05 units, so the frame counts are chosen to
// cover each walk with some to spare.
constexpr float kDt = 1.0f / 60;

class NavScene : public ::testing::Test {
protected:
    void SetUp() override {
        // Layers are static state that outlives a test, so they are cleared here and again in
        // TearDown; the world itself is new for each test.
        eng::Layers::reset();
        eng::Layers::define(8, "Block");
        surfaceObj = world.createObject("level");
        surface = surfaceObj->addComponent<NavSurface>();
        // The mask is looked up by name, so the layer must be defined before this line.
        surface->layerMask = eng::Layers::mask("Block");
    }
    void TearDown() override { eng::Layers::reset(); }

    // The cube reaches 1.5 units from its centre along each axis: centres 3 apart share a full
    // edge, and a block centred at y = 0 offers its top at y = 1.5.
    GameObject* block(Vec3 centre) {
        GameObject* o = world.createObject("block");
        o->setLayer(8);
        o->transform().setPosition(centre);
        o->addComponent<eng::BoxCollider>()->size = {3, 3, 3};
        return o;
    }
    // Tops join into one strip along x from -1.5 to 3n - 1.5. With n = 4 it ends at 10.5, and the
    // last centre is at x = 9.
    void row(int n) {
        for (int i = 0; i < n; ++i) block({3.0f * static_cast<float>(i), 0, 0});
    }
    // The transform's position is the point at the feet. It is set before the agent is added, so
    // that the agent is switched on where it is meant to stand.
    NavAgent* character(Vec3 feet) {
        GameObject* o = world.createObject("character");
        o->transform().setPosition(feet);
        auto* a = o->addComponent<NavAgent>();
        a->speed = 3;
        return a;
    }
    // The polygon under a point of the surface, at that height.
    int polyAt(Vec3 p) { return surface->mesh().polyAt(p, 0.01f); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kDt);
    }

    eng::World world;
    GameObject* surfaceObj = nullptr;
    NavSurface* surface = nullptr;
};

// One block stays eligible, and the others each break a single condition, so a wrong count points
// to a missing filter. The ball is active and in the right layer but has no box.
TEST_F(NavScene, BuildCollectsOnlyEnabledSolidBoxesOfActiveObjectsInItsLayers) {
    block({0, 0, 0});
    GameObject* off = block({3, 0, 0});
    GameObject* disabled = block({6, 0, 0});
    GameObject* trigger = block({9, 0, 0});
    GameObject* otherLayer = block({12, 0, 0});
    off->setActive(false);
    disabled->getComponent<eng::BoxCollider>()->setEnabled(false);
    trigger->getComponent<eng::BoxCollider>()->isTrigger = true;
    otherLayer->setLayer(0);
    GameObject* ball = world.createObject("ball");
    ball->setLayer(8);
    ball->addComponent<eng::SphereCollider>();
    surface->Build();
    ASSERT_EQ(surface->boxes().size(), 1u);
    EXPECT_EQ(surface->mesh().polys().size(), 1u);
    EXPECT_GE(polyAt({0, 1.5f, 0}), 0);
}

// The level rebuilds the surface right after moving its blocks, in the same step, before any
// physics sync: the surface must read the transforms as they are now.
TEST_F(NavScene, BuildReadsLiveTransformsAndALayerChangeOrDisabledColliderDropsABlock) {
    GameObject* a = block({0, 0, 0});
    GameObject* b = block({30, 0, 3});
    surface->Build();
    EXPECT_FALSE(surface->mesh().linked(polyAt({0, 1.5f, 0}), polyAt({30, 1.5f, 3})));
    a->transform().setPosition({50, 0, 0});
    // The z ranges are now [-1.5, 1.5] and [1.5, 4.5] at the same x, so the tops share the whole
    // edge at z = 1.5.
    b->transform().setPosition({50, 0, 3});
    surface->Build();
    EXPECT_TRUE(surface->mesh().linked(polyAt({50, 1.5f, 0}), polyAt({50, 1.5f, 3})));
    b->setLayer(0);  // a crumbling tile leaves the layer "Block"
    surface->Build();
    EXPECT_EQ(polyAt({50, 1.5f, 3}), -1);
    b->setLayer(8);
    b->getComponent<eng::BoxCollider>()->setEnabled(false);  // a mechanism vanishing
    surface->Build();
    EXPECT_EQ(polyAt({50, 1.5f, 3}), -1);
    // The other block must survive both rebuilds, which shows that only the changed one was
    // dropped.
    EXPECT_GE(polyAt({50, 1.5f, 0}), 0);
}

TEST_F(NavScene, ASurfaceNeverBuiltIsThereAtTheFirstFrame) {
    row(2);
    NavAgent* agent = character({0, 1.5f, 0});
    // Adding the agent may or may not have built the surface already; this only rules out more
    // than one build before the first frame.
    EXPECT_FALSE(surface->built() && surface->buildCount() > 1);
    world.step(kDt);
    EXPECT_TRUE(surface->built());
    EXPECT_TRUE(agent->isOnNavMesh());
}

// In a scene build the character may come before the blocks: switching its agent on must not
// bake the surface over the blocks made so far.
TEST_F(NavScene, AnAgentMadeBeforeTheBlocksOfItsSceneWalksOnTheWholeLevel) {
    NavAgent* agent = nullptr;
    world.batch([&] {
        agent = character({0, 1.5f, 0});
        row(4);
    });
    world.step(kDt);
    // One polygon per block: a surface baked when the agent was created would have found no blocks
    // at all.
    EXPECT_EQ(surface->mesh().polys().size(), 4u);
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->setDestination({9, 1.5f, 0}));
    EXPECT_TRUE(eng::approxEqual(agent->corners().back(), {9, 1.5f, 0}));
}

TEST_F(NavScene, AStraightWalkHasTwoCornersStartingAtTheAgent) {
    row(4);
    NavAgent* agent = character({0, 1.5f, 0});
    // Neither Build() nor a frame has run yet, so the request has to get the surface built and the
    // path planned before it returns.
    ASSERT_TRUE(agent->setDestination({9, 1.5f, 0}));
    EXPECT_FALSE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    auto c = agent->corners();
    ASSERT_EQ(c.size(), 2u);
    EXPECT_TRUE(eng::approxEqual(c[0], agent->transform().position()));
    EXPECT_TRUE(eng::approxEqual(c[1], {9, 1.5f, 0}));
    EXPECT_FLOAT_EQ(agent->remainingDistance(), 9.0f);
    EXPECT_TRUE(eng::approxEqual(agent->desiredVelocity(), {3, 0, 0}));
}

TEST_F(NavScene, TheAgentWalksAtItsSpeedWithItsFeetOnTheFaceUntilItArrives) {
    row(4);
    NavAgent* agent = character({0, 1.5f, 0});
    agent->setDestination({9, 1.5f, 0});
    frames(60);  // one second at 3 units per second
    EXPECT_NEAR(agent->transform().position().x, 3.0f, 1e-3f);
    EXPECT_FLOAT_EQ(agent->transform().position().y, 1.5f);
    EXPECT_NEAR(agent->remainingDistance(), 6.0f, 1e-3f);
    EXPECT_TRUE(eng::approxEqual(agent->corners()[0], agent->transform().position()));
    // Together with the first 60 frames this makes 190 steps, or 9.5 units for a 9-unit walk, so
    // the agent must stop at the end and not overshoot.
    frames(130);
    EXPECT_TRUE(eng::approxEqual(agent->transform().position(), {9, 1.5f, 0}));
    EXPECT_FLOAT_EQ(agent->remainingDistance(), 0.0f);
    EXPECT_TRUE(eng::approxEqual(agent->desiredVelocity(), {}));
    EXPECT_EQ(agent->corners().size(), 2u) << "an arrived path keeps its end";
}

// The three blocks form an L with the cell at (0, 3) missing. The straight line to the target
// would pass through the inner corner (1.5, 1.5), where the faces only touch, so the path needs at
// least one turn.
TEST_F(NavScene, AroundACornerTheRemainingDistanceFollowsTheCorners) {
    block({0, 0, 0});
    block({3, 0, 0});
    block({3, 0, 3});
    NavAgent* agent = character({0, 1.5f, 0});
    agent->updateRotation = true;
    ASSERT_TRUE(agent->setDestination({3, 1.5f, 3}));
    auto c = agent->corners();
    ASSERT_GT(c.size(), 2u);
    float along = 0;
    for (size_t i = 1; i < c.size(); ++i) along += eng::distance(c[i - 1], c[i]);
    EXPECT_NEAR(agent->remainingDistance(), along, 1e-4f);
    // Each frame's step stays on the floor: it never cuts across the missing corner cell.
    for (int i = 0; i < 120; ++i) {
        world.step(kDt);
        const Vec3 p = agent->transform().position();
        // The lookup allows a height error of only 0.01, so this checks the feet's height as well
        // as x and z.
        EXPECT_GE(polyAt(p), 0) << "frame " << i << " at " << p.x << "," << p.z;
    }
    EXPECT_TRUE(eng::approxEqual(agent->transform().position(), {3, 1.5f, 3}));
    Vec3 last = c[c.size() - 1] - c[c.size() - 2];
    // The heading is compared on the ground plane only; a dot product of 0.999 allows about 2.6
    // degrees of error.
    last.y = 0;
    EXPECT_GT(eng::dot(agent->transform().forward(), last.normalized()), 0.999f) << "faces along its last leg";
}

TEST_F(NavScene, AnUnreachableDestinationGivesThePartialPathToTheNearestReachablePoint) {
    row(2);
    block({9, 3, 0});  // a 3-unit step up beyond a gap
    NavAgent* agent = character({0, 1.5f, 0});
    // A partial path still counts as an accepted request, so the status must be read to tell
    // whether the target itself can be reached.
    ASSERT_TRUE(agent->setDestination({9, 4.5f, 0}));
    EXPECT_EQ(agent->pathStatus(), eng::NavPathStatus::Partial);
    // The reachable strip ends at x = 3 + 1.5 = 4.5, its closest point to the target. The walk
    // there takes about 90 frames.
    EXPECT_TRUE(eng::approxEqual(agent->corners().back(), {4.5f, 1.5f, 0}));
    frames(200);
    EXPECT_TRUE(eng::approxEqual(agent->transform().position(), {4.5f, 1.5f, 0}));
}

TEST_F(NavScene, WarpGoesToTheNearestPointOfTheSurfaceAndIsRefusedOffIt) {
    row(2);
    NavAgent* agent = character({0, 1.5f, 0});
    agent->setDestination({3, 1.5f, 0});
    // The point is over the second top and 0.4 above it, so x and z are kept and only the height
    // snaps to 1.5.
    EXPECT_TRUE(agent->warp({3.5f, 1.9f, 0.5f}));
    EXPECT_TRUE(eng::approxEqual(agent->transform().position(), {3.5f, 1.5f, 0.5f}));
    EXPECT_FALSE(agent->hasPath()) << "a warp drops the path";
    EXPECT_TRUE(agent->warp({5.0f, 1.5f, 0}));  // just past the edge: a body's radius inside it
    // The floor ends at x = 4.5, and the agent's radius of 0.5 is taken off that: 4.0.
    EXPECT_TRUE(eng::approxEqual(agent->transform().position(), {4.0f, 1.5f, 0}));
    EXPECT_FALSE(agent->warp({20, 1.5f, 0}));
    EXPECT_TRUE(eng::approxEqual(agent->transform().position(), {4.0f, 1.5f, 0})) << "not moved";
}

TEST_F(NavScene, SmallWarpStepsNeverSlipBetweenFacesThatOnlyMeetAtACorner) {
    block({0, 0, 0});
    block({3, 0, 3});  // touches the first only at the corner (1.5, 1.5)
    NavAgent* agent = character({0, 1.5f, 0});
    frames(1);
    const Vec3 target{3, 1.5f, 3};
    // The steps ask for 16 units in all, far more than the 4.24 to the target, so only the edge of
    // the floor can hold the agent back. The direction is taken anew from wherever the last warp
    // left it.
    for (int i = 0; i < 200; ++i) {  // the character's approach: short steps straight at the target
        Vec3 p = agent->transform().position();
        Vec3 d = Vec3{target.x - p.x, 0, target.z - p.z}.normalized();
        agent->warp(p + d * 0.08f);
    }
    const Vec3 p = agent->transform().position();
    // The first face ends at 1.5 on both axes; less the radius of 0.5, the feet may get no further
    // than 1.0.
    EXPECT_LE(p.x, 1.0f + 1e-4f);
    EXPECT_LE(p.z, 1.0f + 1e-4f);
    EXPECT_TRUE(agent->warp(target)) << "a warp straight onto the other face still goes";
    EXPECT_TRUE(eng::approxEqual(agent->transform().position(), target));
}

TEST_F(NavScene, ADisabledAgentRefusesRequestsWithALogLine) {
    row(2);
    NavAgent* agent = character({0, 1.5f, 0});
    agent->setEnabled(false);
    // Capturing starts after the agent is switched off, so the count covers the refused request
    // alone.
    eng::log::Capture log;
    EXPECT_FALSE(agent->setDestination({3, 1.5f, 0}));
    EXPECT_EQ(log.count(eng::log::Level::Error), 1u);
    EXPECT_TRUE(log.contains("setDestination"));
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->corners().empty());
    frames(10);
    EXPECT_TRUE(eng::approxEqual(agent->transform().position(), {0, 1.5f, 0})) << "a disabled agent does not walk";
    agent->setEnabled(true);
    // The same request succeeds straight after switching on, with no frame in between.
    EXPECT_TRUE(agent->setDestination({3, 1.5f, 0}));
}

TEST_F(NavScene, AnAgentOffTheSurfaceIsNotOnItAndRefusesADestination) {
    row(1);
    // The only block ends at x = 1.5, so the agent stands 28.5 units away from any floor, while
    // the destination itself is valid.
    NavAgent* agent = character({30, 1.5f, 0});
    world.step(kDt);
    EXPECT_FALSE(agent->isOnNavMesh());
    eng::log::Capture log;
    EXPECT_FALSE(agent->setDestination({0, 1.5f, 0}));
    EXPECT_EQ(log.count(eng::log::Level::Error), 1u);
}

TEST_F(NavScene, SwitchingOnPutsTheAgentOnTheSurfaceBelowIt) {
    row(2);
    NavAgent* agent = character({0, 1.5f, 0});
    agent->setEnabled(false);
    agent->transform().setPosition({3, 2.3f, 0});  // lowered out of a portal, not yet on the floor
    agent->setEnabled(true);
    // No frame runs after switching on, so the agent must be placed during setEnabled; it drops
    // 0.8 units to the top at 1.5.
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(eng::approxEqual(agent->transform().position(), {3, 1.5f, 0}));
}

TEST_F(NavScene, ARebuildDuringAWalkReplansOverTheNewSurface) {
    row(4);
    GameObject* far = block({9, 3, 0});  // covers the last top: the nearest floor is the edge before it
    NavAgent* agent = character({0, 1.5f, 0});
    ASSERT_TRUE(agent->setDestination({9, 1.5f, 0}));
    EXPECT_TRUE(eng::approxEqual(agent->corners().back(), {7.5f, 1.5f, 0}));
    frames(30);
    far->setActive(false);
    surface->Build();
    // No frame has passed since Build(), so the rebuild itself must have replanned the kept
    // destination (9, 1.5, 0), not the edge point the first path ended at.
    EXPECT_EQ(agent->pathStatus(), eng::NavPathStatus::Complete);
    EXPECT_TRUE(eng::approxEqual(agent->corners().back(), {9, 1.5f, 0}));
    // About 1.5 units were walked before the rebuild; the other 7.5 need about 150 frames.
    frames(200);
    EXPECT_TRUE(eng::approxEqual(agent->transform().position(), {9, 1.5f, 0}));
}

TEST_F(NavScene, AWalkClimbsAOneUnitStepAndItsFeetFollowTheFaces) {
    block({0, 0, 0});
    block({3, 1, 0});  // nudged up one unit
    block({6, 0, 0});
    NavAgent* agent = character({0, 1.5f, 0});
    agent->setDestination({6, 1.5f, 0});
    float highest = 0;
    for (int i = 0; i < 150; ++i) {
        world.step(kDt);
        // The walk starts and ends at y = 1.5, so only the highest point on the way shows that the
        // feet went over the raised top at 2.5.
        highest = std::max(highest, agent->transform().position().y);
    }
    EXPECT_FLOAT_EQ(highest, 2.5f);
    EXPECT_TRUE(eng::approxEqual(agent->transform().position(), {6, 1.5f, 0}));
}

TEST_F(NavScene, AStoppedAgentKeepsItsPathButDoesNotMove) {
    row(3);
    NavAgent* agent = character({0, 1.5f, 0});
    agent->setDestination({6, 1.5f, 0});
    agent->isStopped = true;
    frames(20);
    EXPECT_TRUE(eng::approxEqual(agent->transform().position(), {0, 1.5f, 0}));
    EXPECT_TRUE(eng::approxEqual(agent->desiredVelocity(), {}));
    // Stopping holds back the movement alone: the whole 6 units remain to be walked, whereas
    // resetPath() below discards the corners too.
    EXPECT_FLOAT_EQ(agent->remainingDistance(), 6.0f);
    agent->isStopped = false;
    agent->resetPath();
    EXPECT_FALSE(agent->hasPath());
    EXPECT_TRUE(agent->corners().empty());
}

// A view change in miniature: two blocks apart in the oblique layout are flattened onto the
// plane x = 50, where they touch in the picture; the surface is rebuilt in the same step and the
// character, set onto the plane with its agent off, walks from one to the other.
TEST_F(NavScene, AfterAProjectionTheCharacterWalksBetweenBlocksThatTouchInThePicture) {
    GameObject* a = block({0, 0, 0});
    GameObject* b = block({30, 0, 3});
    NavAgent* agent = character({0, 1.5f, 0});
    world.step(kDt);
    ASSERT_TRUE(agent->setDestination({30, 1.5f, 3}));
    // The blocks are far apart here, so the same pair gives only a partial path before the
    // flattening.
    EXPECT_EQ(agent->pathStatus(), eng::NavPathStatus::Partial);
    agent->setEnabled(false);
    a->transform().setPosition({50, 0, 0});
    b->transform().setPosition({50, 0, 3});
    agent->transform().setPosition({50, 1.5f, 0});
    // Build() comes before the agent is switched on, because switching on places it on the surface
    // as it then stands.
    surface->Build();
    agent->setEnabled(true);
    ASSERT_TRUE(agent->setDestination({50, 1.5f, 3}));
    EXPECT_EQ(agent->pathStatus(), eng::NavPathStatus::Complete);
    EXPECT_EQ(agent->corners().size(), 2u);
    // The 3 units take 60 frames, which leaves ten spare.
    frames(70);
    EXPECT_TRUE(eng::approxEqual(agent->transform().position(), {50, 1.5f, 3}));
}

// Reads, in its every-frame hook, where the agent stands.
class PositionProbe : public eng::Component {
public:
    // Must be set before the first step, since onUpdate() uses it without a check.
    NavAgent* agent = nullptr;
    std::vector<float> seen;

protected:
    void onUpdate() override { seen.push_back(agent->transform().position().x); }
};

TEST_F(NavScene, AgentsMoveBeforeTheEveryFrameHooksOfTheSameFrame) {
    row(3);
    NavAgent* agent = character({0, 1.5f, 0});
    auto* probe = world.createObject("probe")->addComponent<PositionProbe>();
    probe->agent = agent;
    agent->setDestination({6, 1.5f, 0});
    frames(2);
    ASSERT_EQ(probe->seen.size(), 2u);
    // Had the hooks run before the agents, the first value would be 0 and the second 0.05, where
    // 0.05 and 0.1 are expected.
    EXPECT_NEAR(probe->seen[0], 3.0f * kDt, 1e-4f) << "the first frame's step is already taken";
    EXPECT_NEAR(probe->seen[1], 6.0f * kDt, 1e-4f);
}

TEST_F(NavScene, WithAutomaticRotationOffTheAgentLeavesTheRotationToTheCode) {
    row(3);
    NavAgent* agent = character({0, 1.5f, 0});
    agent->updateRotation = false;
    // 200 degrees is no multiple of a quarter turn, so it cannot happen to match a heading along
    // x, and any automatic turning would show.
    const eng::Quat turned = eng::Quat::euler(0, 200, 0);
    agent->transform().setRotation(turned);
    agent->setDestination({6, 1.5f, 0});
    frames(20);
    // Twenty frames cover about one unit; this makes sure the agent really walked while its
    // rotation was left alone.
    EXPECT_GT(agent->transform().position().x, 0.5f);
    EXPECT_LT(eng::angle(agent->transform().rotation(), turned), 0.01f);
}

TEST_F(NavScene, AWarpOnADisabledAgentIsRefusedWithALogLine) {
    row(1);
    NavAgent* agent = character({0, 1.5f, 0});
    agent->setEnabled(false);
    eng::log::Capture log;
    // The target lies on the block's top, so being switched off is the only reason to refuse it.
    EXPECT_FALSE(agent->warp({1, 1.5f, 0}));
    EXPECT_TRUE(log.contains("warp"));
    EXPECT_TRUE(eng::approxEqual(agent->transform().position(), {0, 1.5f, 0}));
}

}  // namespace
