// The table of piece kinds: every kind found by its name, the fields its entry may carry, and the
// mesh its row names being the one its builder draws (the block shading relies on that name).
#include "content/piece_kinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/level_loader.h"
#include "engine/render/mesh.h"
#include "game/world/baked_shade.h"
#include "game/world/level_world.h"
#include "tests/engine/render/mesh_checks.h"

namespace {

using sanshi::PieceKind;
using sanshi::PieceKindRow;

// For each kind, a piece of it as the second entry of a level (the first is the block the
// character starts on), with what else the level needs for it to load (a gate for a coin, the
// other end of a portal, a garage's mechanism).
struct Sample {
    const char* kind;
    std::string pieces;
};

const std::vector<Sample>& Samples() {
    static const std::vector<Sample> s = {
        {"ground", R"({ "kind": "ground", "cell": [2, 0, 2] })"},
        {"tree", R"({ "kind": "tree", "cell": [2, 1, 2] }, { "kind": "ground", "cell": [2, 0, 2] })"},
        {"coin", R"({ "kind": "coin", "cell": [2, 1, 2] }, { "kind": "gate", "cell": [-2, 1, -2] })"},
        {"gate", R"({ "kind": "gate", "cell": [2, 1, 2] })"},
        {"stone", R"({ "kind": "stone", "cell": [2, 1, 2] }, { "kind": "ground", "cell": [2, 0, 2] })"},
        {"portal", R"({ "kind": "portal", "cell": [2, 1, 2], "id": "a", "link": "b" },
                      { "kind": "portal", "cell": [-2, 1, -2], "id": "b", "link": "a" })"},
        {"sand", R"({ "kind": "sand", "cell": [2, 0, 2] })"},
        {"garage", R"({ "kind": "garage", "cell": [2, 0, 2], "mechanism": "m" },
                      { "kind": "mechanism", "cell": [-2, 0, -2], "id": "m" })"},
        {"mechanism", R"({ "kind": "mechanism", "cell": [2, 0, 2], "id": "m" })"},
        {"mechanism", R"({ "kind": "mechanism", "cell": [2, 0, 2], "id": "m", "variant": 2, "on": false })"},
    };
    return s;
}

std::string LevelWith(const std::string& pieces) {
    return leveltest::Level(R"({ "kind": "ground", "cell": [0, 0, 0] }, )" + pieces);
}

TEST(PieceKinds, EveryKindIsFoundByItsNameAndNoTwoShareOne) {
    std::set<std::string> names;
    for (const PieceKindRow& row : sanshi::pieceKinds()) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_EQ(sanshi::pieceKindNamed(row.name), &row) << row.name;
        EXPECT_EQ(&sanshi::pieceKind(row.kind), &row) << row.name;
        EXPECT_STREQ(sanshi::kindName(row.kind), row.name);
        EXPECT_NE(row.build, nullptr) << row.name;
        EXPECT_NE(row.mesh, nullptr) << row.name;
    }
    EXPECT_EQ(sanshi::pieceKindNamed("ice"), nullptr);
    EXPECT_EQ(sanshi::pieceKindNamed("Ground"), nullptr);  // names are matched exactly
    EXPECT_EQ(sanshi::pieceKindNamed(""), nullptr);
}

TEST(PieceKinds, AFloorFillsItsCellAndEveryShadedBlockNamesItsMesh) {
    for (const PieceKindRow& row : sanshi::pieceKinds()) {
        EXPECT_TRUE(!row.walkable || row.solid) << row.name;
        // The shading finds a block's own mesh by its name: one without the other shades nothing.
        EXPECT_EQ(row.castsShade == nullptr, row.meshName == nullptr) << row.name;
    }
}

TEST(PieceKinds, EveryKindHasASampleThatLoads) {
    std::set<std::string> sampled;
    for (const Sample& s : Samples()) {
        const sanshi::LevelLoad load = sanshi::parseLevel(LevelWith(s.pieces), "sample.json");
        ASSERT_TRUE(load) << s.kind << ": " << load.error;
        EXPECT_STREQ(sanshi::kindName(load.level->pieces.at(1).kind), s.kind);
        sampled.insert(s.kind);
    }
    for (const PieceKindRow& row : sanshi::pieceKinds()) EXPECT_TRUE(sampled.count(row.name)) << row.name;
}

