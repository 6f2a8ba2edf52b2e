// Coins counted, spun and collected; the gate opened by the last coin and won through once.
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

TEST(Coins, ACoinSpinsOnceASecondAboutItsUpAxis) {
    LevelWorld w(Level(kRow));
    w.Frames(1);
    const eng::Quat start = w.Piece(4).transform().rotation();
    w.Seconds(0.25f);
    EXPECT_NEAR(eng::angle(start, w.Piece(4).transform().rotation()), 90, 1.5f);
    EXPECT_NEAR((w.Piece(4).transform().rotation() * Vec3::up() - Vec3::up()).magnitude(), 0, 1e-4f);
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
    EXPECT_EQ(w.world.system<eng::AudioSystem>().plays().back().source, w.Piece(6).name());
}

}  // namespace
