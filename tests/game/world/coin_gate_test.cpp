// Coins counted, turned to the camera and collected; the gate opened by the last coin and won through once.
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "game/world/coin.h"
#include "game/world/gate.h"
#include "game/world/level_world.h"

namespace {

using leveltest::Level;
using leveltest::LevelWorld;
using leveltest::Vec3;
using sanshi::MessageManager;
using sanshi::MsgKey;

// A row of four tiles with the character at the start, coins on 1 and 2, the gate on 3.
const std::string kRow = R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [1, 0, 0] },
                            { "kind": "ground", "cell": [2, 0, 0] }, { "kind": "ground", "cell": [3, 0, 0] },
                            { "kind": "coin", "cell": [1, 1, 0] }, { "kind": "coin", "cell": [2, 1, 0] },
                            { "kind": "gate", "cell": [3, 1, 0] })";

sanshi::Gate& GateOf(LevelWorld& w) {
    return *w.Piece(6).getComponent<sanshi::Gate>();
}

// The first coin of the row.
constexpr size_t kCoin = 4;

// The coin's face: the disc's axis in the world (the disc faces its own z).
Vec3 CoinFace(LevelWorld& w) {
    eng::Transform* disc = w.Piece(kCoin).transform().find("Mesh");
    EXPECT_NE(disc, nullptr);
    return (disc ? disc->rotation() : w.Piece(kCoin).transform().rotation()) * Vec3::forward();
}

TEST(Coins, ACoinSwaysAboutItsUpAxisShowingItsFaceToTheCameraWhereverItLooksFromAndNeverItsEdge) {
    LevelWorld w(Level(kRow));
    w.Frames(1);
    // The oblique view as the level starts, then the camera turned to other ways round the level,
    // the side views' among them, looking down or level.
    const eng::Quat oblique = w.Camera().transform().rotation();
    for (eng::Quat turn : {oblique, eng::Quat::euler(0, 90, 0), eng::Quat::euler(0, 0, 0), eng::Quat::euler(30, 160, 0),
                           eng::Quat::euler(60, -70, 0)}) {
        const Vec3 look = turn * Vec3::forward();
        SCOPED_TRACE(std::to_string(look.x) + " " + std::to_string(look.y) + " " + std::to_string(look.z));
        const Vec3 flat = Vec3{look.x, 0, look.z}.normalized();
        float least = 1, most = -1;  // the turn's sine range, to see it sway
        for (int frame = 0; frame < 200; ++frame) {  // more than one sway to and fro
            w.Camera().transform().setRotation(turn);
            w.Frames(1);
            const Vec3 face = CoinFace(w);
            EXPECT_NEAR(face.y, 0, 1e-4f);
            // Edge-on would be a dot near 0; the sway stays within its bound of facing the camera.
            ASSERT_GE(std::abs(eng::dot(face, flat)), std::cos((sanshi::Coin::kSwayDegrees + 1) * 3.14159265f / 180))
                << "frame " << frame;
            const float side = eng::cross(flat, face).y * (eng::dot(face, flat) < 0 ? -1.0f : 1.0f);
            least = std::min(least, side);
            most = std::max(most, side);
            // It only ever turns about its up axis.
            EXPECT_NEAR((w.Piece(kCoin).transform().rotation() * Vec3::up() - Vec3::up()).magnitude(), 0, 1e-4f);
        }
        EXPECT_GT(most - least, std::sin(sanshi::Coin::kSwayDegrees * 3.14159265f / 180));  // it does sway
    }
}

TEST(Coins, SeenFromAboveTheCoinLiesFaceUpAndKeepsSwaying) {
    LevelWorld w(Level(kRow));
    w.Frames(2);
    w.View(MsgKey::ClickUp);
    const eng::Quat before = w.Piece(kCoin).transform().rotation();
    for (int frame = 0; frame < 30; ++frame) {
        w.Frames(1);
        EXPECT_NEAR(std::abs(CoinFace(w).y), 1, 1e-4f);
    }
    EXPECT_GT(eng::angle(before, w.Piece(kCoin).transform().rotation()), 1);
}

TEST(Coins, WalkingThroughTheCoinsCollectsThemAndTheLastOneOpensTheGateFirst) {
    LevelWorld w(Level(kRow));
    w.Frames(2);
    w.bus.Watch(MsgKey::OpenGate);
    // What the game looks like at the moment the gate opens.
    int scoreSoundsAtOpening = -1;
    bool coinAliveAtOpening = false;
    eng::Ref<eng::GameObject> lastCoin(&w.Piece(5));
    MessageManager::BindAction(MsgKey::OpenGate, eng::Action<>([&] {
                                   scoreSoundsAtOpening = w.Plays("GetScore");
                                   coinAliveAtOpening = lastCoin && !lastCoin->destroyPending();
                               }));
    w.WalkTo(w.Piece(2));
    EXPECT_EQ(w.Registry().CoinCount(), 0);
    EXPECT_EQ(w.bus.Count("OpenGate"), 1);
    EXPECT_EQ(scoreSoundsAtOpening, 1);  // the first coin's sound only
    EXPECT_TRUE(coinAliveAtOpening);
    EXPECT_EQ(w.Plays("GetScore"), 2);
    EXPECT_FALSE(lastCoin);
    EXPECT_TRUE(GateOf(w).IsOpen());
    EXPECT_TRUE(GateOf(w).effect->activeSelf());
}

