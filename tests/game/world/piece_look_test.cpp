// How the pieces are drawn, apart from where the rules put them: in the top view what stands on
// a block is drawn standing on the flattened plane; blocks carry the shade of their neighbours in
// the oblique view only; shadows lie under the character, the coins and the stones.
#include <algorithm>

#include "content/block_shading.h"
#include "engine/render/material.h"
#include "content/piece_meshes.h"
#include "engine/render/mesh.h"
#include "game/world/baked_shade.h"
#include "game/world/coin.h"
#include "game/world/level_world.h"
#include "game/world/top_view_lift.h"

namespace {

using leveltest::Level;
using leveltest::LevelWorld;
using leveltest::Vec3;
using sanshi::MessageManager;
using sanshi::MsgKey;
using sanshi::TopViewLift;

// A row of tiles: the character on 0, a coin on 1, the gate on 2, two linked portals on 3 and 4,
// a tree on 5, a stone on the tile beside 1; and a tile off the row for the character to watch
// the side views from without meeting anything.
const std::string kRow = R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [1, 0, 0] },
    { "kind": "ground", "cell": [2, 0, 0] }, { "kind": "ground", "cell": [3, 0, 0] },
    { "kind": "ground", "cell": [4, 0, 0] }, { "kind": "ground", "cell": [5, 0, 0] },
    { "kind": "ground", "cell": [1, 0, 2] },
    { "kind": "coin", "cell": [1, 1, 0] }, { "kind": "gate", "cell": [2, 1, 0] },
    { "kind": "portal", "cell": [3, 1, 0], "id": "a", "link": "b" },
    { "kind": "portal", "cell": [4, 1, 0], "id": "b", "link": "a" },
    { "kind": "tree", "cell": [5, 1, 0] }, { "kind": "stone", "cell": [1, 1, 2] },
    { "kind": "ground", "cell": [0, 0, 4] })";
const char* kAside = "[0, 1, 4]";
constexpr size_t kCoin = 7, kGate = 8, kPortalA = 9, kPortalB = 10, kTree = 11, kStone = 12;
const size_t kLifted[] = {kCoin, kGate, kPortalA, kPortalB, kTree, kStone};

eng::Transform& Child(eng::GameObject& o, const char* name) {
    eng::Transform* t = o.transform().find(name);
    EXPECT_NE(t, nullptr) << o.name() << " has no " << name;
    return t ? *t : o.transform();
}

// The drawing's height over the piece's own place.
float DrawnAbove(LevelWorld& w, size_t piece) {
    return Child(w.Piece(piece), "Mesh").position().y - w.Pos(piece).y;
}

struct Rest {
    std::vector<float> drawn;  // DrawnAbove of each lifted piece
    std::vector<Vec3> places;
};
Rest Record(LevelWorld& w) {
    Rest r;
    for (size_t i : kLifted) {
        r.drawn.push_back(DrawnAbove(w, i));
        r.places.push_back(w.Pos(i));
    }
    return r;
}

TEST(TopViewDrawing, WhatStandsOnABlockIsDrawnOneCellUpWhileItsPlaceStaysWhereTheRulesPutIt) {
    LevelWorld w(Level(kRow));
    w.Frames(2);
    const Rest rest = Record(w);
    w.View(MsgKey::ClickUp);
    for (size_t k = 0; k < std::size(kLifted); ++k) {
        const size_t i = kLifted[k];
        SCOPED_TRACE(w.Piece(i).name());
        EXPECT_TRUE(w.Piece(i).getComponent<TopViewLift>()->Lifted());
        // The rules flatten the piece onto the blocks' centre plane; the drawing stands a cell up.
        EXPECT_NEAR(w.Pos(i).y, w.Pos(0).y, 1e-4f);
        EXPECT_NEAR(w.Pos(i).x, rest.places[k].x, 1e-4f);
        EXPECT_NEAR(w.Pos(i).z, rest.places[k].z, 1e-4f);
        EXPECT_NEAR(DrawnAbove(w, i), rest.drawn[k] + sanshi::kCellSize, 1e-4f);
        // Colliders and triggers stay on the piece itself, never on what is drawn.
        EXPECT_EQ(Child(w.Piece(i), "Mesh").gameObject().getComponent<eng::Collider>(), nullptr);
    }
    // The drawing of a coin stands above the top face of the block it is flattened into.
    EXPECT_GT(Child(w.Piece(kCoin), "Mesh").position().y - 0.7f, w.Pos(1).y + 1.5f);
    w.View(MsgKey::ClickOrig);
    for (size_t k = 0; k < std::size(kLifted); ++k) {
        const size_t i = kLifted[k];
        SCOPED_TRACE(w.Piece(i).name());
        EXPECT_FALSE(w.Piece(i).getComponent<TopViewLift>()->Lifted());
        EXPECT_EQ(DrawnAbove(w, i), rest.drawn[k]);
        EXPECT_EQ(w.Pos(i), rest.places[k]);
    }
}

