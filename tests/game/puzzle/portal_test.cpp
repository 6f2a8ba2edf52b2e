// Portal passages through the real level: entry to "Portaling" false, the refusals in order,
// the axis-view rule, and a passage stepped with long frames.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.h"
#include "tests/game/puzzle/puzzle_world.h"

namespace puzzletest {
namespace {

// Two islands three cells apart, a portal pair between them: "a" above (1,0,0), "b" above (4,0,0).
std::string Islands(const std::string& more = "") {
    return Row(0, 1) + ", " + Row(4, 5) + ", " + Piece("portal", 1, 1, 0, R"("id": "a", "link": "b")") + ", " +
           Piece("portal", 4, 1, 0, R"("id": "b", "link": "a")") + more;
}

const std::vector<std::string> kPassage = {"Portaling:true", "Portaling:false"};

sanshi::Portal& PortalAt(PuzzleWorld& w, int x) {
    return *w.At(x, 1, 0)->getComponent<sanshi::Portal>();
}

TEST(Portal, APassageShrinksFliesAndGrowsTheCharacterOutOfTheLinkedPortal) {
    PuzzleWorld w(Level(Islands()));
    sanshi::Portal& a = PortalAt(w, 1);
    w.TapTop(*w.At(1, 0, 0));
    w.WaitWhile([&] { return w.bus.Count("Portaling:true") == 0; }, 3);
    ASSERT_EQ(w.bus.Count("Portaling:true"), 1);
    EXPECT_FALSE(w.Agent().enabled());
    EXPECT_FALSE(w.ViewButtonsEnabled());
    EXPECT_EQ(w.Plays("PlayerScale1"), 1);
    // The shrink rises while the scale falls to 0, then the sphere flies.
    bool sphereSeen = false;
    float lowestScale = 1;
    w.WaitWhile(
        [&] {
            sphereSeen = sphereSeen || a.Sphere()->activeSelf();
            lowestScale = std::min(lowestScale, w.PlayerObject().transform().localScale().x);
            return w.bus.Count("Portaling:false") == 0;
        },
        4);
    EXPECT_EQ(w.bus.Keys(), kPassage);
    EXPECT_TRUE(sphereSeen);
    EXPECT_FALSE(a.Sphere()->activeSelf());
    EXPECT_LE(lowestScale, 0.0f);  // it shrank away before the flight
    EXPECT_EQ(w.Plays("PlayerScale2"), 1);
    ExpectNear(w.PlayerObject().transform().localScale(), {1, 1, 1});
    EXPECT_LT(leveltest::Flat(w.PlayerPos(), {12, 0, 0}), 0.01f);
    EXPECT_TRUE(w.Agent().enabled());
    EXPECT_TRUE(w.ViewButtonsEnabled());
    EXPECT_EQ(w.Riding().Stander(), &w.At(4, 0, 0)->transform());
    // The arrival happened at scale 0: standing in the linked portal starts no passage back.
    w.Seconds(1);
    EXPECT_EQ(w.bus.Keys(), kPassage);
}

struct Refusal {
    const char* name;
    std::function<void(PuzzleWorld&)> set;
    std::function<void(PuzzleWorld&)> undo;
};

TEST(Portal, EachEntryConditionRefusesThePassageUntilItHoldsAndTheCharacterEntersAgain) {
    const Refusal refusals[] = {
        {"linked portal switched off", [](PuzzleWorld& w) { w.At(4, 1, 0)->setActive(false); },
         [](PuzzleWorld& w) { w.At(4, 1, 0)->setActive(true); }},
        {"character not at full size",
         [](PuzzleWorld& w) {
             w.PlayerObject().transform().setLocalScale({0.99f, 0.99f, 0.99f});
         },
         [](PuzzleWorld& w) {
             w.PlayerObject().transform().setLocalScale({1, 1, 1});
         }},
        {"camera turning", [](PuzzleWorld& w) { w.Registry().cameraMoving = true; },
         [](PuzzleWorld& w) { w.Registry().cameraMoving = false; }},
        {"character displaced", [](PuzzleWorld& w) { w.Riding().IsOverlap = true; },
         [](PuzzleWorld& w) { w.Riding().IsOverlap = false; }},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        PuzzleWorld w(Level(Islands()));
        r.set(w);
        w.WalkTo(*w.At(1, 0, 0));
        w.Seconds(1);
        EXPECT_TRUE(w.bus.Keys().empty());
        EXPECT_LT(leveltest::Flat(w.PlayerPos(), {3, 0, 0}), 0.5f);
        r.undo(w);
        w.Seconds(0.5f);
        EXPECT_TRUE(w.bus.Keys().empty());  // standing in it is not entering it
        w.WalkTo(*w.At(0, 0, 0));
        w.WalkTo(*w.At(1, 0, 0));
        w.WaitPassage();
        EXPECT_EQ(w.bus.Keys(), kPassage);
    }
}

TEST(Portal, IsRefusedWhileAPushIsRecordedAndUsableOnceThePushHasEnded) {
    // The walk to the stone's side crosses portal "a".
    PuzzleWorld w(Level(Row(0, 3) + ", " + Row(6, 6) + ", " + Piece("stone", 3, 1, 0) + ", " +
                        Piece("portal", 1, 1, 0, R"("id": "a", "link": "b")") + ", " +
                        Piece("portal", 6, 1, 0, R"("id": "b", "link": "a")")));
    w.Push(*w.At(3, 1, 0));
    EXPECT_EQ(w.bus.Count("Portaling:true"), 0);
    EXPECT_EQ(w.bus.Count("PushStone:false"), 1);
    w.WalkTo(*w.At(0, 0, 0));
    w.WaitPassage();
    EXPECT_EQ(w.bus.Count("Portaling:false"), 1);
    EXPECT_LT(leveltest::Flat(w.PlayerPos(), {18, 0, 0}), 0.01f);
}

// Portal "a" stands clear in the right view; its link "b" has a tree in line with it along x.
std::string InLineLevel() {
    return Row(0, 0, 0, 0) + ", " + Row(0, 0, 0, 1) + ", " + Row(0, 0, 0, 2) + ", " + Row(1, 1, 0, 5) + ", " +
           Row(3, 3, 0, 5) + ", " + Piece("tree", 1, 1, 5) + ", " +
           Piece("portal", 0, 1, 2, R"("id": "a", "link": "b")") + ", " +
           Piece("portal", 3, 1, 5, R"("id": "b", "link": "a")");
}

TEST(Portal, InASideViewAPortalInLineWithAnythingIsUnusableAndSoIsItsLinkUntilTheViewReturns) {
    PuzzleWorld w(Level(InLineLevel()));
    eng::GameObject& a = *w.At(0, 1, 2);
    eng::GameObject& b = *w.At(3, 1, 5);
    w.View(MsgKey::ClickRight);
    EXPECT_TRUE(a.getComponent<sanshi::Portal>()->CanUse());
    EXPECT_FALSE(b.getComponent<sanshi::Portal>()->CanUse());
    // Walking along the strip into "a" (on the plane with the character) starts nothing.
    w.WalkTo(*w.level.pieces[2]);
    w.Seconds(1);
    EXPECT_LT(leveltest::Flat(w.PlayerPos(), a.transform().position()), 0.6f);
    EXPECT_TRUE(w.bus.Keys().empty());
    w.View(MsgKey::ClickOrig);
    EXPECT_TRUE(b.getComponent<sanshi::Portal>()->CanUse());
    w.WalkTo(*w.level.pieces[0]);
    w.WalkTo(*w.level.pieces[2]);
    w.WaitPassage();
    EXPECT_EQ(w.bus.Keys(), kPassage);
    EXPECT_LT(leveltest::Flat(w.PlayerPos(), {9, 0, 15}), 0.01f);
}

// At a third of a second a frame the sphere moves 5 units: past the 0.5 ball around a link 9
// units away unless its last step is clamped.
// The walk through the open gate goes on after the win, here into a portal: the level is over,
// and a passage would end after the character has gone (its agent asked for a warp it refuses)
// and give the HUD its view buttons back behind the win dialog.
TEST(Portal, AfterTheWinTheCharacterWalkingOnIntoAPortalIsNotSentThrough) {
    eng::log::Capture logs;
    PuzzleWorld w(Level(Row(0, 3) + ", " + Row(7, 7) + ", " + Piece("coin", 1, 1, 0) + ", " + Piece("gate", 2, 1, 0) +
                        ", " + Piece("portal", 3, 1, 0, R"("id": "a", "link": "b")") + ", " +
                        Piece("portal", 7, 1, 0, R"("id": "b", "link": "a")")));
    w.Frames(2);
    w.bus.Watch(MsgKey::Win);
    w.TapTop(*w.At(3, 0, 0));
    w.Seconds(4);
    ASSERT_EQ(w.bus.Count("Win"), 1);
    EXPECT_EQ(w.bus.Count("Portaling:true"), 0);
    EXPECT_FALSE(w.ViewButtonsEnabled());
    EXPECT_EQ(logs.count(eng::log::Level::Error), 0u) << (logs.entries.empty() ? "" : logs.entries.back().text);
}

TEST(Portal, APassageSteppedWithLongFramesStillEndsAtTheLinkedPortal) {
    PuzzleWorld w(Level(Islands()));
    w.TapTop(*w.At(1, 0, 0));
    w.WaitWhile([&] { return w.bus.Count("Portaling:true") == 0; }, 3);
    ASSERT_EQ(w.bus.Count("Portaling:true"), 1);
    for (int i = 0; i < 20 && w.bus.Count("Portaling:false") == 0; ++i) w.world.step(eng::Time::kMaxDelta);
    EXPECT_EQ(w.bus.Keys(), kPassage);
    EXPECT_LT(leveltest::Flat(w.PlayerPos(), {12, 0, 0}), 0.01f);
    EXPECT_TRUE(w.ViewButtonsEnabled());
}

}  // namespace
}  // namespace puzzletest
