#pragma once
// Numbers of the drop-in at the start of a level.

#include "rules/BoardTypes.h"
#include "rules/Geometry.h"

namespace rules {

// Row the tile of (row, column) is first drawn at: 21 rows up for odd columns, 20 for even.
int dropInStartRow(int row, int column);

// Where a new tile is first drawn: the centre of its start row, truncated to whole numbers.
Point dropInStartPosition(Point origin, int row, int column);

// Seconds of the move into the cell, single precision: 2.0 + 0.1 * row for even columns,
// 2.0 + 0.1 * (row + 1) for odd ones and always for the closing tile.
float dropInDuration(int row, int column, bool closingTile);

// The closing tile: the last non-empty cell in row-major order. False for an empty board.
bool closingCell(const Grid& grid, Cell& cell);

}  // namespace rules
