/*
 * Keeps two parallel arrays in step: the colour numbers in grid_ and the tile pointers in tiles_.
 * The grid decides: a cell whose colour is kEmpty has no tile, whatever its pointer says, and
 * lookups go through tileAt to respect that. Code that fills or empties a cell must therefore
 * write both arrays.
 */
#include "rules/Board.h"

#include "rules/Deal.h"

namespace rules {

int Board::colourAt(int row, int column) const {
    return isInside(row, column) ? grid_[row][column] : kEmpty;
}

int Board::iconIndexOfType(int type) const { return rules::iconIndexOfType(icons_, type); }

int Board::tileCount() const {
    int count = 0;
    for (const auto& row : grid_)
        for (int v : row) count += v != kEmpty;
    return count;
}

bool Board::putTile(TileState* tile) {
    if (!tile || !isInside(tile->row, tile->column)) return false;
    if (tile->type < 1 || tile->type > kColourCount) return false;
    tiles_[tile->row][tile->column] = tile;
    grid_[tile->row][tile->column] = tile->type;
    return true;
}

void Board::clear() {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            grid_[r][c] = kEmpty;
            tiles_[r][c] = nullptr;
        }
    selection_.clear();
    searchStack_.clear();
}

TileState* Board::tileAt(int row, int column) const {
    if (!isInside(row, column) || grid_[row][column] == kEmpty) return nullptr;
    return tiles_[row][column];
}

// Hiding visited tiles is what stops calCascadeStar from collecting a tile twice; a mark left set
// would make the tile unfindable here.
TileState* Board::getStarFormRC(int row, int column) const {
    TileState* tile = tileAt(row, column);
    return tile && !tile->visited ? tile : nullptr;
}

int Board::starIsExsit(int row, int column) const {
    for (const TileState* tile : selection_)
        if (tile->row == row && tile->column == column) return 1;
    return 0;
}

// Comparing the pointer as well as the colour rejects a tile that was taken off while its row and
// column still name a cell now used by another.
bool Board::holds(const TileState* tile) const {
    return tile && isInside(tile->row, tile->column) && grid_[tile->row][tile->column] != kEmpty &&
           tiles_[tile->row][tile->column] == tile;
}

bool Board::panDuanStarCanTouchForPlay() const {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            if (grid_[r][c] == kEmpty) continue;
            for (const Cell& d : kNeighbourOrder) {
                const TileState* other = getStarFormRC(r + d.row, c + d.column);
                // A non-null neighbour proves that the cell is on the board, so the grid may be
                // indexed directly.
                if (other && grid_[r + d.row][c + d.column] == grid_[r][c]) return true;
            }
        }
    return false;
}

TileState* Board::takeTile(int row, int column) {
    // The tile must be fetched before the cell is emptied, because tileAt returns null for an
    // empty cell.
    TileState* tile = tileAt(row, column);
    if (isInside(row, column)) {
        grid_[row][column] = kEmpty;
        tiles_[row][column] = nullptr;
    }
    return tile;
}

bool Board::recolourTile(TileState* tile, int type) {
    if (!holds(tile) || type < 1 || type > kColourCount) return false;
    // The type is stored in the tile and in the grid, and group search reads the tile's copy while
    // panDuanStarCanTouchForPlay reads the grid's, so both change together.
    tile->type = type;
    grid_[tile->row][tile->column] = type;
    return true;
}

}  // namespace rules
