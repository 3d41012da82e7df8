/*
 * Lends a rules board the tiles it needs to be played without a screen. load rebuilds the tile
 * vector and hands the board pointers into it; listMoves and play then select groups through the
 * board, and play also removes the group.
 */
#include "PlayedBoard.h"

namespace balance {

PlayedBoard::PlayedBoard() { tiles_.reserve(rules::kCellCount); }

void PlayedBoard::load(const rules::Grid& grid) {
    board_.clear();
    tiles_.clear();  // capacity stays: the board's pointers into it are refreshed below
    for (int r = 0; r < rules::kRows; ++r)
        for (int c = 0; c < rules::kColumns; ++c)
            if (grid[r][c] != rules::kEmpty) tiles_.emplace_back(r, c, grid[r][c]);
    // Waits until the vector is complete, because growing it could move tiles the board already
    // points to.
    for (rules::TileState& tile : tiles_) board_.putTile(&tile);
}

void PlayedBoard::listMoves(std::vector<Move>& moves) {
    moves.clear();
    std::array<bool, rules::kCellCount> covered{};
    for (int r = 0; r < rules::kRows; ++r)
        for (int c = 0; c < rules::kColumns; ++c) {
            // Skips tiles of groups already found.
            if (covered[r * rules::kColumns + c] || board_.tileAt(r, c) == nullptr) continue;
            board_.calCascadeStar(r, c);
            const auto& group = board_.selection();
            for (const rules::TileState* tile : group) covered[tile->row * rules::kColumns + tile->column] = true;
            if (group.size() >= 2) moves.push_back({{r, c}, static_cast<int>(group.size())});
        }
    board_.clearSelection();
}

int PlayedBoard::play(rules::Cell cell) {
    board_.calCascadeStar(cell.row, cell.column);
    board_.removeCascadeStar(false, removal_);
    return removal_.points;
}

}  // namespace balance
