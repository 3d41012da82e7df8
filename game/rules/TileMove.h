#pragma once
// One tile's motion after a collapse: from the cell it was last drawn at to its cell now.

#include "rules/BoardTypes.h"
#include "rules/Geometry.h"

namespace rules {

struct TileState;

struct TileMove {
    TileState* tile = nullptr;
    Cell from;  // drawn cell before the move
    Cell to;    // the tile's cell in the board state

    // Offset of the move-by, in design units.
    int offsetX() const { return (to.column - from.column) * kCellSize; }
    int offsetY() const { return (to.row - from.row) * kCellSize; }
    bool moves() const { return from != to; }
};

}  // namespace rules
