#pragma once
// A rules::Board with tiles of its own, so a bot can play the real rules without a screen:
// the group search, the removal with its scoring and the collapse are the game's own.
#include <array>
#include <vector>

#include "rules/Board.h"
#include "rules/BoardTypes.h"

namespace balance {

// One possible move: tapping `cell` twice removes a group of `size` tiles.
struct Move {
    rules::Cell cell;
    int size = 0;
};

class PlayedBoard {
public:
    PlayedBoard();
    PlayedBoard(const PlayedBoard&) = delete;
    PlayedBoard& operator=(const PlayedBoard&) = delete;

    // Replaces the board with one tile per non-empty cell of `grid`.
    void load(const rules::Grid& grid);
    const rules::Grid& grid() const { return board_.grid(); }
    int tileCount() const { return board_.tileCount(); }
    bool hasMove() const { return board_.panDuanStarCanTouchForPlay(); }

    // Every group of two or more, each once, named by its first cell in row-major order.
    void listMoves(std::vector<Move>& moves);
    // Two taps on `cell`: the points scored (0 when nothing was removed).
    int play(rules::Cell cell);

private:
    rules::Board board_;
    std::vector<rules::TileState> tiles_;
    rules::Removal removal_;
};

}  // namespace balance
