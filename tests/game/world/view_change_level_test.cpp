// A whole level that can be won only through a view change, played headless through the HUD's
// buttons and taps on the blocks: two islands that touch only in the right view's picture.
#include "engine/ui/ui.h"
#include "game/world/level_world.h"

namespace {

using leveltest::Flat;
using leveltest::Level;
using leveltest::LevelWorld;
using leveltest::Vec3;
using sanshi::CameraController;
using sanshi::CameraLook;
using sanshi::MsgKey;

// Island A at x = 0 (z = 0, 3) with a coin; island B at x = 9 (z = 6, 9, 12) with the gate at
// z = 9 and the last coin at z = 12. No tile of A touches one of B, in the oblique, top or
// forward view; in the right view A's z = 3 and B's z = 6 tiles are side by side.
const std::string kIslands = R"(
    { "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [0, 0, 1] },
    { "kind": "ground", "cell": [3, 0, 2] }, { "kind": "ground", "cell": [3, 0, 3] }, { "kind": "ground", "cell": [3, 0, 4] },
    { "kind": "coin", "cell": [0, 1, 1] }, { "kind": "gate", "cell": [3, 1, 3] }, { "kind": "coin", "cell": [3, 1, 4] })";

void PressHudButton(LevelWorld& w, const char* name) {
    eng::GameObject* button = w.world.find(name);
    ASSERT_NE(button, nullptr) << name;
    w.Input().tap(eng::rectTransformOf(*button).screenRect().center());
    w.Frames(3);
}

bool ShowsText(LevelWorld& w, const std::string& text) {
    for (eng::Text* t : w.world.findObjectsOfType<eng::Text>())
        if (t->text == text) return true;
    return false;
}

TEST(ViewChangeLevel, WalkTurnToTheRightViewCrossInThePictureReturnCollectAndWin) {
    LevelWorld w(Level(kIslands), {.hud = true});
    sanshi::GameManager::CurLevel = 1;
    w.Frames(2);
    w.bus.Watch(MsgKey::Win);
    ASSERT_EQ(w.Registry().CoinCount(), 2);

    // Walk to the far tile of island A, taking the first coin.
    w.WalkTo(w.Piece(1));
    EXPECT_LT(Flat(w.PlayerPos(), {0, 1.5f, 3}), 0.5f);
    EXPECT_EQ(w.Registry().CoinCount(), 1);

    // Island B is out of reach in the oblique view: a tap there leaves the character at A's edge.
    w.WalkTo(w.Piece(2), 3);
    EXPECT_LE(w.PlayerPos().x, 1.5f + 1e-3f);
    w.WalkTo(w.Piece(1));

    PressHudButton(w, "Right");
    w.Seconds(1.2f);
    ASSERT_EQ(CameraController::cameralook, CameraLook::Right);
    EXPECT_EQ(w.PlayerPos().x, 50);
    EXPECT_FALSE(w.Riding().IsOverlap);

    // In the picture the first tile of B lies beside A's tile. The tap lands on the face this view
    // shows: its top face is seen edge-on, and a tap on that edge may pick the cell above it.
    w.Input().tap(w.ScreenOf(w.Pos(2)));
    w.Frames(3);
    for (int i = 0; i < 480 && w.Player().IsWalking(); ++i) w.Frames(1);
    EXPECT_LT(Flat(w.PlayerPos(), {50, 1.5f, 6}), 0.5f);

    PressHudButton(w, "Orig");
    w.Seconds(1.2f);
    ASSERT_EQ(CameraController::cameralook, CameraLook::Orig);
    // No block at the character's old depth under that spot: it lands on the tile it stood on.
    EXPECT_EQ(w.PlayerPos(), (Vec3{9, 1.5f, 6}));

    // Through the closed gate to the last coin, then back into the open gate.
    w.WalkTo(w.Piece(4));
    EXPECT_EQ(w.Registry().CoinCount(), 0);
    EXPECT_EQ(w.bus.Count("Win"), 0);
    w.WalkTo(w.Piece(3));
    EXPECT_EQ(w.bus.Count("Win"), 1);
    EXPECT_EQ(sanshi::GameManager::LevelMax, 2);
    w.Seconds(2);
    EXPECT_TRUE(ShowsText(w, "胜利"));
    EXPECT_FALSE(w.PlayerObject().activeSelf());
}

}  // namespace
