/*
 * Works out where and how long each tile falls at the start of a level, and which tile ends the
 * drop.
 */
#include "rules/DropIn.h"

namespace rules {

int dropInStartRow(int row, int column) { return row + (column % 2 != 0 ? 21 : 20); }

Point dropInStartPosition(Point origin, int row, int column) {
    const Point centre = cellCentre(origin, dropInStartRow(row, column), column);
    return {static_cast<float>(static_cast<int>(centre.x)), static_cast<float>(static_cast<int>(centre.y))};
}

float dropInDuration(int row, int column, bool closingTile) {
    // One step is added at most once: row 3, column 2 takes 2.3 seconds, or 2.4 as the closing
    // tile.
    const int steps = (closingTile || column % 2 != 0) ? row + 1 : row;
    return 2.0f + 0.1f * static_cast<float>(steps);
}

bool closingCell(const Grid& grid, Cell& cell) {
    // Scanning backwards makes the first hit the last tile in row-major order; an empty board
    // leaves cell untouched.
    for (int r = kRows - 1; r >= 0; --r)
        for (int c = kColumns - 1; c >= 0; --c)
            if (grid[r][c] != kEmpty) {
                cell = {r, c};
                return true;
            }
    return false;
}

}  // namespace rules
