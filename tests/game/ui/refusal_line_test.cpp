// Every refused tap says why in one short line over the view buttons, for a moment, one line at
// a time; a stone lights up under the pointer only when a tap on it would start a push. Read
// from what a frame draws: the HUD's texts and the scene's highlighted meshes.
#include "game/ui/refusal_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/render/draw_list.h"
#include "engine/render/mesh.h"
#include "engine/ui/ui.h"
#include "game/ui/tap_feedback.h"
#include "tests/content/screen_check.h"
#include "tests/game/puzzle/puzzle_world.h"

namespace puzzletest {
namespace {

using sanshi::RefusalText;
using sanshi::TapRefusal;

// The refused tap's lines drawn this frame (there should be one at most).
std::vector<std::string> LinesDrawn(eng::World& world) {
    // Layout is brought up to date before the list is built, so a caller may change the screen
    // size or the text and read the result from here.
    eng::Canvas::layoutAll(world);
    std::vector<std::string> out;
    // An item counts only if it has text, sits on the object named RefusalLine and is more than
    // 0.01 opaque, so a line faded down to that counts as gone. The name must match the HUD's
    // object: with another name this list stays empty and each "no line" check passes without
    // testing anything.
    for (const eng::UiDrawItem& item : eng::buildUiDrawList(world))
        if (item.text && item.text->gameObject().name() == "RefusalLine" && item.color.a > 0.01f &&
            !item.text->text.empty())
            out.push_back(item.text->text);
    return out;
}
// Gives only the first line, or an empty string when none is drawn. A second line would go
// unnoticed here, so checks for one line at a time compare LinesDrawn instead.
std::string LineDrawn(eng::World& world) {
    const std::vector<std::string> lines = LinesDrawn(world);
    return lines.empty() ? "" : lines.front();
}

// Whether the frame draws the stone's mesh with the highlight (one stone per level here).
bool StoneLit(PuzzleWorld& w, eng::GameObject& stone) {
    // The drawn mesh belongs to the stone's first child, not the stone itself; both that child and
    // its renderer must exist.
    const auto* r = stone.transform().child(0)->gameObject().getComponent<eng::MeshRenderer>();
    const eng::SceneDrawList list = eng::buildSceneDrawList(w.world, w.Camera());
    // A draw is matched by mesh and shader alone, so a second stone sharing the mesh could not be
    // told apart from this one.
    for (const eng::SceneDraw& d : list.draws)
        if (d.mesh == r->mesh && d.shader == eng::ShaderKind::Highlight) return true;
    return false;
}

// Slots in the piece list may be null. Returns null for a level without a stone, which the refusal
// cases with only tiles rely on.
eng::GameObject* FirstStone(PuzzleWorld& w) {
    for (eng::GameObject* o : w.level.pieces)
        if (o && o->compareTag("Stone")) return o;
    return nullptr;
}

sanshi::TapFeedback& Feedback(PuzzleWorld& w) {
    return *w.world.findObjectOfType<sanshi::TapFeedback>();
}

// One refused tap. The test looks up the target first, then runs the set-up, then taps the target
// where it stands by then.
struct RefusalCase {
    const char* name;
    std::string level;
    std::function<void(PuzzleWorld&)> before;              // views turned, states set
    std::function<eng::GameObject*(PuzzleWorld&)> target;  // what is tapped
    TapRefusal why;
    bool moves;  // the character still walks (a rule of play: the tap's walk stays); no stone moves
};

void NoSetUp(PuzzleWorld&) {}
// The cell is captured by value and looked up later, because the table is built before any world
// exists.
auto Block(int x, int y, int z) {
    return [=](PuzzleWorld& w) { return w.At(x, y, z); };
}
eng::GameObject* Stone(PuzzleWorld& w) {
    return FirstStone(w);
}

std::vector<RefusalCase> Cases() {
    std::string island;
    // Four rows two tiles wide, x = 0 and 1. Each row ends in a comma, so a piece can be appended
    // directly; the stone's tile at x = 3 then leaves x = 2 as the gap.
    for (int z = 0; z <= 3; ++z) island += Row(0, 1, 0, z) + ", ";
    return {
        {"no path: a tile across a gap", Level(Row(0, 2) + ", " + Row(4, 4)), NoSetUp, Block(4, 0, 0),
         TapRefusal::NoPath, true},
        {"hidden behind a block in the right view", Level(Row(0, 3) + ", " + Piece("ground", 3, 1, 0)),
         [](PuzzleWorld& w) { w.View(MsgKey::ClickRight); }, Block(1, 0, 0), TapRefusal::Hidden, false},
        {"hidden under a block in the top view", Level(Row(0, 3) + ", " + Piece("ground", 0, 2, 0)),
         [](PuzzleWorld& w) { w.View(MsgKey::ClickUp); }, Block(3, 0, 0), TapRefusal::Hidden, false},
        {"displaced in front of the plane in the right view", Level(Row(0, 3) + ", " + Piece("ground", -1, 1, 0)),
         [](PuzzleWorld& w) { w.View(MsgKey::ClickRight); }, Block(2, 0, 0), TapRefusal::Displaced, false},
        {"a stone above the character's floor",
         Level(Row(0, 1) + ", " + Piece("ground", 1, 1, 0) + ", " + Piece("stone", 1, 2, 0)), NoSetUp, Stone,
         TapRefusal::StoneFromHere, false},
        {"a stone against a tree", Level(Row(0, 2) + ", " + Piece("stone", 1, 1, 0) + ", " + Piece("tree", 2, 1, 0)),
         NoSetUp, Stone, TapRefusal::StoneFromHere, false},
        {"a stone whose side lies across a gap",
         Level(island + Piece("ground", 3, 0, 0) + ", " + Piece("stone", 3, 1, 0)), NoSetUp, Stone,
         TapRefusal::StoneFromHere, true},
        {"a stone seen from above", leveltest::ShippedLevelText(5), [](PuzzleWorld& w) { w.View(MsgKey::ClickUp); },
         Stone, TapRefusal::StoneInView, true},
        {"a tap while the view turns", Level(Row(0, 2)),
         [](PuzzleWorld& w) {
             // The turn is requested directly and run for five frames only, so the tap lands while
             // it is still in progress; View would return with the turn complete.
             MessageManager::Run(MsgKey::ClickRight);
             w.Frames(5);
         },
         Block(1, 0, 0), TapRefusal::Turning, false},
        {"a tap while path finding is off for a passage", Level(Row(0, 2)),
         [](PuzzleWorld& w) { w.Player().SetNavEnable(false); }, Block(1, 0, 0), TapRefusal::Busy, false},
    };
}

TEST(RefusalLine, EachRefusedTapSaysWhyOverTheViewButtonsAndTheCharacterAnswersAsBefore) {
    for (const RefusalCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps a turned view, a walk or a line from reaching the next
        // one.
        PuzzleWorld w(c.level);
        w.Frames(2);
        eng::GameObject* target = c.target(w);  // found by its cell before a view moves it
        ASSERT_NE(target, nullptr);
        c.before(w);
        eng::GameObject* stone = FirstStone(w);
        // Taken after the set-up, since a view change moves the pieces; the comparison at the end
        // then sees only what the tap caused.
        const Vec3 stoneAt = stone ? stone->transform().position() : Vec3{};
        EXPECT_EQ(LineDrawn(w.world), "") << "no line before a tap";
        w.Input().tap(w.ScreenOf(target->transform().position()));
        w.Frames(3);
        EXPECT_EQ(Feedback(w).LastWhy(), c.why);
        EXPECT_TRUE(Feedback(w).LastRefused());
        EXPECT_EQ(LineDrawn(w.world), std::string(RefusalText(c.why)));
        EXPECT_EQ(w.Player().IsWalking() || w.Player().IsPushing(), c.moves);
        // Two seconds give a wrongly started push time to move the stone before its position is
        // compared.
        w.Seconds(2);
        if (stone) ExpectNear(stone->transform().position(), stoneAt);
    }
}

TEST(RefusalLine, EveryReasonHasItsOwnShortLine) {
    // The reasons are listed by hand, here and in the screen shape test below; a new one must be
    // added to both to be checked.
    const TapRefusal all[] = {TapRefusal::NoPath,        TapRefusal::Hidden,      TapRefusal::Displaced,
                              TapRefusal::StoneFromHere, TapRefusal::StoneInView, TapRefusal::Turning,
                              TapRefusal::Busy};
    std::set<std::string_view> seen;
    for (TapRefusal why : all) {
        const std::string_view line = RefusalText(why);
        EXPECT_FALSE(line.empty()) << static_cast<int>(why);
        // The limit counts decoded characters, not bytes: 16 characters of three bytes each pass,
        // though they take 48 bytes.
        EXPECT_LE(eng::decodeUtf8(line).size(), 16u) << line;
        EXPECT_TRUE(seen.insert(line).second) << line << " said for two reasons";
    }
    EXPECT_TRUE(RefusalText(TapRefusal::None).empty());
}

TEST(RefusalLine, ATapThatDoesWhatItShowsSaysNothing) {
    PuzzleWorld w(Level(Row(0, 2) + ", " + Row(0, 2, 0, 1) + ", " + Piece("stone", 1, 1, 1), Cell(0, 1, 0)));
    w.Frames(2);
    w.TapTop(*w.At(2, 0, 0));
    EXPECT_FALSE(Feedback(w).LastRefused());
    EXPECT_EQ(LineDrawn(w.world), "");
    // The walk from the first tap gets time to end, so the push starts with the character at rest.
    w.Seconds(3);
    w.Push(*FirstStone(w));
    EXPECT_EQ(w.bus.Keys(), (std::vector<std::string>{"PushStone:true", "PushStone:false"}));
    EXPECT_FALSE(Feedback(w).LastRefused());
    EXPECT_EQ(LineDrawn(w.world), "");
}

// The line stays for about a second and a half, and a newer refusal replaces it at once, with
// its time started afresh.
TEST(RefusalLine, ALineStaysForAMomentAndANewerOneReplacesIt) {
    // One level gives two different refusals: the tile at x = 4 lies across a gap, and the stone
    // stands on a raised block.
    PuzzleWorld w(
        Level(Row(0, 1) + ", " + Row(4, 4) + ", " + Piece("ground", 1, 1, 0) + ", " + Piece("stone", 1, 2, 0)));
    w.Frames(2);
    const std::string noPath(RefusalText(TapRefusal::NoPath)), stone(RefusalText(TapRefusal::StoneFromHere));
    w.TapTop(*w.At(4, 0, 0));
    EXPECT_EQ(LinesDrawn(w.world), std::vector<std::string>{noPath});
    w.Seconds(1.0f);
    EXPECT_EQ(LineDrawn(w.world), noPath);
    w.Input().tap(w.ScreenOf(FirstStone(w)->transform().position()));
    w.Frames(3);
    EXPECT_EQ(LinesDrawn(w.world), std::vector<std::string>{stone}) << "one line, the newer";
    // By now about 2.4 seconds have passed since the first refusal, so a line still running on the
    // first one's clock would already be gone.
    w.Seconds(1.4f);
    EXPECT_EQ(LineDrawn(w.world), stone) << "its own time, not the first line's";
    // Waits out the rest of the line's time plus a tenth of a second: with kSeconds at 1.5, that
    // is 0.2 more.
    w.Seconds(sanshi::RefusalLine::kSeconds - 1.4f + 0.1f);
    EXPECT_EQ(LineDrawn(w.world), "") << "gone after its moment";
}

struct LightCase {
    const char* name;
    std::string level;
    std::function<void(PuzzleWorld&)> before;
    bool lit;
};

TEST(StoneLight, AStoneLightsUnderThePointerOnlyWhenATapOnItWouldStartAPush) {
    const LightCase cases[] = {
        {"pushable from the character's side", Level(Row(0, 2) + ", " + Piece("stone", 1, 1, 0)), NoSetUp, true},
        {"pushable in the right view",
         Level(Row(0, 2) + ", " + Row(0, 2, 0, 1) + ", " + Row(0, 2, 0, 2) + ", " + Piece("stone", 1, 1, 1),
               Cell(1, 1, 0)),
         [](PuzzleWorld& w) { w.View(MsgKey::ClickRight); }, true},
        {"above the character's floor",
         Level(Row(0, 1) + ", " + Piece("ground", 1, 1, 0) + ", " + Piece("stone", 1, 2, 0)), NoSetUp, false},
        {"against a tree", Level(Row(0, 2) + ", " + Piece("stone", 1, 1, 0) + ", " + Piece("tree", 2, 1, 0)), NoSetUp,
         false},
        {"seen from above", leveltest::ShippedLevelText(5), [](PuzzleWorld& w) { w.View(MsgKey::ClickUp); }, false},
        {"while the character is displaced", Level(Row(0, 2) + ", " + Piece("stone", 1, 1, 0)),
         [](PuzzleWorld& w) { w.Riding().IsOverlap = true; }, false},
    };
    for (const LightCase& c : cases) {
        SCOPED_TRACE(c.name);
        PuzzleWorld w(c.level);
        w.Frames(2);
        c.before(w);
        eng::GameObject& stone = *FirstStone(w);
        EXPECT_FALSE(StoneLit(w, stone)) << "unlit before the pointer comes";
        // Only the pointer moves and no tap is sent, so the light must come from hovering. The
        // point is taken after the set-up, through the camera as it then stands.
        w.Input().movePointer(w.ScreenOf(stone.transform().position() + Vec3{0, 1.4f, 0}));
        w.Frames(2);
        // The drawn frame and the stone's own state are checked separately, so a flag that never
        // reaches the draw list fails here.
        EXPECT_EQ(StoneLit(w, stone), c.lit);
        EXPECT_EQ(w.StoneOf(stone).Lit(), c.lit);
    }
}

// Every line fits on one line over the view buttons at every screen shape, clear of the buttons,
// the other texts and the level.
TEST(RefusalLine, EveryLineFitsOneLineAtEveryScreenShape) {
    PuzzleWorld w(leveltest::ShippedLevelText(1));
    w.Frames(2);
    auto* line = w.world.findObjectOfType<sanshi::RefusalLine>(true);
    ASSERT_NE(line, nullptr);
    for (const screencheck::Shape& s : screencheck::kShapes) {
        for (TapRefusal why : {TapRefusal::NoPath, TapRefusal::Hidden, TapRefusal::Displaced, TapRefusal::StoneFromHere,
                               TapRefusal::StoneInView, TapRefusal::Turning, TapRefusal::Busy}) {
            SCOPED_TRACE(s.Name() + " " + std::string(RefusalText(why)));
            w.world.app().setScreenSize(s.w, s.h);
            // The line is set directly, so no level has to provoke each reason; the frame after it
            // applies both the text and the new screen size.
            line->Say(RefusalText(why));
            w.Frames(1);
            ASSERT_EQ(LineDrawn(w.world), std::string(RefusalText(why)));
            EXPECT_EQ(line->text->layoutLines().size(), 1u);
            const eng::Vec2 screen{static_cast<float>(s.w), static_cast<float>(s.h)};
            screencheck::Findings f;
            const screencheck::UiParts ui = screencheck::CollectUi(w.world, nullptr);
            screencheck::CheckUi(ui, screen, s.Name(), f);
            screencheck::CheckLevel(w.world, ui, screen, s.Name(), f);
            // Each finding is reported as its own failure and the loop goes on, so one run shows
            // the faults of all shapes and reasons.
            for (const std::string& fault : f.faults) ADD_FAILURE() << fault;
        }
    }
}

}  // namespace
}  // namespace puzzletest