TEST(Coins, TwoCoinsTakenInOneFrameBothCount) {
    LevelWorld w(Level(R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [1, 0, 0] },
                          { "kind": "coin", "cell": [1, 1, 0] }, { "kind": "gate", "cell": [-2, 1, 0] },
                          { "kind": "coin", "cell": [1, 1, 1] }, { "kind": "ground", "cell": [1, 0, 1] })"));
    w.Frames(2);
    w.bus.Watch(MsgKey::OpenGate);
    w.Piece(4).transform().setPosition(w.Pos(2));  // both coins in one place
    w.WalkTo(w.Piece(1));
    EXPECT_EQ(w.Registry().CoinCount(), 0);
    EXPECT_EQ(w.bus.Count("OpenGate"), 1);
    EXPECT_EQ(w.Plays("GetScore"), 2);
}

TEST(Gate, AClosedGateLetsTheCharacterThroughWithoutWinning) {
    LevelWorld w(Level(kRow));
    w.Frames(2);
    w.bus.Watch(MsgKey::Win);
    EXPECT_FALSE(GateOf(w).effect->activeSelf());
    w.Piece(4).setActive(false);  // the coins are out of the way but not collected
    w.Piece(5).setActive(false);
    w.WalkTo(w.Piece(3));
    EXPECT_EQ(w.bus.Count("Win"), 0);
    EXPECT_FALSE(GateOf(w).IsOpen());
}

TEST(Gate, ACharacterStandingInTheGateWhenItOpensWinsOnlyAfterLeavingAndComingBack) {
    LevelWorld w(Level(kRow));
    w.Frames(2);
    w.bus.Watch(MsgKey::Win);
    w.Piece(4).setActive(false);
    w.Piece(5).setActive(false);
    w.WalkTo(w.Piece(3));
    MessageManager::Run(MsgKey::OpenGate);
    w.Seconds(0.5f);
    EXPECT_EQ(w.bus.Count("Win"), 0);
    w.WalkTo(w.Piece(1));
    w.WalkTo(w.Piece(3));
    EXPECT_EQ(w.bus.Count("Win"), 1);
    EXPECT_FALSE(GateOf(w).IsOpen());  // spent: a second entry does not win again
    EXPECT_TRUE(GateOf(w).effect->activeSelf());
}

TEST(Gate, OpeningPlaysTheGatesOwnSound) {
    LevelWorld w(Level(kRow));
    w.Frames(2);
    MessageManager::Run(MsgKey::OpenGate);
    w.Frames(1);
    ASSERT_FALSE(w.world.system<eng::AudioSystem>().plays().empty());
    // The gate's own sound object, beside it (see below for why not on it).
    EXPECT_EQ(w.world.system<eng::AudioSystem>().plays().back().source, w.Piece(6).name() + " sound");
}

}  // namespace

namespace {

// The coins of the row, and the gate on a tile behind the row's start with a tile over it: seen
// from above the gate lies hidden under that tile and is switched off.
const std::string kCoveredGate = R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [1, 0, 0] },
                                    { "kind": "ground", "cell": [2, 0, 0] }, { "kind": "coin", "cell": [1, 1, 0] },
                                    { "kind": "coin", "cell": [2, 1, 0] }, { "kind": "ground", "cell": [0, 0, 1] },
                                    { "kind": "gate", "cell": [0, 1, 1] }, { "kind": "ground", "cell": [0, 2, 1] })";

struct OpenCase {
    const char* name;
    bool topView;  // else the oblique view, where the gate is drawn
};

TEST(Gate, AGateThatOpensPlaysItsSoundWhetherOrNotItIsDrawn) {
    const OpenCase cases[] = {{"drawn, in the oblique view", false}, {"hidden under a tile, in the top view", true}};
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.name);
        eng::log::Capture logs;
        LevelWorld w(Level(kCoveredGate));
        w.Frames(2);
        if (c.topView) w.View(MsgKey::ClickUp);
        sanshi::Gate& gate = *w.Piece(6).getComponent<sanshi::Gate>();
        ASSERT_EQ(gate.gameObject().activeInHierarchy(), !c.topView);
        w.world.system<eng::AudioSystem>().clearPlays();
        w.WalkTo(w.Piece(2));  // over both coins
        ASSERT_TRUE(gate.IsOpen());
        int gateSounds = 0;
        for (const eng::PlayRecord& r : w.world.system<eng::AudioSystem>().plays())
            gateSounds += r.clip == "ChangeClipBack" && r.source.starts_with(gate.gameObject().name());
        EXPECT_EQ(gateSounds, 1);
        EXPECT_FALSE(logs.contains("cannot play"));
    }
}

}  // namespace
