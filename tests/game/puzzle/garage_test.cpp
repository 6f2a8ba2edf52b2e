// Garages and mechanisms through the real level: stones pushed into and out of a garage, or
// falling into it, switch its mechanism; the variant decides which way.
#include "game/world/garage.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh.h"
#include "game/world/mechanism.h"
#include "tests/game/puzzle/puzzle_world.h"

namespace puzzletest {
namespace {

bool Solid(eng::GameObject& mechanism) {
    return mechanism.getComponent<eng::BoxCollider>()->enabled();
}

bool Walkable(PuzzleWorld& w, Vec3 top) {
    return w.Registry().getComponent<eng::NavSurface>()->mesh().polyAt(top, 0.1f) >= 0;
}

// A row with a garage at x = 1 whose mechanism stands apart at (1, 0, 2); a stone at (0, 1, 0).
std::string GarageRow(int variant) {
    return Row(-1, 0) + ", " + Piece("garage", 1, 0, 0, R"("mechanism": "m")") + ", " + Row(2, 3) + ", " +
           Piece("mechanism", 1, 0, 2, R"("id": "m", "variant": )" + std::to_string(variant)) + ", " +
           Piece("stone", 0, 1, 0);
}

TEST(Garage, AStonePushedInAndOutSwitchesEachMechanismVariantBothWays) {
    struct Case {
        int variant;
        bool solidAtStart, solidWhenIn, solidWhenOut;
    };
    for (const Case& c : {Case{1, false, true, false}, Case{2, true, false, true}}) {
        SCOPED_TRACE("variant " + std::to_string(c.variant));
        PuzzleWorld w(Level(GarageRow(c.variant), Cell(-1, 1, 0)));
        eng::GameObject& stone = *w.At(0, 1, 0);
        eng::GameObject& mechanism = *w.At(1, 0, 2);
        w.Frames(1);
        EXPECT_EQ(Solid(mechanism), c.solidAtStart);
        EXPECT_EQ(Walkable(w, {3, 1.5f, 6}), c.solidAtStart);

        w.Push(stone);
        ExpectNear(stone.transform().position(), {3, 3, 0});
        EXPECT_EQ(Solid(mechanism), c.solidWhenIn);
        EXPECT_EQ(Walkable(w, {3, 1.5f, 6}), c.solidWhenIn);
        EXPECT_EQ(stone.getComponent<sanshi::CanMoveBlock>()->Stander(), &w.At(1, 0, 0)->transform());

        w.Push(stone);
        ExpectNear(stone.transform().position(), {6, 3, 0});
        EXPECT_EQ(Solid(mechanism), c.solidWhenOut);
        EXPECT_EQ(Walkable(w, {3, 1.5f, 6}), c.solidWhenOut);
    }
}

// How each variant is drawn: variant 1 a plain block that leaves a dashed outline where it will
// appear while it is away; variant 2 a block with a cross on its faces and no outline. The look
// follows every switch and stays through the views.
TEST(Garage, EachMechanismVariantHasItsOwnLookInEveryStateAndView) {
    struct Case {
        int variant;
        const char* mesh;
        bool outlineAtStart, outlineWhenIn, outlineWhenOut;
    };
    for (const Case& c : {Case{1, "Mechanism", true, false, true}, Case{2, "Mechanism2", false, false, false}}) {
        SCOPED_TRACE("variant " + std::to_string(c.variant));
        PuzzleWorld w(Level(GarageRow(c.variant), Cell(-1, 1, 0)));
        eng::GameObject& stone = *w.At(0, 1, 0);
        eng::GameObject& mechanism = *w.At(1, 0, 2);
        w.Frames(1);
        eng::Transform* drawn = mechanism.transform().find("Mesh");
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(drawn->gameObject().getComponent<eng::MeshRenderer>()->mesh->name, c.mesh);
        eng::Transform* outline = mechanism.transform().find("Outline");
        auto outlineShown = [&] { return outline && outline->gameObject().activeInHierarchy(); };
        ASSERT_EQ(outline != nullptr, c.variant == 1);
        if (outline) {
            EXPECT_EQ(outline->gameObject().getComponent<eng::MeshRenderer>()->mesh->name, "MechanismOutline");
            EXPECT_EQ(outline->gameObject().getComponent<eng::Collider>(), nullptr);  // drawn only
        }
        EXPECT_EQ(outlineShown(), c.outlineAtStart);
        w.Push(stone);
        EXPECT_EQ(outlineShown(), c.outlineWhenIn);
        w.Push(stone);
        EXPECT_EQ(outlineShown(), c.outlineWhenOut);
        for (std::string_view view : {MsgKey::ClickUp, MsgKey::ClickRight, MsgKey::ClickForward}) {
            w.View(view);
            EXPECT_EQ(outlineShown(), c.outlineWhenOut) << view;
            EXPECT_EQ(drawn->gameObject().getComponent<eng::MeshRenderer>()->mesh->name, c.mesh) << view;
            w.View(MsgKey::ClickOrig);
        }
    }
}

// A slow phone's long frames: the stone reaches the garage's bay within its first frames of
// falling, so the garage must know it is falling from the moment it is let go.
TEST(Garage, AStoneFallingIntoItSwitchesTheMechanismWhateverTheFrameLength) {
    for (const float dt : {1.0f / 60, 0.15f, 0.25f, 0.3f, 1.0f / 3}) {
        SCOPED_TRACE("every frame " + std::to_string(dt) + " s");
        PuzzleWorld w(Level(Row(-1, 0, 1) + ", " + Piece("garage", 1, 0, 0, R"("mechanism": "m")") + ", " +
                                Piece("mechanism", 1, 0, 2, R"("id": "m")") + ", " + Piece("stone", 0, 2, 0),
                            Cell(-1, 2, 0)));
        eng::GameObject& stone = *w.At(0, 2, 0);
        eng::GameObject& mechanism = *w.At(1, 0, 2);
        w.Frames(1);
        w.Input().tap(w.ScreenOf(stone.transform().position()));
        for (float t = 0; t < 4; t += dt) w.world.step(dt);
        ExpectNear(stone.transform().position(), {3, 3, 0});
        EXPECT_TRUE(Solid(mechanism));
        EXPECT_FALSE(w.Player().stoneFalling);
    }
}

TEST(Garage, AStoneFallingIntoItSwitchesTheMechanismAndOneMerelyRestingThereDoesNot) {
    {
        SCOPED_TRACE("pushed off a ledge into the garage below");
        PuzzleWorld w(Level(Row(-1, 0, 1) + ", " + Piece("garage", 1, 0, 0, R"("mechanism": "m")") + ", " +
                                Piece("mechanism", 1, 0, 2, R"("id": "m")") + ", " + Piece("stone", 0, 2, 0),
                            Cell(-1, 2, 0)));
        eng::GameObject& mechanism = *w.At(1, 0, 2);
        w.Push(*w.At(0, 2, 0));
        EXPECT_FALSE(Solid(mechanism));
        w.Seconds(1.5f);
        EXPECT_TRUE(Solid(mechanism));
    }
    {
        SCOPED_TRACE("a stone standing in the garage from the start, through a view change and back");
        PuzzleWorld w(Level(Row(-1, 0) + ", " + Piece("garage", 1, 0, 0, R"("mechanism": "m")") + ", " +
                                Piece("mechanism", 1, 0, 2, R"("id": "m")") + ", " + Piece("stone", 1, 1, 0),
                            Cell(-1, 1, 0)));
        eng::GameObject& mechanism = *w.At(1, 0, 2);
        w.Seconds(0.5f);
        w.View(MsgKey::ClickUp);
        w.View(MsgKey::ClickOrig);
        EXPECT_FALSE(Solid(mechanism));
    }
}

TEST(Garage, AGarageWithoutItsMechanismFailsOnlyThatTriggerStep) {
    PuzzleWorld w(Level(GarageRow(1), Cell(-1, 1, 0)));
    w.At(1, 0, 0)->getComponent<sanshi::Garage>()->mechanism = nullptr;
    eng::log::Capture log;
    eng::GameObject& stone = *w.At(0, 1, 0);
    w.Push(stone);
    EXPECT_TRUE(log.contains("missing garage mechanism"));
    // The push itself carries on to its end.
    ExpectNear(stone.transform().position(), {3, 3, 0});
    EXPECT_EQ(w.bus.Count("PushStone:false"), 1);
}

// A mechanism stays where it was placed in every view; one standing on the forward view's plane
// shares its projected cell with the tile the projection hid there.
struct PlaneMechanism {
    PuzzleWorld w{Level(Piece("mechanism", 0, 0, 0, R"("id": "m", "variant": 2)") + ", " + Piece("ground", 0, 0, 1) +
                            ", " + Piece("ground", 3, 0, 3),
                        Cell(3, 1, 3))};
    eng::GameObject& mechanismObject = *w.At(0, 0, 0);
    sanshi::Mechanism& mechanism = *mechanismObject.getComponent<sanshi::Mechanism>();
    eng::Ref<eng::GameObject> hidden = w.At(0, 0, 1);

