#pragma once
// A board with tiles of its own, built from a picture of the rows.

#include <memory>
#include <string>
#include <vector>

#include "rules/Board.h"

namespace rules_test {

struct TestBoard {
    rules::Board board;
    std::vector<std::unique_ptr<rules::TileState>> tiles;

    // One tile per non-empty cell of the grid.
    void load(const rules::Grid& grid);
    // Rows top first; the last line is row 0, missing top lines are empty. '.' is empty,
    // '1'..'5' a colour, spaces are ignored.
    void loadRows(const std::vector<std::string>& rowsTopFirst);

    // The grid as rows top first, the same notation.
    std::vector<std::string> rows() const;
};

rules::Grid gridFromRows(const std::vector<std::string>& rowsTopFirst);

}  // namespace rules_test
