// The character: tap-to-walk through the pointer ray, taps that must be ignored, the reaction
// to the view change and the win.
#include "content/layers.h"
#include "content/screens/ui_parts.h"
#include "engine/render/animator.h"
#include "engine/render/material.h"
#include "game/world/level_world.h"

namespace {

using leveltest::Flat;
using leveltest::Level;
using leveltest::LevelWorld;
using leveltest::Vec3;
using sanshi::MessageManager;
using sanshi::MsgKey;

// Tests build a fresh level, run two frames, then tap blocks through the camera or run bus keys
// directly, and read the outcome from the walk state, the animator, the body's material and the
// list of played sounds. They pick targets by index in this list, so its order matters: cells are
// three units wide, which puts tiles 0 to 3 at x, z of (0, 0), (3, 0), (6, 0) and (6, 3), an L
// whose last leg runs toward +z.
const std::string kRow = R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [1, 0, 0] },
                            { "kind": "ground", "cell": [2, 0, 0] }, { "kind": "ground", "cell": [2, 0, 1] })";

bool Moving(LevelWorld& w) {
    return w.PlayerObject().getComponent<eng::Animator>()->getBool("Move");
}
// The fallback is the undisturbed look: callers pass 1 for alpha and 0 for dissolve. Needs a child
// named Body with a renderer on it.
float Look(LevelWorld& w, const char* property, float fallback) {
    return w.PlayerObject().transform().find("Body")->gameObject().getComponent<eng::Renderer>()->material().getFloat(
        property, fallback);
}
float Alpha(LevelWorld& w) {
    return Look(w, eng::material::kAlpha, 1);
}

TEST(TapToWalk, ATapOnABlockPlaysTheTouchSoundAndWalksTheCharacterOntoItsTop) {
    LevelWorld w(Level(kRow));
    w.Frames(2);
    w.TapTop(w.Piece(3));
    EXPECT_EQ(w.Plays("Button1"), 1);
    EXPECT_TRUE(w.Player().IsWalking());
    EXPECT_TRUE(Moving(w));
    w.Seconds(4);
    EXPECT_FALSE(w.Player().IsWalking());
    EXPECT_FALSE(Moving(w));
    // The top face is 1.5 above the tile's centre at (6, 0, 3). Half a unit of slack lets the
    // agent stop short, while the height is held to a thousandth.
    EXPECT_LT(Flat(w.PlayerPos(), {6, 1.5f, 3}), 0.5f);
    EXPECT_NEAR(w.PlayerPos().y, 1.5f, 1e-3f);
    EXPECT_EQ(w.Plays("Button1"), 1);
    // Facing the way it last walked (toward +z on the last leg).
    EXPECT_GT((w.PlayerObject().transform().forward()).z, 0.5f);
}

TEST(TapToWalk, ANewTapRestartsTheWalkTowardTheNewTarget) {
    LevelWorld w(Level(kRow));
    w.Frames(2);
    w.TapTop(w.Piece(2));
    w.Seconds(0.3f);
    w.TapTop(w.Piece(0));
    w.Seconds(3);
    EXPECT_LT(Flat(w.PlayerPos(), {0, 1.5f, 0}), 0.5f);
    EXPECT_EQ(w.Plays("Button1"), 2);
}

TEST(TapToWalk, TappingTheBlockUnderTheCharacterEndsAtOnceAndLeavesNoWalk) {
    LevelWorld w(Level(kRow));
    w.Frames(2);
    w.TapTop(w.Piece(0));
    // The tap is accepted, hence the sound, but the walk it starts is over within the three frames
    // TapTop runs.
    EXPECT_EQ(w.Plays("Button1"), 1);
    EXPECT_FALSE(w.Player().IsWalking());
    EXPECT_FALSE(Moving(w));
    EXPECT_EQ(w.PlayerPos(), (Vec3{0, 1.5f, 0}));
}

TEST(TapToWalk, ATapOnAStonePlaysTheSoundAndLeavesTheWalkToTheStone) {
    LevelWorld w(Level(kRow));
    eng::GameObject* stone = w.world.createObject("Stone");
    stone->setTag("Stone");
    stone->setLayer(sanshi::kStoneLayer);
    stone->transform().setPosition({6, 3, 0});
    stone->addComponent<eng::BoxCollider>()->size = {3, 3, 3};
    w.Frames(2);
    // The box is 3 high around y = 3, so its top is at 4.5. Tile 2 lies straight below: a ray that
    // passed through the stone would start a walk there.
    w.Input().tap(w.ScreenOf({6, 4.5f, 0}));
    w.Frames(3);
    EXPECT_EQ(w.Plays("Button1"), 1);
    EXPECT_FALSE(w.Player().IsWalking());
    EXPECT_EQ(w.PlayerPos(), (Vec3{0, 1.5f, 0}));
}

