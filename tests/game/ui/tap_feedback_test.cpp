// A tap on the level puts a ring on the tapped block, by mouse and by touch; a refused tap (no
// path leads there, the view turns, the character cannot walk) puts a dark cross there instead,
// which shakes, and plays a soft, low click. Only what is shown changes: the character answers
// the tap as before.
#include "game/ui/tap_feedback.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "content/screens/ui_parts.h"
#include "engine/render/material.h"
#include "tests/game/puzzle/puzzle_world.h"

namespace puzzletest {
namespace {

using leveltest::Flat;
using sanshi::TapFeedback;

// Tiles 0..2 along x, a gap, an island tile at x = 4, a tree on the tile at x = 2 z = 2 of a
// second row, and a stone on the middle tile of that row. The character starts on the left end.
std::string Board() {
    return Row(0, 2) + ", " + Row(4, 4) + ", " + Row(0, 2, 0, 2) + ", " + Row(0, 2, 0, 1) + ", " +
           Piece("tree", 2, 1, 2) + ", " + Piece("stone", 1, 1, 2);
}

struct Feedback : ::testing::Test {
    PuzzleWorld w{Level(Board(), Cell(0, 1, 0))};

    void SetUp() override { w.Frames(2); }
    TapFeedback& Tap() { return *w.world.findObjectOfType<TapFeedback>(); }
    eng::MeshRenderer& Ring() { return *Tap().ring.get(); }
    eng::MeshRenderer& Cross() { return *Tap().cross.get(); }
    bool RingShown() { return Ring().gameObject().activeInHierarchy(); }
    bool CrossShown() { return Cross().gameObject().activeInHierarchy(); }
    // The plays of the soft click of a refused tap.
    std::vector<eng::PlayRecord> Refusals() {
        std::vector<eng::PlayRecord> out;
        for (const eng::PlayRecord& r : w.world.system<eng::AudioSystem>().plays())
            if (r.source == "TapFeedback") out.push_back(r);
        return out;
    }
    // The mark's offset from where it started, along the camera's right, over `frames` frames.
    std::pair<float, float> SideSwing(int frames) { return SideSwing(frames, Ring()); }
    std::pair<float, float> SideSwing(int frames, eng::MeshRenderer& mark) {
        const eng::Vec3 right = w.Camera().transform().right();
        const eng::Vec3 start = mark.transform().position();
        float lo = 0, hi = 0;
        for (int i = 0; i < frames; ++i) {
            w.Frames(1);
            const float along = eng::dot(mark.transform().position() - start, right);
            lo = std::min(lo, along);
            hi = std::max(hi, along);
        }
        return {lo, hi};
    }
};

TEST_F(Feedback, ARingAtRestIsHiddenAndATapOnAReachableTileRingsItsTopWithoutShakeOrSound) {
    EXPECT_FALSE(RingShown());
    EXPECT_EQ(Tap().TapsShown(), 0);
    eng::GameObject& target = *w.At(2, 0, 0);
    w.Input().tap(w.ScreenOf(target.transform().position() + Vec3{0, 1.5f, 0}));
    w.Frames(2);
    EXPECT_EQ(Tap().TapsShown(), 1);
    EXPECT_EQ(Tap().LastTapped(), &target);
    EXPECT_FALSE(Tap().LastRefused());
    ASSERT_TRUE(RingShown());
    const Vec3 top = target.transform().position() + Vec3{0, 1.5f, 0};
    EXPECT_NEAR(Flat(Ring().transform().position(), top), 0, 1e-3f) << "on the tapped tile";
    EXPECT_GT(Ring().transform().position().y, top.y) << "just above its top face";
    EXPECT_LT(Ring().transform().position().y, top.y + 0.2f);
    EXPECT_EQ(Ring().material().color(), TapFeedback::kReachColor);
    EXPECT_FALSE(CrossShown());
    const auto [lo, hi] = SideSwing(10);
    EXPECT_NEAR(lo, 0, 1e-4f);
    EXPECT_NEAR(hi, 0, 1e-4f);
    EXPECT_TRUE(Refusals().empty());
    EXPECT_TRUE(w.Player().IsWalking()) << "the character answers the tap as before";
    EXPECT_EQ(w.Plays("Button1"), 1) << "with the tap's own click";
}

TEST_F(Feedback, TheRingSpreadsAndFadesThenSwitchesOff) {
    const eng::MaterialPtr asset = Ring().sharedMaterial();
    w.TapTop(*w.At(1, 0, 0));
    ASSERT_TRUE(RingShown());
    const float scale0 = Ring().transform().localScale().x;
    const float alpha0 = Ring().material().getFloat(eng::material::kAlpha, 1);
    w.Seconds(TapFeedback::kRingSeconds / 2);
    EXPECT_GT(Ring().transform().localScale().x, scale0);
    EXPECT_LT(Ring().material().getFloat(eng::material::kAlpha, 1), alpha0);
    w.Seconds(TapFeedback::kRingSeconds / 2 + 0.1f);
    EXPECT_FALSE(RingShown());
    EXPECT_FALSE(Tap().Showing());
    EXPECT_EQ(asset->getFloat(eng::material::kAlpha, 1), 1) << "the ring's asset is untouched";
}

struct RefusedCase {
    const char* name;
    int x, z;  // the tapped tile
};

TEST_F(Feedback, ATapNoPathLeadsToShowsADarkCrossThatShakesSidewaysWithASoftLowClick) {
    const RefusedCase cases[] = {
        {"an island tile across a gap", 4, 0},
        {"the tile a tree stands on", 2, 2},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = Refusals().size();
        w.Input().tap(w.ScreenOf(w.At(c.x, 0, c.z)->transform().position() + Vec3{0, 1.5f, 0}));
        w.Frames(2);
        EXPECT_EQ(Tap().LastTapped(), w.At(c.x, 0, c.z));
        EXPECT_TRUE(Tap().LastRefused());
        ASSERT_EQ(Refusals().size(), before + 1);
        const eng::PlayRecord click = Refusals().back();
        EXPECT_EQ(click.clip, "Button2");
        EXPECT_LT(click.volume, 0.5f) << "soft";
        EXPECT_LT(click.pitch, 1.0f) << "low";
        ASSERT_TRUE(CrossShown()) << "a shape of its own";
        EXPECT_FALSE(RingShown()) << "not the answered tap's ring";
        EXPECT_EQ(Cross().material().color(), TapFeedback::kRefuseColor);
        const Vec3 top = w.At(c.x, 0, c.z)->transform().position() + Vec3{0, 1.5f, 0};
        EXPECT_NEAR(Flat(Cross().transform().position(), top), 0, TapFeedback::kShakeAmplitude + 1e-3f);
        const auto [lo, hi] = SideSwing(static_cast<int>(TapFeedback::kShakeSeconds / kDt), Cross());
        EXPECT_LT(lo, -TapFeedback::kShakeAmplitude / 3) << "to one side";
        EXPECT_GT(hi, TapFeedback::kShakeAmplitude / 3) << "and to the other";
        EXPECT_LE(std::max(-lo, hi), TapFeedback::kShakeAmplitude + 1e-3f) << "a small shake";
        w.Seconds(TapFeedback::kRingSeconds);
        EXPECT_FALSE(CrossShown());
        w.Seconds(3);  // the character ends whatever walk it made of the tap
    }
    EXPECT_EQ(w.Plays("Button1"), 2) << "each refused tap still clicks as a tap";
}

// A refused tap right after an answered one takes the ring away at once (and the other way
// round): the two marks never show together. The cross is a mesh of its own, dark where the ring
// is light, so it stands on any ground and apart from the ring without its colour.
TEST_F(Feedback, TheRefusedCrossAndTheAnsweredRingNeverShowTogether) {
    EXPECT_NE(Cross().mesh, Ring().mesh);
    const auto lightness = [](eng::Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; };
    EXPECT_LT(lightness(TapFeedback::kRefuseColor), 0.15f);
    EXPECT_GT(lightness(TapFeedback::kReachColor), 0.85f);
    w.TapTop(*w.At(1, 0, 0));
    ASSERT_TRUE(RingShown());
    w.TapTop(*w.At(4, 0, 0));
    EXPECT_TRUE(CrossShown());
    EXPECT_FALSE(RingShown());
    w.Seconds(3);
    w.TapTop(*w.At(4, 0, 0));
    ASSERT_TRUE(CrossShown());
    w.TapTop(*w.At(1, 0, 0));
    EXPECT_TRUE(RingShown());
    EXPECT_FALSE(CrossShown());
}

TEST_F(Feedback, AStoneTapThatPushesIsRingedWithoutRefusalByTouchToo) {
    eng::GameObject& stone = *w.At(1, 1, 2);
    w.Input().tap(w.ScreenOf(stone.transform().position()), /*touch=*/true);
    w.Frames(2);
    EXPECT_EQ(Tap().LastTapped(), &stone);
    EXPECT_FALSE(Tap().LastRefused());
    EXPECT_TRUE(RingShown());
    EXPECT_TRUE(Refusals().empty());
}

TEST_F(Feedback, ACharacterThatCannotWalkIsRefusedEverywhere) {
    w.Player().SetNavEnable(false);
    w.TapTop(*w.At(1, 0, 0));
    EXPECT_TRUE(Tap().LastRefused());
    EXPECT_EQ(Refusals().size(), 1u);
    EXPECT_FALSE(w.Player().IsWalking());
}

TEST_F(Feedback, TapsOnTheInterfaceOrOverEmptySkyShowNothing) {
    // An interface element over the whole level takes the tap.
    eng::Image* cover =
        sanshi::screens::Panel(*w.world.findWithTag("MainUI"), "Cover", {0.5f, 0.5f}, {0, 0}, {0, 0}, {1, 1, 1, 0.2f});
    cover->rectTransform().setAnchors({0, 0}, {1, 1});
    w.Frames(1);
    w.TapTop(*w.At(1, 0, 0));
    cover->gameObject().setActive(false);
    w.Input().tap({3, 3});
    w.Frames(2);
    EXPECT_EQ(Tap().TapsShown(), 0);
    EXPECT_FALSE(RingShown());
}

// The character ignores a tap while the view turns; the ring says it was refused.
TEST_F(Feedback, ATapDuringATurnIsRefused) {
    MessageManager::Run(MsgKey::ClickRight);
    w.Frames(5);
    ASSERT_TRUE(w.Registry().cameraMoving);
    w.TapTop(*w.At(1, 0, 0));
    EXPECT_EQ(Tap().TapsShown(), 1);
    EXPECT_TRUE(Tap().LastRefused());
    EXPECT_EQ(Tap().LastWhy(), sanshi::TapRefusal::Turning);
    EXPECT_EQ(Refusals().size(), 1u);
    EXPECT_FALSE(w.Player().IsWalking());
}

TEST_F(Feedback, InASideViewTheRingLiesOnTheFaceTowardTheViewer) {
    const Vec3 middle = w.At(1, 0, 1)->transform().position();
    w.View(MsgKey::ClickRight);
    // Whichever block the flattened picture shows in the middle row's cell (seen along x, the
    // picture cell of a point does not depend on its x).
    w.Input().tap(w.ScreenOf(middle));
    w.Frames(2);
    ASSERT_NE(Tap().LastTapped(), nullptr);
    const Vec3 centre = Tap().LastTapped()->transform().position();
    const Vec3 at = Ring().transform().position();
    EXPECT_GT(at.x, centre.x + 1.5f) << "in front of the face the right view shows";
    EXPECT_NEAR(at.y, centre.y, 1e-3f);
    EXPECT_NEAR(at.z, centre.z, 1e-3f);
    const Vec3 normal = Ring().transform().rotation() * Vec3::up();
    EXPECT_NEAR(normal.x, 1, 1e-3f) << "its flat side turned to the viewer";
}

}  // namespace
}  // namespace puzzletest