TEST(TopViewDrawing, TheSideViewsDrawEverythingWhereItStands) {
    LevelWorld w(Level(kRow, kAside));
    w.Frames(2);
    const Rest rest = Record(w);
    for (std::string_view view : {MsgKey::ClickRight, MsgKey::ClickForward}) {
        w.View(view);
        for (size_t k = 0; k < std::size(kLifted); ++k) {
            EXPECT_FALSE(w.Piece(kLifted[k]).getComponent<TopViewLift>()->Lifted()) << view;
            EXPECT_EQ(DrawnAbove(w, kLifted[k]), rest.drawn[k]) << view << " " << w.Piece(kLifted[k]).name();
        }
        w.View(MsgKey::ClickOrig);
    }
}

TEST(TopViewDrawing, TheCoinLiesFaceUpWhileLiftedAndTheStoneComesDownWithTheRidingObjects) {
    LevelWorld w(Level(kRow));
    w.Frames(2);
    eng::Transform& disc = Child(w.Piece(kCoin), "Mesh");
    auto discAxis = [&] { return disc.rotation() * Vec3::forward(); };  // the coin is a disc facing z
    EXPECT_NEAR(std::abs(discAxis().y), 0, 1e-4f);
    w.View(MsgKey::ClickUp);
    EXPECT_NEAR(std::abs(discAxis().y), 1, 1e-4f);
    // The way back puts the blocks home at once and the riding objects a tenth of a second later.
    MessageManager::Run(MsgKey::ClickOrig);
    EXPECT_FALSE(w.Piece(kCoin).getComponent<TopViewLift>()->Lifted());
    EXPECT_EQ(disc.localRotation(), eng::Quat());
    EXPECT_TRUE(w.Piece(kStone).getComponent<TopViewLift>()->Lifted());
    w.Seconds(0.2f);
    EXPECT_FALSE(w.Piece(kStone).getComponent<TopViewLift>()->Lifted());
    w.Seconds(1);
    EXPECT_NEAR(DrawnAbove(w, kStone), 0, 1e-4f);
}

TEST(TopViewDrawing, ACoinTakenInTheTopViewIsTakenWhereTheRulesPutItsTrigger) {
    LevelWorld w(Level(kRow));
    w.Frames(2);
    eng::Ref<eng::GameObject> coin(&w.Piece(kCoin));
    w.View(MsgKey::ClickUp);
    w.WalkTo(w.Piece(1));
    EXPECT_FALSE(coin);
    EXPECT_EQ(w.Registry().CoinCount(), 0);
}

// ---- shade ----

// A step: tile 0 with a tile one step up beside it (toward +x), and a tile far off on its own.
const std::string kStep = R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [1, 1, 0] },
    { "kind": "ground", "cell": [0, 0, 5] }, { "kind": "ground", "cell": [5, 0, 0] }, { "kind": "ground", "cell": [6, 1, 0] })";

eng::MeshRenderer& Drawn(LevelWorld& w, size_t piece) {
    return *Child(w.Piece(piece), "Mesh").gameObject().getComponent<eng::MeshRenderer>();
}

// Whether some vertex has a colour none of the plain mesh's vertices has: the baked shade.
bool HasShade(const eng::Mesh& m, const eng::Mesh& plain) {
    for (eng::Color c : m.colors)
        if (std::none_of(plain.colors.begin(), plain.colors.end(), [&](eng::Color p) { return p == c; })) return true;
    return false;
}