TEST(TapToWalk, TapsAreIgnoredWithTheAgentOffOverEmptySpaceAndOverTheUserInterface) {
    LevelWorld w(Level(kRow), {.hud = true});
    w.Frames(2);
    w.Player().SetNavEnable(false);
    EXPECT_FALSE(w.Player().GetNavEnable());
    w.TapTop(w.Piece(2));
    // The sound comes with an accepted tap, so a count of 0 tells an ignored tap from one that
    // merely led to no walk.
    EXPECT_EQ(w.Plays("Button1"), 0);
    EXPECT_FALSE(w.Player().IsWalking());
    w.Player().SetNavEnable(true);
    w.Input().tap({3, 3});  // the sky in a corner
    w.Frames(3);
    EXPECT_EQ(w.Plays("Button1"), 0);
    // A user-interface element over the block takes the tap; the character stays.
    eng::GameObject* canvas = w.world.findWithTag("MainUI");
    ASSERT_NE(canvas, nullptr);
    eng::Image* cover = sanshi::screens::Panel(*canvas, "Cover", {0.5f, 0.5f}, {0, 0}, {0, 0}, {1, 1, 1, 0.2f});
    cover->rectTransform().setAnchors({0, 0}, {1, 1});
    w.Frames(1);
    w.TapTop(w.Piece(2));
    EXPECT_EQ(w.Plays("Button1"), 0);
    EXPECT_FALSE(w.Player().IsWalking());
    // The same tap with the cover off shows that the silence before came from the cover and not
    // from a tap that missed.
    cover->gameObject().setActive(false);
    w.TapTop(w.Piece(2));
    EXPECT_EQ(w.Plays("Button1"), 1);
    EXPECT_TRUE(w.Player().IsWalking());
}

TEST(TapToWalk, AViewTurnEndsTheWalkAndTapsDuringItAreIgnored) {
    LevelWorld w(Level(kRow));
    w.Frames(2);
    w.TapTop(w.Piece(2));
    w.Seconds(0.2f);
    ASSERT_TRUE(w.Player().IsWalking());
    // Run directly, since View would step through the whole turn: the walk must be over when this
    // call returns, before another frame.
    MessageManager::Run(MsgKey::ClickRight);
    EXPECT_FALSE(w.Player().IsWalking());
    EXPECT_FALSE(Moving(w));
    const Vec3 stopped = w.PlayerPos();
    // TapTop's three frames bring this to about 0.35 seconds, still inside the turn, so the
    // character is not flattened yet and its position can be compared with where it stopped.
    w.Seconds(0.3f);
    w.TapTop(w.Piece(3));
    EXPECT_EQ(w.Plays("Button1"), 1);
    EXPECT_EQ(w.PlayerPos(), stopped);
}

TEST(ViewReaction, DisplacementKeepsTheAgentOffAndPlaysTheTweenOnlyWhenTheFlagChanges) {
    LevelWorld w(Level(kRow));
    w.Frames(2);
    // Set by hand in place of a real displacement. The flag overrules the message: true asks for
    // the agent, which stays off while IsOverlap holds.
    w.Riding().IsOverlap = true;
    MessageManager::Run<bool>(MsgKey::NavmeshEnable, true);
    EXPECT_FALSE(w.Agent().enabled());
    w.Seconds(0.5f);
    const float displaced = Alpha(w);  // record 0 ran to its end
    EXPECT_LT(displaced, 0.9f);
    MessageManager::Run<bool>(MsgKey::NavmeshEnable, true);
    EXPECT_FLOAT_EQ(Alpha(w), displaced);  // unchanged flag: nothing replayed
    w.Riding().IsOverlap = false;
    MessageManager::Run<bool>(MsgKey::NavmeshEnable, true);
    EXPECT_TRUE(w.Agent().enabled());
    EXPECT_FLOAT_EQ(Alpha(w), displaced);  // record 1 starts where record 0 ended
    w.Seconds(0.5f);
    EXPECT_FLOAT_EQ(Alpha(w), 1.0f);
    MessageManager::Run<bool>(MsgKey::NavmeshEnable, false);
    EXPECT_FALSE(w.Agent().enabled());
}

TEST(WinSequence, TheCharacterKeepsWalkingPlaysItsWinAndDisappearsAfterOneAndAHalfSeconds) {
    LevelWorld w(Level(kRow), {.hud = true});
    w.Frames(2);
    w.TapTop(w.Piece(3));
    ASSERT_TRUE(w.Player().IsWalking());
    MessageManager::Run(MsgKey::Win);
    EXPECT_FALSE(w.Player().enabled());
    EXPECT_TRUE(w.Player().IsWalking());  // a walk in progress goes on
    w.Frames(1);
    int winSounds = 0;
    for (const eng::PlayRecord& r : w.world.system<eng::AudioSystem>().plays()) winSounds += r.source == "Player";
    EXPECT_EQ(winSounds, 1);
    w.Seconds(0.5f);
    EXPECT_GT(Look(w, eng::material::kDissolve, 0), 0.2f);  // record 2: breaking up
    w.TapTop(w.Piece(0));
    EXPECT_EQ(w.Plays("Button1"), 1);  // later taps are ignored
    EXPECT_TRUE(w.PlayerObject().activeSelf());
    // Frames since the win: 1 + 30 + 3 + 60 = 94, about 1.57 seconds and just past the limit. The
    // check before this one came at 34 frames, about 0.57 seconds.
    w.Seconds(1.0f);
    EXPECT_FALSE(w.PlayerObject().activeSelf());
}

}  // namespace
