// Collapse: tiles fall into the gaps below them, then empty columns close to the left.
// Distances are computed and committed on the board state before anything is animated.
#include "rules/Board.h"

namespace rules {

namespace {

void markMove(TileState* tile, int distance) {
    tile->moveDistance = distance;
    tile->moveMarked = true;
    tile->hasMove = true;
}

void unmark(TileState* tile) {
    tile->moveMarked = false;
    tile->hasMove = false;
    tile->moveDistance = 0;
}

}  // namespace

void Board::calcuMoveDisToDown() {
    for (int r = 1; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            TileState* tile = tileAt(r, c);
            if (!tile || tile->moveMarked) continue;
            int gaps = 0;
            for (int below = r - 1; below >= 0; --below) gaps += grid_[below][c] == kEmpty;
            if (gaps > 0) markStackFrom(r, c, gaps);
        }
}

void Board::markStackFrom(int row, int column, int distance) {
    // The tiles standing directly on this one move just as far.
    for (int r = row; r < kRows; ++r) {
        TileState* tile = tileAt(r, column);
        if (!tile) break;
        markMove(tile, distance);
    }
}

void Board::commitMove(TileState* tile, int newRow, int newColumn) {
    const bool stays = newRow == tile->row && newColumn == tile->column;
    // Never onto another tile or off the board, whatever the marks say.
    const bool blocked = !isInside(newRow, newColumn) || (!stays && grid_[newRow][newColumn] != kEmpty);
    unmark(tile);
    if (blocked) return;
    const int oldRow = tile->row;
    const int oldColumn = tile->column;
    tile->setRowCol(newRow, newColumn);
    grid_[oldRow][oldColumn] = kEmpty;
    grid_[newRow][newColumn] = tile->type;
    tiles_[oldRow][oldColumn] = nullptr;
    tiles_[newRow][newColumn] = tile;
}

void Board::callFuncMoveOver(TileState* tile) {
    if (holds(tile) && tile->hasMove) commitMove(tile, tile->row - tile->moveDistance, tile->column);
}

void Board::updateMapToDown() {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) callFuncMoveOver(tileAt(r, c));
}

void Board::calcuMoveDisToLeft() {
    // After the falls a column is empty exactly when its bottom cell is.
    for (int c = 1; c < kColumns; ++c) {
        TileState* bottom = tileAt(0, c);
        if (!bottom || bottom->moveMarked) continue;
        int gaps = 0;
        for (int left = c - 1; left >= 0; --left) gaps += grid_[0][left] == kEmpty;
        if (gaps > 0) markStackFrom(0, c, gaps);
    }
}

void Board::callFuncMoveOverOfLeft(TileState* tile) {
    if (holds(tile) && tile->hasMove) commitMove(tile, tile->row, tile->column - tile->moveDistance);
}

void Board::updateMapToLeft() {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) callFuncMoveOverOfLeft(tileAt(r, c));
}

std::vector<TileMove> Board::moveDownAndLeft() {
    std::vector<TileMove> moves;
    moveDownAndLeft(moves);
    return moves;
}

void Board::moveDownAndLeft(std::vector<TileMove>& moves) {
    moves.clear();
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            TileState* tile = tileAt(r, c);
            if (!tile) continue;
            moves.push_back({tile, {tile->drawnRow, tile->drawnColumn}, {tile->row, tile->column}});
            tile->drawnRow = tile->row;
            tile->drawnColumn = tile->column;
        }
}

std::vector<TileMove> Board::collapse() {
    std::vector<TileMove> moves;
    collapse(moves);
    return moves;
}

void Board::collapse(std::vector<TileMove>& moves) {
    calcuMoveDisToDown();
    updateMapToDown();
    calcuMoveDisToLeft();
    updateMapToLeft();
    moveDownAndLeft(moves);
}

}  // namespace rules