TEST(BlockShading, ABlockBesideAStepIsShadedInTheObliqueViewAndPlainInEveryAxisView) {
    LevelWorld w(Level(kStep));
    w.Frames(2);
    const eng::Mesh plain = sanshi::meshes::groundBlock();
    const eng::MeshPtr shaded = Drawn(w, 0).mesh;
    ASSERT_TRUE(shaded);
    EXPECT_TRUE(HasShade(*shaded, plain));
    // Blocks with the same neighbours share one mesh; a block alone keeps the plain one.
    EXPECT_EQ(Drawn(w, 3).mesh, shaded);
    EXPECT_FALSE(HasShade(*Drawn(w, 2).mesh, plain));
    EXPECT_EQ(w.Piece(2).getComponent<sanshi::BakedShade>(), nullptr);
    const eng::MeshPtr own = w.Piece(0).getComponent<sanshi::BakedShade>()->plain;
    EXPECT_EQ(own, Drawn(w, 2).mesh);
    for (std::string_view view : {MsgKey::ClickUp, MsgKey::ClickRight, MsgKey::ClickForward}) {
        w.View(view);
        EXPECT_EQ(Drawn(w, 0).mesh, own) << view;
        w.View(MsgKey::ClickOrig);
        EXPECT_EQ(Drawn(w, 0).mesh, shaded) << view;
    }
}

// ---- shadows ----

eng::Transform* ShadowOf(eng::GameObject& o) {
    return o.transform().find("Shadow");
}

TEST(Shadows, TheCharacterCarriesItsShadowAtItsFeetWhereverItWalks) {
    LevelWorld w(Level(kRow));
    w.Frames(2);
    eng::Transform* shadow = ShadowOf(w.PlayerObject());
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(shadow->gameObject().getComponent<eng::MeshRenderer>()->visible());
    w.WalkTo(w.Piece(2));
    const Vec3 feet = w.PlayerPos();
    EXPECT_NEAR(leveltest::Flat(shadow->position(), feet), 0, 1e-4f);
    EXPECT_GT(shadow->position().y, feet.y);
    EXPECT_LT(shadow->position().y, feet.y + 0.1f);
}

TEST(Shadows, CoinsAndStonesCastOneOnTheBlockUnderThemAndACoinsGoesWithIt) {
    LevelWorld w(Level(kRow));
    w.Frames(2);
    for (size_t i : {kCoin, kStone}) {
        eng::Transform* shadow = ShadowOf(w.Piece(i));
        ASSERT_NE(shadow, nullptr) << w.Piece(i).name();
        EXPECT_NEAR(shadow->position().y, w.Pos(i).y - sanshi::kCellSize / 2, 0.1f) << w.Piece(i).name();
        EXPECT_GT(shadow->position().y, w.Pos(i).y - sanshi::kCellSize / 2) << w.Piece(i).name();
    }
    for (size_t i : {kGate, kPortalA, kTree}) EXPECT_EQ(ShadowOf(w.Piece(i)), nullptr) << w.Piece(i).name();
    eng::Ref<eng::GameObject> coinShadow(&ShadowOf(w.Piece(kCoin))->gameObject());
    w.WalkTo(w.Piece(1));
    w.Frames(1);
    EXPECT_FALSE(coinShadow);
}

TEST(Shadows, ACoinWithNoBlockUnderItCastsNone) {
    LevelWorld w(Level(R"({ "kind": "ground", "cell": [0, 0, 0] }, { "kind": "coin", "cell": [2, 2, 0] },
                          { "kind": "coin", "cell": [0, 1, 1] }, { "kind": "ground", "cell": [0, 0, 1] },
                          { "kind": "gate", "cell": [-1, 1, 0] }, { "kind": "ground", "cell": [-1, 0, 0] })"));
    w.Frames(2);
    EXPECT_EQ(ShadowOf(w.Piece(1)), nullptr);
    EXPECT_NE(ShadowOf(w.Piece(2)), nullptr);
}

}  // namespace
