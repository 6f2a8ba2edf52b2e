/*
 * Classifies piece kinds for the level checks and scene code, and picks a level's pieces by kind.
 * Trees and stones are solid but not walkable, so the two tests keep separate lists, and a new
 * kind has to be considered in both.
 */
#include "content/level_data.h"

namespace sanshi {

bool isSolid(PieceKind kind) {
    switch (kind) {
        case PieceKind::Ground:
        case PieceKind::Tree:
        case PieceKind::Stone:
        case PieceKind::Sand:
        case PieceKind::Garage:
        case PieceKind::Mechanism:
            return true;
        default:
            return false;
    }
}

bool isWalkable(PieceKind kind) {
    return kind == PieceKind::Ground || kind == PieceKind::Sand || kind == PieceKind::Garage ||
           kind == PieceKind::Mechanism;
}

const char* kindName(PieceKind kind) {
    switch (kind) {
        case PieceKind::Ground:
            return "ground";
        case PieceKind::Tree:
            return "tree";
        case PieceKind::Coin:
            return "coin";
        case PieceKind::Gate:
            return "gate";
        case PieceKind::Stone:
            return "stone";
        case PieceKind::Portal:
            return "portal";
        case PieceKind::Sand:
            return "sand";
        case PieceKind::Garage:
            return "garage";
        case PieceKind::Mechanism:
            return "mechanism";
    }
    // Reached only by a value outside the enumeration.
    return "?";
}

// The pointers lead into pieces, so they must not be used after that vector grows or is replaced.
std::vector<const Piece*> LevelData::piecesOf(PieceKind kind) const {
    std::vector<const Piece*> out;
    for (const Piece& p : pieces)
        if (p.kind == kind) out.push_back(&p);
    return out;
}

}  // namespace sanshi
