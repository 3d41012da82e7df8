#pragma once
// Shared shapes of the board state: the colour grid, cells and the icon assignment.

#include <array>

namespace rules {

constexpr int kRows = 10;
constexpr int kColumns = 10;
constexpr int kCellCount = kRows * kColumns;
constexpr int kColourCount = 5;   // colour codes 1..5, 0 = empty
constexpr int kIconCount = 12;    // icon pictures 0..11
constexpr int kEmpty = 0;

// Colour code of every cell, [row][column]; row 0 is the bottom row, column 0 the leftmost.
// Stored row after row, so cell index = row * 10 + column (the saved layout).
using Grid = std::array<std::array<int, kColumns>, kRows>;

// Entry t - 1 is the icon picture index (0..11) that colour code t shows.
using IconAssignment = std::array<int, kIconCount>;

struct Cell {
    int row = 0;
    int column = 0;
    friend bool operator==(const Cell& a, const Cell& b) { return a.row == b.row && a.column == b.column; }
    friend bool operator!=(const Cell& a, const Cell& b) { return !(a == b); }
};

// Any int outside 0..9, negative included, is off the board.
constexpr bool isInside(int row, int column) {
    return row >= 0 && row < kRows && column >= 0 && column < kColumns;
}
constexpr bool isInside(Cell cell) { return isInside(cell.row, cell.column); }

// Shared edge only: no diagonals, no wrapping.
constexpr bool areNeighbours(Cell a, Cell b) {
    const int dr = a.row - b.row;
    const int dc = a.column - b.column;
    return (dr == 0 && (dc == 1 || dc == -1)) || (dc == 0 && (dr == 1 || dr == -1));
}

// Neighbour offsets in the order every scan uses: left, up, right, down.
constexpr std::array<Cell, 4> kNeighbourOrder{{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};

}  // namespace rules
