// Group search, the hop span, and removal of the selection.
#include <algorithm>

#include "rules/Board.h"
#include "rules/Scoring.h"

namespace rules {

// Searches with an explicit stack instead of recursion. A tile without a neighbour of its colour
// still ends up as a selection of one.
void Board::calCascadeStar(int row, int column) {
    selection_.clear();
    TileState* start = getStarFormRC(row, column);
    if (!start) return;

    // Both lists hold at most the 100 tiles; reserving keeps a search free of allocations.
    selection_.reserve(kCellCount);
    searchStack_.reserve(kCellCount);
    searchStack_.clear();

    const int groupType = start->type;
    // Tiles are marked when pushed, not when popped. In a two by two block the tile diagonal to
    // the start borders two members of the group, yet it enters the stack once.
    start->visited = true;
    searchStack_.push_back(start);
    while (!searchStack_.empty()) {
        TileState* tile = searchStack_.back();
        searchStack_.pop_back();
        selection_.push_back(tile);
        for (const Cell& d : kNeighbourOrder) {
            TileState* next = getStarFormRC(tile->row + d.row, tile->column + d.column);
            if (next && next->type == groupType) {
                next->visited = true;
                searchStack_.push_back(next);
            }
        }
    }

    // The marks have to go before returning, since getStarFormRC hides marked tiles from the next
    // tap and from the search for remaining moves.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (TileState* tile = tileAt(r, c)) tile->visited = false;
}

bool Board::selectSingle(int row, int column) {
    selection_.clear();
    TileState* tile = getStarFormRC(row, column);
    if (!tile) return false;
    selection_.push_back(tile);
    return true;
}

std::vector<Cell> Board::upAndDownCells() const {
    // Any value of at least kRows works as "none": a column inside the span without a selected
    // tile then never passes the row test below.
    constexpr int kNoSelectedRow = 30;
    int lowestRow = kNoSelectedRow;
    int leftmost = kColumns;
    int rightmost = -1;
    int lowestInColumn[kColumns];
    std::fill(std::begin(lowestInColumn), std::end(lowestInColumn), kNoSelectedRow);
    for (const TileState* tile : selection_) {
        if (!isInside(tile->row, tile->column)) continue;
        lowestRow = std::min(lowestRow, tile->row);
        leftmost = std::min(leftmost, tile->column);
        rightmost = std::max(rightmost, tile->column);
        lowestInColumn[tile->column] = std::min(lowestInColumn[tile->column], tile->row);
    }

    std::vector<Cell> cells;
    if (lowestRow >= kRows) return cells;
    // With (2,3), (2,4) and (1,4) selected, the scan starts at row 1 and covers columns 3 to 4;
    // column 4 counts from row 1, but column 3 only from row 2.
    for (int r = lowestRow; r < kRows; ++r)
        for (int c = leftmost; c <= rightmost; ++c)
            if (grid_[r][c] != kEmpty && r >= lowestInColumn[c]) cells.push_back({r, c});
    return cells;
}

std::vector<TileState*> Board::removeSelection() {
    std::vector<TileState*> removed;
    removeSelection(removed);
    return removed;
}

void Board::removeSelection(std::vector<TileState*>& removed) {
    removed.clear();
    for (TileState* tile : selection_) {
        // A tile that is no longer in its cell is not taken twice.
        if (!holds(tile)) continue;
        // Only the board forgets the tile; its own row and column stay, so the caller can still
        // tell where it stood.
        grid_[tile->row][tile->column] = kEmpty;
        tiles_[tile->row][tile->column] = nullptr;
        removed.push_back(tile);
    }
    selection_.clear();
}

Removal Board::removeCascadeStar(bool hammerArmed) {
    Removal result;
    removeCascadeStar(hammerArmed, result);
    return result;
}

void Board::removeCascadeStar(bool hammerArmed, Removal& result) {
    // Points are worked out first because both branches below empty the selection. Zero points
    // also serves as the sign that nothing is to be removed.
    result.points = removalPoints(static_cast<int>(selection_.size()), hammerArmed);
    result.removed.clear();
    result.deselected.clear();
    if (result.points == 0) {
        result.deselected.assign(selection_.begin(), selection_.end());
        selection_.clear();
    } else {
        removeSelection(result.removed);
    }
    // Runs after a dropped selection too, so result.moves is refilled for the tiles on the board
    // and never keeps entries from an earlier call.
    collapse(result.moves);
}

}  // namespace rules
