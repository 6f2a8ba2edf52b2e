// Riding objects (the character, stones) flattened with the level, displaced where something
// shares their picture cell at their height, and returned to their depth.
#include "content/layers.h"
#include "game/world/can_move_block.h"
#include "game/world/level_world.h"

namespace {

using leveltest::Level;
using leveltest::LevelWorld;
using leveltest::Vec3;
using sanshi::MsgKey;

// The character on the tile at cell (1, 0, 1): feet at (3, 1.5, 3).
const std::string kHome = R"({ "kind": "ground", "cell": [1, 0, 1] }, { "kind": "ground", "cell": [1, 0, 3] },
                             { "kind": "ground", "cell": [4, 0, 2] })";

// A push stone as the stones' builder will make it: tag and layer "Stone", a box, a riding part.
eng::GameObject* AddStone(LevelWorld& w, Vec3 centre) {
    eng::GameObject* s = w.world.createObject("Stone");
    s->setTag("Stone");
    s->setLayer(sanshi::kStoneLayer);
    s->transform().setPosition(centre);
    s->addComponent<eng::BoxCollider>()->size = {3, 3, 3};
    s->addComponent<sanshi::CanMoveBlock>();
    return s;
}

struct RideCase {
    const char* name;
    std::string_view view;
    const char* neighbours;
    Vec3 expected;
    bool overlap;
    bool active = true;
};

TEST(RidingObjects, TheCharacterIsFlattenedOrDisplacedTwoCells) {
    const RideCase cases[] = {
        {"right, clear row", MsgKey::ClickRight, "", {50, 1.5f, 3}, false},
        {"right, block on the viewer's side",
         MsgKey::ClickRight,
         R"(, { "kind": "ground", "cell": [3, 1, 1] })",
         {44, 1.5f, 3},
         true},
        {"right, tree on the viewer's side",
         MsgKey::ClickRight,
         R"(, { "kind": "tree", "cell": [3, 1, 1] })",
         {44, 1.5f, 3},
         true},
        {"right, block on the far side only",
         MsgKey::ClickRight,
         R"(, { "kind": "ground", "cell": [-2, 1, 1] })",
         {56, 1.5f, 3},
         true},
        {"right, block at another height",
         MsgKey::ClickRight,
         R"(, { "kind": "ground", "cell": [3, 2, 1] })",
         {50, 1.5f, 3},
         false},
        {"forward, clear row", MsgKey::ClickForward, "", {3, 1.5f, -50}, false},
        {"forward, block on the viewer's side",
         MsgKey::ClickForward,
         R"(, { "kind": "ground", "cell": [1, 1, -1] })",
         {3, 1.5f, -44},
         true},
        {"forward, block on the far side only",
         MsgKey::ClickForward,
         R"(, { "kind": "ground", "cell": [1, 1, 4] })",
         {3, 1.5f, -56},
         true},
        // Placed at maxY; the path agent, switched on right after, stands it on the flattened tops.
        {"top, clear above", MsgKey::ClickUp, "", {3, 51.5f, 3}, false},
        {"top, block above", MsgKey::ClickUp, R"(, { "kind": "ground", "cell": [1, 2, 1] })", {3, 50, 3}, false, false},
        {"top, block beside is no offset",
         MsgKey::ClickUp,
         R"(, { "kind": "ground", "cell": [3, 1, 1] })",
         {3, 51.5f, 3},
         false},
    };
    for (const RideCase& c : cases) {
        SCOPED_TRACE(c.name);
        LevelWorld w(Level(kHome + c.neighbours, "[1, 1, 1]"));
        w.Frames(2);
        w.View(c.view);
        EXPECT_EQ(w.PlayerPos(), c.expected);
        EXPECT_EQ(w.Riding().IsOverlap, c.overlap);
        EXPECT_EQ(w.PlayerObject().activeSelf(), c.active);
        EXPECT_EQ(w.Agent().enabled(), !c.overlap);
    }
}

TEST(RidingObjects, AStoneIsDisplacedOneCellAndIgnoresOtherStonesWhileTheCharacterCountsThem) {
    LevelWorld w(Level(kHome + R"(, { "kind": "ground", "cell": [3, 1, 3] }, { "kind": "ground", "cell": [-3, 0, 1] })",
                       "[1, 1, 1]"));
    eng::GameObject* stone = AddStone(w, {3, 3, 9});     // on the tile at (3, 0, 9), a block on its +x side
    eng::GameObject* lone = AddStone(w, {-9, 3, 3});     // in the character's row, on its -x side
    eng::GameObject* beside = AddStone(w, {-15, 3, 3});  // a stone beside the lone one only
    w.Frames(2);
    w.View(MsgKey::ClickRight);
    EXPECT_EQ(stone->transform().position(), (Vec3{47, 3, 9}));
    EXPECT_TRUE(stone->getComponent<sanshi::CanMoveBlock>()->IsOverlap);
    // The lone stone has only another stone beside it: it ignores it and lands on the plane.
    EXPECT_EQ(lone->transform().position(), (Vec3{50, 3, 3}));
    EXPECT_FALSE(lone->getComponent<sanshi::CanMoveBlock>()->IsOverlap);
    (void)beside;
    // The character counts the stone on its far side.
    EXPECT_EQ(w.PlayerPos(), (Vec3{56, 1.5f, 3}));
    EXPECT_TRUE(w.Riding().IsOverlap);
}

