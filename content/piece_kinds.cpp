/*
 * Holds the constant table that answers what a piece kind is, and the small functions its rows
 * point to. A kind's name from a level file leads to its row through pieceKindNamed; code that
 * already has a PieceKind goes straight to the row through pieceKind, which isSolid, isWalkable
 * and kindName also use. The field readers fill a Piece, and the shade and mesh functions of the
 * mechanism row later read the variant and on values left there. Nothing here changes after
 * compilation, so lookups need no set-up call.
 */
#include "content/piece_kinds.h"

#include <array>

#include "content/basic_pieces.h"
#include "content/piece_meshes.h"
#include "content/puzzle_pieces.h"

namespace sanshi {

namespace {

// The rows keep spans onto these arrays, not copies, so they need static lifetime. A name listed
// here must match what the kind's reader asks for.
constexpr const char* kPortalFields[] = {"id", "link"};
constexpr const char* kGarageFields[] = {"mechanism"};
constexpr const char* kMechanismFields[] = {"id", "variant", "on"};

// Reads link as plain text only; that it names a portal is a matter for the row's link entry,
// which points at the same member.
void readPortal(const PieceFields& f, Piece& p) {
    p.id = f.text("id");
    p.link = f.text("link");
}

void readGarage(const PieceFields& f, Piece& p) {
    p.mechanism = f.text("mechanism");
}

void readMechanism(const PieceFields& f, Piece& p) {
    p.id = f.text("id");
    // Must come before on is settled, since the default of on is worked out from variant. Without
    // the field, variant keeps the value the Piece arrived with.
    if (std::optional<int> v =
            f.whole("variant", 1, 2, "\"variant\" must be 1 (appears when triggered) or 2 (goes when triggered)"))
        p.variant = *v;
    // A bridge (variant 1) starts absent and a wall (variant 2) starts present, unless the file
    // says otherwise.
    p.on = p.variant == 2;
    // Tests whether the field is there, not its value: variant 2 with "on" false first gets true
    // from the default, then false here.
    if (std::optional<bool> on = f.flag("on")) p.on = *on;
}

// Blocks that shade unconditionally still need a function, because a null castsShade marks a kind
// that is no block.
bool always(const Piece&) {
    return true;
}
// A mechanism shades its neighbours only where it stands as the level starts.
bool whenOn(const Piece& p) {
    return p.on;
}
// Shared by the mechanism's mesh and meshName, so the shape and the name reported for it can't
// disagree.
bool crossed(const Piece& p) {
    return p.variant == 2;
}

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr. Each meshName must return the very name its mesh function sets, such as "Sand" from
// sandTile. Solid doesn't imply block: tree and stone are solid but have no castsShade.
constexpr std::array kRows = {
    PieceKindRow{
        .kind = PieceKind::Ground,
        .name = "ground",
        .solid = true,
        .walkable = true,
        .fields = {},
        .readFields = nullptr,
        .build = buildGround,
        .mesh = [](const Piece&, unsigned sides) { return meshes::groundBlock(kCellSize, sides); },
        .castsShade = always,
        .meshName = [](const Piece&) { return "Ground"; },
        .shadow = {},
        .link = {},
    },
    PieceKindRow{
        .kind = PieceKind::Tree,
        .name = "tree",
        .solid = true,
        .walkable = false,
        .fields = {},
        .readFields = nullptr,
        .build = buildTree,
        .mesh = [](const Piece&, unsigned) { return meshes::tree(); },
        .castsShade = nullptr,
        .meshName = nullptr,
        .shadow = {},
        .link = {},
    },
    PieceKindRow{
        .kind = PieceKind::Coin,
        .name = "coin",
        .solid = false,
        .walkable = false,
        .fields = {},
        .readFields = nullptr,
        .build = buildCoin,
        .mesh = [](const Piece&, unsigned) { return meshes::coin(); },
        .castsShade = nullptr,
        .meshName = nullptr,
        .shadow = {.radius = 0.6f, .onlyOverBlock = true},
        .link = {},
    },
    PieceKindRow{
        .kind = PieceKind::Gate,
        .name = "gate",
        .solid = false,
        .walkable = false,
        .fields = {},
        .readFields = nullptr,
        .build = buildGate,
        .mesh = [](const Piece&, unsigned) { return meshes::gateArch(); },
        .castsShade = nullptr,
        .meshName = nullptr,
        .shadow = {},
        .link = {},
    },
    PieceKindRow{
        .kind = PieceKind::Stone,
        .name = "stone",
        .solid = true,
        .walkable = false,
        .fields = {},
        .readFields = nullptr,
        .build = buildStone,
        .mesh = [](const Piece&, unsigned) { return meshes::stone(); },
        .castsShade = nullptr,
        .meshName = nullptr,
        .shadow = {.radius = 1.15f},
        .link = {},
    },
    PieceKindRow{
        .kind = PieceKind::Portal,
        .name = "portal",
        .solid = false,
        .walkable = false,
        .fields = kPortalFields,
        .readFields = readPortal,
        .build = buildPortal,
        .mesh = [](const Piece&, unsigned) { return meshes::portalRing(); },
        .castsShade = nullptr,
        .meshName = nullptr,
        .shadow = {},
        .link = {.field = "link", .id = &Piece::link, .to = PieceKind::Portal, .join = joinPortal, .marksOnDisc = true},
    },
    PieceKindRow{
        .kind = PieceKind::Sand,
        .name = "sand",
        .solid = true,
        .walkable = true,
        .fields = {},
        .readFields = nullptr,
        .build = buildSand,
        .mesh = [](const Piece&, unsigned sides) { return meshes::sandTile(kCellSize, sides); },
        .castsShade = always,
        .meshName = [](const Piece&) { return "Sand"; },
        .shadow = {},
        .link = {},
    },
    PieceKindRow{
        .kind = PieceKind::Garage,
        .name = "garage",
        .solid = true,
        .walkable = true,
        .fields = kGarageFields,
        .readFields = readGarage,
        .build = buildGarage,
        .mesh = [](const Piece&, unsigned sides) { return meshes::garage(kCellSize, sides); },
        .castsShade = always,
        .meshName = [](const Piece&) { return "Garage"; },
        .shadow = {},
        .link = {.field = "mechanism", .id = &Piece::mechanism, .to = PieceKind::Mechanism, .join = joinGarage},
    },
    PieceKindRow{
        .kind = PieceKind::Mechanism,
        .name = "mechanism",
        .solid = true,
        .walkable = true,
        .fields = kMechanismFields,
        .readFields = readMechanism,
        .build = buildMechanism,
        .mesh =
            [](const Piece& p, unsigned sides) {
                return crossed(p) ? meshes::mechanismBlockCrossed(kCellSize, sides)
                                  : meshes::mechanismBlock(kCellSize, sides);
            },
        .castsShade = whenOn,
        .meshName = [](const Piece& p) { return crossed(p) ? "Mechanism2" : "Mechanism"; },
        .shadow = {},
        .link = {},
    },
};

// pieceKind() finds a row by the kind's value: the rows follow the enumeration, one each.
constexpr bool rowsFollowTheKinds() {
    for (size_t i = 0; i < kRows.size(); ++i)
        if (static_cast<size_t>(kRows[i].kind) != i) return false;
    return true;
}
// Row i must hold the kind of value i, so the kinds count from 0 without gaps. Sand is row 6;
// swapped with Portal, row 5 would hold value 6 and the build would stop.
static_assert(rowsFollowTheKinds(), "the rows of kRows must follow PieceKind, one row per kind");
static_assert(kRows.back().kind == PieceKind::Mechanism, "a kind added to PieceKind needs its row in kRows");

}  // namespace

std::span<const PieceKindRow> pieceKinds() {
    return kRows;
}

// Indexes without a bounds check, so the kind must be a real enumerator, not an unchecked number
// cast to one.
const PieceKindRow& pieceKind(PieceKind kind) {
    return kRows[static_cast<size_t>(kind)];
}

// Matches the whole name, case included: "sand" finds its row, while "Sand" or an empty name gives
// null.
const PieceKindRow* pieceKindNamed(std::string_view name) {
    // Iterates by reference because the address is returned; a copy would leave the caller a
    // dangling pointer.
    for (const PieceKindRow& row : kRows)
        if (name == row.name) return &row;
    return nullptr;
}

bool isSolid(PieceKind kind) {
    return pieceKind(kind).solid;
}

// Answers for the kind, not for one piece: a mechanism counts as walkable even when its on is
// false, and isSolid behaves alike.
bool isWalkable(PieceKind kind) {
    return pieceKind(kind).walkable;
}

const char* kindName(PieceKind kind) {
    return pieceKind(kind).name;
}

}  // namespace sanshi
