/*
 * Finds pieces by a linear scan; the returned pointers dangle once `pieces` reallocates.
 */
#include "content/level_data.h"

namespace sanshi {

std::vector<const Piece*> LevelData::piecesOf(PieceKind kind) const {
    std::vector<const Piece*> out;
    for (const Piece& p : pieces)
        if (p.kind == kind) out.push_back(&p);
    return out;
}

}  // namespace sanshi
