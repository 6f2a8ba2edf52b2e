// What the pieces show beyond their colour, read from the frame's draw list: a portal lit while
// it can start a passage and dimmed, its glow off, while it cannot; a mechanism drawn apart from
// the plane in the axis views; the pieces that belong together (two linked portals, a garage and
// its mechanism) sharing one mark that no other link of the level shares.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/null_renderer.h"
#include "game/world/garage.h"
#include "game/world/level_world.h"
#include "game/world/mechanism.h"
#include "game/world/mechanism_look.h"
#include "game/world/portal.h"
#include "game/world/portal_look.h"

namespace {

using leveltest::Level;
using leveltest::LevelWorld;
using leveltest::Vec3;
using sanshi::MsgKey;

// Two rows of tiles with a pair of linked portals on each, and two garages each with its own
// mechanism (one that appears, one that goes) on a third row; a tree at the start of the first
// row. The character stands off the rows.
const std::string kTwoOfEach = R"(
    { "kind": "ground", "cell": [0, 0, 0] }, { "kind": "ground", "cell": [1, 0, 0] },
    { "kind": "ground", "cell": [2, 0, 0] }, { "kind": "ground", "cell": [4, 0, 0] },
    { "kind": "ground", "cell": [0, 0, 2] }, { "kind": "ground", "cell": [2, 0, 2] },
    { "kind": "ground", "cell": [4, 0, 2] }, { "kind": "ground", "cell": [0, 0, 6] },
    { "kind": "portal", "cell": [2, 1, 0], "id": "a", "link": "b" },
    { "kind": "portal", "cell": [4, 1, 0], "id": "b", "link": "a" },
    { "kind": "portal", "cell": [2, 1, 2], "id": "c", "link": "d" },
    { "kind": "portal", "cell": [4, 1, 2], "id": "d", "link": "c" },
    { "kind": "garage", "cell": [0, 0, 4], "mechanism": "m" },
    { "kind": "mechanism", "cell": [2, 0, 4], "id": "m" },
    { "kind": "garage", "cell": [4, 0, 4], "mechanism": "w" },
    { "kind": "mechanism", "cell": [6, 0, 4], "id": "w", "variant": 2 },
    { "kind": "tree", "cell": [0, 1, 0] })";
constexpr size_t kPortalA = 8, kPortalB = 9, kPortalC = 10, kPortalD = 11;
constexpr size_t kGarage1 = 12, kMech1 = 13, kGarage2 = 14, kMech2 = 15;
const char* kStart = "[0, 1, 6]";

eng::MeshRenderer* Drawing(eng::GameObject& piece, const char* child) {
    eng::Transform* t = piece.transform().find(child);
    if (!t) t = piece.transform().find("Mesh") ? piece.transform().find("Mesh")->find(child) : nullptr;
    return t ? t->gameObject().getComponent<eng::MeshRenderer>() : nullptr;
}

// The instance a renderer drew in the last frame: found by its mesh and its place.
std::optional<eng::InstanceValues> Drawn(const eng::NullRenderer& r, const eng::MeshRenderer* renderer) {
    if (!renderer || !r.frame().scene) return std::nullopt;
    const eng::SceneDrawList& scene = *r.frame().scene;
    const Vec3 at = renderer->transform().position();
    for (const eng::SceneDraw& d : scene.draws) {
        if (d.mesh != renderer->mesh || d.pass == eng::DrawPass::Silhouette) continue;
        for (size_t i = d.first; i < d.first + d.count; ++i) {
            const float* m = scene.instances[i].model;
            if (std::fabs(m[12] - at.x) + std::fabs(m[13] - at.y) + std::fabs(m[14] - at.z) < 1e-3f)
                return scene.instances[i];
        }
    }
    return std::nullopt;
}

struct Cues : ::testing::Test {
    LevelWorld w{Level(kTwoOfEach, kStart)};
    eng::NullRenderer renderer;

    void SetUp() override { w.Frames(2); }
    void Draw() { renderer.render(w.world, 540, 960); }
    std::optional<eng::InstanceValues> DrawnPiece(size_t piece, const char* child = "Mesh") {
        return Drawn(renderer, Drawing(w.Piece(piece), child));
    }
    static float Lightness(const eng::InstanceValues& v) { return v.color[0] + v.color[1] + v.color[2]; }
    static bool Glows(const eng::InstanceValues& v) { return v.params[2] > 0; }
};

TEST_F(Cues, APortalIsLitWhileItCanBeUsedAndDimmedWithoutGlowWhileItsLinkIsOff) {
    Draw();
    auto lit = DrawnPiece(kPortalA);
    ASSERT_TRUE(lit);
    EXPECT_TRUE(Glows(*lit));
    EXPECT_TRUE(w.Piece(kPortalA).getComponent<sanshi::PortalLook>()->ShowsUsable());

    w.Piece(kPortalB).setActive(false);
    w.Frames(1);
    Draw();
    auto dim = DrawnPiece(kPortalA);
    ASSERT_TRUE(dim);
    EXPECT_FALSE(Glows(*dim)) << "its glow off";
    EXPECT_NE(dim->color[2], lit->color[2]) << "its colour dimmed";
    EXPECT_FALSE(w.Piece(kPortalA).getComponent<sanshi::PortalLook>()->ShowsUsable());
    // The other pair is untouched.
    auto other = DrawnPiece(kPortalC);
    ASSERT_TRUE(other);
    EXPECT_TRUE(Glows(*other));

    w.Piece(kPortalB).setActive(true);
    w.Frames(1);
    Draw();
    auto again = DrawnPiece(kPortalA);
    ASSERT_TRUE(again);
    EXPECT_TRUE(Glows(*again)) << "lit again once its link is back";
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(again->color[k], lit->color[k]);
}