    PlaneMechanism() {
        w.View(MsgKey::ClickForward);
        EXPECT_FALSE(hidden->activeSelf());
        mechanismObject.transform().setPosition({0, 0, -50});
    }
};

// A mechanism keeps its place in every view, so the character standing on one is flattened onto
// a place of the picture with nothing under it. It counts as displaced there: taps are ignored
// quietly instead of being refused by the path finding, and the way back frees it again.
TEST(Mechanism, ACharacterStandingOnOneCountsAsDisplacedInEveryAxisViewUntilTheReturn) {
    const std::string_view views[] = {MsgKey::ClickForward, MsgKey::ClickUp};
    for (std::string_view view : views) {
        SCOPED_TRACE(std::string(view));
        eng::log::Capture logs;
        PuzzleWorld w(Level(Row(0, 1) + ", " + Piece("mechanism", 2, 0, 0, R"("id": "m", "on": true)"), Cell(2, 1, 0)));
        w.Frames(2);
        eng::GameObject& tile = *w.At(1, 0, 0);
        w.View(view);
        EXPECT_TRUE(w.Riding().IsOverlap);
        EXPECT_FALSE(w.Agent().enabled());
        const Vec3 held = w.PlayerPos();
        w.TapTop(tile);
        w.Frames(30);
        EXPECT_FALSE(w.Player().IsWalking());
        EXPECT_EQ(w.PlayerPos(), held);
        w.View(MsgKey::ClickOrig);
        ExpectNear(w.PlayerPos(), {6, 1.5f, 0});
        EXPECT_FALSE(w.Riding().IsOverlap);
        EXPECT_TRUE(w.Agent().enabled());
        w.WalkTo(tile);
        EXPECT_LT(leveltest::Flat(w.PlayerPos(), {3, 0, 0}), 0.5f);
        EXPECT_EQ(logs.count(eng::log::Level::Error), 0u) << (logs.entries.empty() ? "" : logs.entries.back().text);
    }
}

TEST(Mechanism2, TriggerOnRevealsTheHiddenBlockOneUnitBackForASecondAndTriggerOffHidesItAgain) {
    PlaneMechanism m;
    m.mechanism.TriggerOn();
    EXPECT_FALSE(Solid(m.mechanismObject));
    EXPECT_TRUE(m.hidden->activeSelf());
    ExpectNear(m.hidden->transform().position(), {0, 0, -49});
    m.w.Seconds(1.1f);
    ExpectNear(m.hidden->transform().position(), {0, 0, -50});
    m.mechanism.TriggerOff();
    EXPECT_TRUE(Solid(m.mechanismObject));
    EXPECT_FALSE(m.hidden->activeSelf());
}

// The restore must not pull a block out of the projection the view change gave it, nor touch a
// block that is gone.
TEST(Mechanism2, TheRestoreIsSkippedWhenTheViewChangedOrTheBlockWasDestroyed) {
    {
        SCOPED_TRACE("view returned to the oblique one");
        PlaneMechanism m;
        m.mechanism.TriggerOn();
        m.w.Seconds(0.3f);
        MessageManager::Run(MsgKey::ClickOrig);
        m.w.Seconds(1.2f);
        ExpectNear(m.hidden->transform().position(), {0, 0, 3});
    }
    {
        SCOPED_TRACE("block destroyed");
        PlaneMechanism m;
        m.mechanism.TriggerOn();
        m.w.world.destroy(m.hidden.get());
        eng::log::Capture log;
        m.w.Seconds(1.2f);
        EXPECT_FALSE(m.hidden);
        EXPECT_EQ(log.count(eng::log::Level::Error), 0u);
    }
}

TEST(Mechanism, TriggerOffInTheTopViewRevealsTheHiddenBlockAndRisesOneUnitEachTime) {
    PuzzleWorld w(Level(Piece("ground", 0, 0, 0) + ", " + Piece("mechanism", 0, 1, 0, R"("id": "m", "on": true)") +
                            ", " + Piece("ground", 3, 0, 3),
                        Cell(3, 1, 3)));
    eng::GameObject& mechanismObject = *w.At(0, 1, 0);
    auto& mechanism = *mechanismObject.getComponent<sanshi::Mechanism>();
    eng::GameObject& below = *w.At(0, 0, 0);
    w.View(MsgKey::ClickUp);
    ASSERT_FALSE(below.activeSelf());  // the solid mechanism above hides it
    mechanismObject.transform().setPosition({0, 50, 0});
    mechanism.TriggerOff();
    EXPECT_TRUE(below.activeSelf());
    ExpectNear(mechanismObject.transform().position(), {0, 51, 0});
    mechanism.TriggerOn();
    EXPECT_TRUE(Solid(mechanismObject));
    ExpectNear(mechanismObject.transform().position(), {0, 51, 0});
}

}  // namespace
}  // namespace puzzletest
