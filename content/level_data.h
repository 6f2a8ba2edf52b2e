// A level as its file describes it: pieces by kind on a grid of 3-unit cells, the character's
// start, the camera and optional tutorial steps. Plain data; the scene builder turns it into
// scene objects.
#pragma once

#include <string>
#include <vector>

#include "engine/math/vec.h"

namespace sanshi {

// One cell of the level grid, in grid units (one cell is kCellSize world units).
struct Cell {
    int x = 0, y = 0, z = 0;
    bool operator==(const Cell&) const = default;
};

inline constexpr float kCellSize = 3.0f;

// The world centre of a cell.
inline eng::Vec3 cellCenter(Cell c) {
    return {kCellSize * static_cast<float>(c.x), kCellSize * static_cast<float>(c.y),
            kCellSize * static_cast<float>(c.z)};
}

enum class PieceKind { Ground, Tree, Coin, Gate, Stone, Portal, Sand, Garage, Mechanism };

// Each kind's row in content/piece_kinds.h says all of these; a new kind is one row there.
// Solid pieces fill their cell: blocks, trees and stones. Coins, the gate and portals stand in
// the cell above a block.
bool isSolid(PieceKind kind);
// Pieces whose top the character can stand on.
bool isWalkable(PieceKind kind);
// Its name in level files.
const char* kindName(PieceKind kind);

struct Piece {
    PieceKind kind = PieceKind::Ground;
    Cell cell;
    std::string id;         // portals and mechanisms: the name others refer to
    std::string link;       // portals: the id of the portal it leads to
    std::string mechanism;  // garages: the id of the mechanism they switch
    int variant = 1;        // mechanisms: 1 appears when triggered, 2 goes away when triggered
    bool on = true;         // mechanisms: shown at the start
};

struct CameraSetup {
    eng::Vec3 pivot{};            // in grid units (fractions allowed)
    float orthographicSize = 12;  // half the visible height, world units
};

struct LevelData {
    int format = 1;
    std::string title;
    Cell player;  // the cell the character stands in: its feet on the top of the block below
    CameraSetup camera;
    std::vector<Piece> pieces;
    std::vector<std::string> tutorial;
    int par = 0;  // the intended number of actions (taps and view presses); 0 when the file names none

    // Pieces of one kind, in file order.
    std::vector<const Piece*> piecesOf(PieceKind kind) const;
};

}  // namespace sanshi