// In the right view the portals of the first row lie in line with its tree: they cannot start a
// passage there and are dimmed; those of the second row have nothing in line and stay lit. Back
// in the oblique view all are lit.
TEST_F(Cues, PortalsInLineInASideViewAreDimmedUntilTheViewReturns) {
    struct Expect {
        size_t portal;
        bool usable;
    };
    w.View(MsgKey::ClickRight);
    Draw();
    for (Expect e :
         {Expect{kPortalA, false}, Expect{kPortalB, false}, Expect{kPortalC, true}, Expect{kPortalD, true}}) {
        SCOPED_TRACE(w.Piece(e.portal).name());
        EXPECT_EQ(w.Piece(e.portal).getComponent<sanshi::Portal>()->UsableNow(), e.usable);
        auto drawn = DrawnPiece(e.portal);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(Glows(*drawn), e.usable);
    }
    w.View(MsgKey::ClickOrig);
    Draw();
    for (size_t p : {kPortalA, kPortalB, kPortalC, kPortalD}) {
        auto drawn = DrawnPiece(p);
        ASSERT_TRUE(drawn);
        EXPECT_TRUE(Glows(*drawn)) << w.Piece(p).name();
    }
}

struct ViewCase {
    const char* name;
    std::string_view key;
    bool apart;
};

// A standing mechanism is drawn darker and framed in every axis view, plain in the oblique one;
// an away one keeps no frame, and its dashed outline darkens in the axis views too.
TEST_F(Cues, AMechanismIsDrawnApartFromThePlaneInEveryAxisViewInBothItsStates) {
    Draw();
    auto plain = DrawnPiece(kMech2);
    ASSERT_TRUE(plain);
    auto plainDashes = DrawnPiece(kMech1, "Outline");
    ASSERT_TRUE(plainDashes) << "the mechanism that appears starts away, drawn as dashes";
    const ViewCase views[] = {{"right", MsgKey::ClickRight, true},
                              {"top", MsgKey::ClickUp, true},
                              {"forward", MsgKey::ClickForward, true},
                              {"oblique", MsgKey::ClickOrig, false}};
    for (const ViewCase& v : views) {
        SCOPED_TRACE(v.name);
        w.View(v.key);
        Draw();
        auto standing = DrawnPiece(kMech2);
        ASSERT_TRUE(standing);
        if (v.apart)
            EXPECT_LT(Lightness(*standing), 0.7f * Lightness(*plain)) << "darker";
        else
            EXPECT_FLOAT_EQ(Lightness(*standing), Lightness(*plain));
        EXPECT_EQ(DrawnPiece(kMech2, "Frame").has_value(), v.apart) << "framed by dark edges";
        EXPECT_FALSE(DrawnPiece(kMech1, "Frame").has_value()) << "an away block has no frame";
        auto dashes = DrawnPiece(kMech1, "Outline");
        ASSERT_TRUE(dashes);
        if (v.apart)
            EXPECT_LT(Lightness(*dashes), 0.5f * Lightness(*plainDashes));
        else
            EXPECT_FLOAT_EQ(Lightness(*dashes), Lightness(*plainDashes));
        if (v.key != MsgKey::ClickOrig) w.View(MsgKey::ClickOrig);
    }
}

TEST_F(Cues, AMechanismThatAppearsInAnAxisViewGetsItsFrameThere) {
    w.View(MsgKey::ClickUp);
    w.Piece(kGarage1).getComponent<sanshi::Garage>()->mechanism->TriggerOn();
    w.Seconds(1);
    Draw();
    EXPECT_TRUE(DrawnPiece(kMech1, "Frame").has_value());
    auto block = DrawnPiece(kMech1);
    ASSERT_TRUE(block);
    EXPECT_TRUE(w.Piece(kMech1).getComponent<sanshi::MechanismLook>()->ShowsApart());
}

struct LinkCase {
    const char* name;
    size_t a, b;   // belong together
    size_t other;  // of another link
};

// Every piece of a link carries the same mark (pips of one count and one colour); a piece of
// another link carries a mark with another count and another colour.
TEST_F(Cues, PiecesThatBelongTogetherShareAMarkNoOtherLinkShares) {
    Draw();
    const LinkCase links[] = {
        {"portals a and b", kPortalA, kPortalB, kPortalC},
        {"portals c and d", kPortalC, kPortalD, kPortalA},
        {"the first garage and its mechanism", kGarage1, kMech1, kGarage2},
        {"the second garage and its mechanism", kGarage2, kMech2, kGarage1},
    };
    for (const LinkCase& c : links) {
        SCOPED_TRACE(c.name);
        eng::MeshRenderer* a = Drawing(w.Piece(c.a), "Link");
        eng::MeshRenderer* b = Drawing(w.Piece(c.b), "Link");
        eng::MeshRenderer* other = Drawing(w.Piece(c.other), "Link");
        ASSERT_TRUE(a && b && other);
        EXPECT_TRUE(Drawn(renderer, a).has_value()) << "the mark is drawn";
        EXPECT_TRUE(Drawn(renderer, b).has_value());
        EXPECT_EQ(a->mesh->vertexCount(), b->mesh->vertexCount());
        EXPECT_EQ(a->mesh->colors, b->mesh->colors) << "one count, one colour";
        EXPECT_NE(a->mesh->vertexCount(), other->mesh->vertexCount()) << "another count for another link";
        EXPECT_NE(a->mesh->colors.back(), other->mesh->colors.back()) << "and another colour";
    }
}

}  // namespace