// Every field some kind has is refused on a kind whose row does not list it.
TEST(PieceKinds, AnEntryMayCarryOnlyTheFieldsOfItsKind) {
    std::set<std::string> every;
    for (const PieceKindRow& row : sanshi::pieceKinds()) every.insert(row.fields.begin(), row.fields.end());
    ASSERT_FALSE(every.empty());
    for (const Sample& s : Samples()) {
        const PieceKindRow& row = *sanshi::pieceKindNamed(s.kind);
        for (const std::string& field : every) {
            if (std::set<std::string>(row.fields.begin(), row.fields.end()).count(field)) continue;
            std::string pieces = s.pieces;
            pieces.insert(pieces.find('}'), R"(, ")" + field + R"(": "x" )");
            const sanshi::LevelLoad load = sanshi::parseLevel(LevelWith(pieces), "extra.json");
            ASSERT_FALSE(load) << s.kind << " with " << field;
            EXPECT_NE(load.error.find("pieces[1] (" + std::string(s.kind) + "): unknown field \"" + field + "\""),
                      std::string::npos)
                << load.error;
        }
    }
}

TEST(PieceKinds, EachKindIsDrawnWithTheMeshItsRowNames) {
    for (const Sample& s : Samples()) {
        const sanshi::LevelLoad load = sanshi::parseLevel(LevelWith(s.pieces), "sample.json");
        ASSERT_TRUE(load) << load.error;
        const sanshi::Piece& piece = load.level->pieces.at(1);
        leveltest::LevelWorld w(LevelWith(s.pieces));
        const PieceKindRow& row = sanshi::pieceKind(piece.kind);
        eng::Transform* visual = w.Piece(1).transform().find("Mesh");
        ASSERT_NE(visual, nullptr) << s.kind;
        auto* r = visual->gameObject().getComponent<eng::MeshRenderer>();
        ASSERT_TRUE(r && r->mesh) << s.kind;
        // The mesh as the builder made it, before any shade was baked in.
        const eng::Mesh plain = row.mesh(piece, 0);
        auto* shade = w.Piece(1).getComponent<sanshi::BakedShade>();
        const std::string drawn = shade ? shade->plain->name : r->mesh->name;
        EXPECT_EQ(drawn, plain.name) << s.kind;
        if (row.meshName) {
            EXPECT_EQ(drawn, row.meshName(piece)) << s.kind;
        }
        EXPECT_TRUE(plain.valid()) << s.kind;
        eng::mesh_checks::expectOutwardWinding(plain, s.kind);
    }
}

// A kind that names another piece is refused when the name finds none of the kind it must name.
TEST(PieceKinds, ALinkThatNamesNoPieceOfItsKindIsRefused) {
    int linked = 0;
    for (const Sample& s : Samples()) {
        const sanshi::PieceLink& link = sanshi::pieceKindNamed(s.kind)->link;
        if (!link.field) continue;
        ++linked;
        std::string pieces = s.pieces;
        const std::string field = "\"" + std::string(link.field) + "\": \"";
        const size_t at = pieces.find(field);
        ASSERT_NE(at, std::string::npos) << s.kind;
        pieces.insert(at + field.size(), "nobody-");
        const sanshi::LevelLoad load = sanshi::parseLevel(LevelWith(pieces), "link.json");
        ASSERT_FALSE(load) << s.kind;
        EXPECT_NE(load.error.find(std::string("names no ") + sanshi::kindName(link.to)), std::string::npos)
            << load.error;
    }
    EXPECT_GT(linked, 0);
}

TEST(PieceKinds, EveryLinkedPieceIsJoinedToTheOneItNamesAndMarkedAlike) {
    for (const Sample& s : Samples()) {
        const sanshi::PieceLink& link = sanshi::pieceKindNamed(s.kind)->link;
        if (!link.field) continue;
        leveltest::LevelWorld w(LevelWith(s.pieces));
        // Both ends carry the shared mark (on a portal's disc, on a block's own root).
        for (size_t i : {size_t{1}, size_t{2}}) {
            eng::Transform& root = w.Piece(i).transform();
            eng::Transform* disc = root.find("Mesh");
            EXPECT_TRUE(root.find("Link") || (disc && disc->find("Link"))) << s.kind << " piece " << i;
        }
    }
}

}  // namespace
