// A headless level with the HUD (which binds "PushStone" and "Portaling" and hosts the delayed
// actions), a log of the push and passage runs, and the taps and waits the puzzle tests share.
#pragma once

#include <gtest/gtest.h>

#include "content/puzzle_pieces.h"
#include "engine/ui/ui.h"
#include "game/player/push_stone.h"
#include "game/ui/ui_manager.h"
#include "game/world/level_manager.h"
#include "game/world/portal.h"
#include "tests/game/world/level_world.h"

namespace puzzletest {

using eng::Vec3;
using leveltest::kDt;
using leveltest::Level;
using sanshi::MessageManager;
using sanshi::MsgKey;

// A row of ground tiles at height `y` from x0 to x1 (inclusive) along z = `z`.
inline std::string Row(int x0, int x1, int y = 0, int z = 0) {
    std::string s;
    for (int x = x0; x <= x1; ++x)
        s += (s.empty() ? "" : ", ") + std::string(R"({ "kind": "ground", "cell": [)") + std::to_string(x) + ", " +
             std::to_string(y) + ", " + std::to_string(z) + "] }";
    return s;
}

inline std::string Cell(int x, int y, int z) {
    return "[" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) + "]";
}

// One piece of a level text.
inline std::string Piece(const std::string& kind, int x, int y, int z, const std::string& more = "") {
    return R"({ "kind": ")" + kind + R"(", "cell": )" + Cell(x, y, z) + (more.empty() ? "" : ", " + more) + " }";
}

class PuzzleWorld : public leveltest::LevelWorld {
public:
    explicit PuzzleWorld(const std::string& text) : LevelWorld(text, {.hud = true, .pieceSounds = {"Push", "Sand"}}) {
        bus.WatchBool(MsgKey::PushStone);
        bus.WatchBool(MsgKey::Portaling);
    }

    // The first object of a kind placed in `cell`, in file order.
    eng::GameObject* At(int x, int y, int z) {
        for (eng::GameObject* o : level.pieces)
            if (o && o->transform().position() == sanshi::cellCenter({x, y, z})) return o;
        return nullptr;
    }
    sanshi::PushStone& StoneOf(eng::GameObject& o) { return *o.getComponent<sanshi::PushStone>(); }

    // A tap on the stone's face toward the camera, then frames until the push is over.
    void Push(const eng::GameObject& stone, float maxSeconds = 8) {
        Input().tap(ScreenOf(stone.transform().position()));
        Frames(3);
        WaitWhile([this] { return Player().IsPushing(); }, maxSeconds);
    }
    template <class F>
    void WaitWhile(F busy, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds / kDt) && busy(); ++i) Frames(1);
    }
    // Until the passage has run "Portaling" with false (or the time is up).
    void WaitPassage(float maxSeconds = 6) {
        WaitWhile([this] { return bus.Count("Portaling:true") > bus.Count("Portaling:false"); }, maxSeconds);
    }

    sanshi::UImanager& Hud() { return *world.findObjectOfType<sanshi::UImanager>(); }
    bool ViewButtonsEnabled() {
        sanshi::UImanager& hud = Hud();
        return hud.button_right->enabled() && hud.button_top->enabled() && hud.button_forward->enabled() &&
               hud.button_ori->enabled();
    }
};

inline void ExpectNear(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

}  // namespace puzzletest