TEST(RidingObjects, AStoneOnTheFarSideGoesOneCellInFrontInTheForwardView) {
    LevelWorld w(Level(kHome + R"(, { "kind": "ground", "cell": [1, 1, 5] })", "[1, 1, 1]"));
    eng::GameObject* stone = AddStone(w, {3, 3, 9});
    w.Frames(2);
    w.View(MsgKey::ClickForward);
    EXPECT_EQ(stone->transform().position(), (Vec3{3, 3, -53}));
    w.View(MsgKey::ClickOrig);
    EXPECT_FALSE(stone->getComponent<sanshi::CanMoveBlock>()->IsOverlap);
    EXPECT_EQ(stone->transform().position(), (Vec3{3, 3, 9}));
}

TEST(RidingObjects, TheReturnFromASideViewKeepsThePictureWhereABlockIsUnderIt) {
    LevelWorld w(Level(kHome, "[1, 1, 1]"));
    w.Frames(2);
    w.View(MsgKey::ClickRight);
    ASSERT_TRUE(w.Agent().enabled());
    ASSERT_TRUE(w.Agent().warp({50, 1.5f, 9}));  // walked in the picture onto the tile from (3, 0, 9)
    w.View(MsgKey::ClickOrig);
    EXPECT_EQ(w.PlayerPos(), (Vec3{3, 1.5f, 9}));
    EXPECT_FALSE(w.Riding().IsOverlap);
}

TEST(RidingObjects, TheReturnFromASideViewDropsOntoTheStanderWhereNoBlockIsUnderIt) {
    LevelWorld w(Level(kHome, "[1, 1, 1]"));
    w.Frames(2);
    w.View(MsgKey::ClickRight);
    // In the picture the tile from (12, 0, 6) lies between the other two; at the character's
    // old depth there is nothing under that spot.
    ASSERT_TRUE(w.Agent().warp({50, 1.5f, 6}));
    w.View(MsgKey::ClickOrig);
    EXPECT_EQ(w.PlayerPos(), (Vec3{12, 1.5f, 6}));
    w.Frames(2);
    EXPECT_TRUE(w.Agent().enabled());
    EXPECT_TRUE(w.Agent().isOnNavMesh());
}

TEST(RidingObjects, TheReturnFromTheForwardViewRestoresZAndKeepsOrDropsAsBelow) {
    struct Case {
        const char* name;
        Vec3 walkedTo;  // in the forward view's picture
        Vec3 expected;
    };
    const Case cases[] = {
        {"a block under the restored place", {12, 1.5f, -50}, {12, 1.5f, 3}},
        {"no block there: onto the stander", {6, 1.5f, -50}, {6, 1.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelWorld w(
            Level(kHome + R"(, { "kind": "ground", "cell": [2, 0, 0] }, { "kind": "ground", "cell": [4, 0, 1] })",
                  "[1, 1, 1]"));
        w.Frames(2);
        w.View(MsgKey::ClickForward);
        ASSERT_EQ(w.PlayerPos(), (Vec3{3, 1.5f, -50}));
        ASSERT_TRUE(w.Agent().warp(c.walkedTo));
        w.View(MsgKey::ClickOrig);
        EXPECT_EQ(w.PlayerPos(), c.expected);
    }
}

TEST(RidingObjects, TheReturnFromTheTopViewAlwaysGoesOntoTheStander) {
    LevelWorld w(Level(kHome, "[1, 1, 1]"));
    w.Frames(2);
    w.View(MsgKey::ClickUp);
    ASSERT_EQ(w.PlayerPos(), (Vec3{3, 51.5f, 3}));
    w.View(MsgKey::ClickOrig);
    EXPECT_EQ(w.PlayerPos(), (Vec3{3, 1.5f, 3}));
}

TEST(RidingObjects, WithoutAStanderTheTopReturnGoesToOrigPosAndTheSideReturnStaysAtItsDepth) {
    LevelWorld w(Level(kHome, "[1, 1, 1]"));
    eng::GameObject* floating = AddStone(w, {30, 20, 30});  // nothing below it, ever
    w.Frames(2);
    w.View(MsgKey::ClickUp);
    EXPECT_EQ(floating->transform().position(), (Vec3{30, 50, 30}));
    w.View(MsgKey::ClickOrig);
    EXPECT_EQ(floating->transform().position(), (Vec3{30, 20, 30}));
    w.View(MsgKey::ClickRight);
    EXPECT_EQ(floating->transform().position(), (Vec3{50, 20, 30}));
    w.View(MsgKey::ClickOrig);
    EXPECT_EQ(floating->transform().position(), (Vec3{30, 20, 30}));
}

TEST(RidingObjects, FindStanderKeepsTheLastBlockWhenNothingIsBelow) {
    LevelWorld w(Level(kHome, "[1, 1, 1]"));
    w.Frames(2);
    w.Riding().FindStander();
    ASSERT_NE(w.Riding().Stander(), nullptr);
    eng::Transform* first = w.Riding().Stander();
    EXPECT_EQ(first->position(), (Vec3{3, 0, 3}));
    w.PlayerObject().transform().setPosition({30, 30, 30});
    w.Riding().FindStander();
    EXPECT_EQ(w.Riding().Stander(), first);
}

TEST(RidingObjects, BeforeItsFirstFrameARidingObjectFindsNothing) {
    LevelWorld w(Level(kHome, "[1, 1, 1]"));
    w.Riding().FindStander();  // its masks are set on its first frame
    EXPECT_EQ(w.Riding().Stander(), nullptr);
}

}  // namespace
