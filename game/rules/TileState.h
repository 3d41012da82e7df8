#pragma once
// The rule-side fields of one tile. The screen's tile sprite derives from this, so the
// board can keep non-owning pointers to the tiles and do its bookkeeping on them.
// The board never owns or deletes a tile.

namespace rules {

struct TileState {
    TileState(int row, int column, int type)
        : row(row), column(column), drawnRow(row), drawnColumn(column), type(type) {}

    bool visited = false;     // group search mark; false outside a search
    bool moveMarked = false;  // the collapse has computed this tile's move
    bool hasMove = false;     // set with moveMarked; only such tiles are committed
    int moveDistance = 0;     // cells to move in the current collapse step
    int row;                  // the cell the tile belongs to
    int column;
    int drawnRow;             // where the sprite was last sent; animations start here
    int drawnColumn;
    int type;                 // colour code 1..5

    void setRowCol(int newRow, int newColumn) {
        row = newRow;
        column = newColumn;
    }
};

}  // namespace rules
