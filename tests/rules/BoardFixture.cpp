/*
 * Turns pictures of the board into grids and back, so that tests write input and expected result
 * in one notation. Loading a grid creates a tile for each filled cell; the fixture owns these
 * tiles and the board gets bare pointers to them.
 */
#include "BoardFixture.h"

#include <gtest/gtest.h>

namespace rules_test {

rules::Grid gridFromRows(const std::vector<std::string>& rowsTopFirst) {
    rules::Grid grid{};
    const int lines = static_cast<int>(rowsTopFirst.size());
    for (int i = 0; i < lines; ++i) {
        const int row = lines - 1 - i;
        int column = 0;
        for (char ch : rowsTopFirst[i]) {
            if (ch == ' ') continue;
            // Checked for each drawn cell: a picture that is too large fails the test and gives
            // back the grid filled so far.
            if (row >= rules::kRows || column >= rules::kColumns) {
                ADD_FAILURE() << "board picture too big";
                return grid;
            }
            grid[row][column++] = ch == '.' ? 0 : ch - '0';
        }
    }
    return grid;
}

void TestBoard::load(const rules::Grid& grid) {
    // Cleared before the tiles, as the board was given raw pointers to them.
    board.clear();
    tiles.clear();
    for (int r = 0; r < rules::kRows; ++r)
        for (int c = 0; c < rules::kColumns; ++c)
            if (grid[r][c] != 0) {
                tiles.push_back(std::make_unique<rules::TileState>(r, c, grid[r][c]));
                board.putTile(tiles.back().get());
            }
}

void TestBoard::loadRows(const std::vector<std::string>& rowsTopFirst) { load(gridFromRows(rowsTopFirst)); }

std::vector<std::string> TestBoard::rows() const {
    std::vector<std::string> out;
    for (int r = rules::kRows - 1; r >= 0; --r) {
        std::string line;
        for (int c = 0; c < rules::kColumns; ++c) {
            const int v = board.grid()[r][c];
            line += v == 0 ? '.' : static_cast<char>('0' + v);
        }
        out.push_back(line);
    }
    return out;
}

}  // namespace rules_test
