// Every kind of piece in one table: its name in level files, whether it fills its cell and
// whether it is a floor, the fields its entry may carry and how they are read, the builder that
// puts it into the scene, its mesh, and how the level's light treats it. The loader, the level
// data, the scene builder and the block shading all read this table; a new kind is one row in
// piece_kinds.cpp and its own builder and components.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "content/level_data.h"
#include "engine/render/mesh.h"
#include "engine/scene/world.h"

namespace sanshi {

// What a kind's reader asks of the piece's entry in a level file. The loader answers; a value
// that is missing or wrong refuses the file in one line naming the entry, and the reader does
// not go on.
class PieceFields {
public:
    virtual ~PieceFields() = default;
    // A non-empty text that must be there.
    virtual std::string text(const char* field) const = 0;
    // A whole number lo..hi, if the entry has the field; `refusal` says what it must be.
    virtual std::optional<int> whole(const char* field, int lo, int hi, const char* refusal) const = 0;
    // true or false, if the entry has the field.
    virtual std::optional<bool> flag(const char* field) const = 0;
};

using PieceFieldReader = void (*)(const PieceFields& fields, Piece& piece);
using PieceBuilderFn = eng::GameObject* (*)(eng::World&, const Piece&, eng::Transform& parent);

// The soft shadow disc laid under a piece.
struct PieceShadow {
    float radius = 0;            // world units; 0 for none
    bool onlyOverBlock = false;  // only where a block lies under the piece's cell
};

// Another piece this kind names by its id (a portal's pair, a garage's mechanism): the loader
// refuses a level where the name finds no piece of the right kind, and the scene builder joins
// the two built pieces and marks them alike.
struct PieceLink {
    const char* field = nullptr;       // the entry's field holding the id; null: no link
    std::string Piece::*id = nullptr;  // where the reader put it
    PieceKind to = PieceKind::Ground;  // the kind it must name
    void (*join)(eng::GameObject& from, eng::GameObject& to) = nullptr;
    bool marksOnDisc = false;  // the shared mark on a portal's disc, else on a block
};

struct PieceKindRow {
    PieceKind kind;
    const char* name;  // in level files, messages and the names of scene objects
    bool solid;        // fills its cell (others stand in the cell above a block)
    bool walkable;     // its top is a floor the character can stand on
    // The fields an entry may carry besides "kind" and "cell", and their reader (null for none).
    std::span<const char* const> fields;
    PieceFieldReader readFields;
    PieceBuilderFn build;
    // The mesh the piece is drawn with; for a block, with a shade ring next to `shadeSides`
    // (eng::meshes::BoxRing::side bits).
    eng::Mesh (*mesh)(const Piece& piece, unsigned shadeSides);
    // Blocks only (null otherwise): whether it shades its neighbours as the level starts, and
    // the name its own mesh carries (a builder that draws it otherwise keeps its look unshaded).
    bool (*castsShade)(const Piece& piece);
    const char* (*meshName)(const Piece& piece);
    PieceShadow shadow;
    PieceLink link;
};

// Every row, in the order of PieceKind.
std::span<const PieceKindRow> pieceKinds();
const PieceKindRow& pieceKind(PieceKind kind);
// The row named `name` in level files; null for a name no kind has.
const PieceKindRow* pieceKindNamed(std::string_view name);

}  // namespace sanshi
