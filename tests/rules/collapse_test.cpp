/*
 * Checks how the board settles after tiles are taken: tiles fall down their column, then emptied
 * columns close to the left. Hand-made boards state where each surviving tile must land, and cell
 * maps taken before and after the collapse show that the tile objects themselves moved, not just
 * the colours. Random boards then compare one-tile commits with the full collapse, and whole games
 * are played until no tile is left, with the invariants checked after each removal. The random
 * tests seed std::rand in each round and name the seed in their messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <functional>
#include <map>

#include "BoardFixture.h"
#include "rules/Deal.h"

namespace {

using rules::Cell;
using rules::TileState;
using rules_test::TestBoard;

// Ten columns of distinct-looking colours so the pictures stay readable.
const std::vector<std::string> kFull = {
    "1234512345", "2345123451", "3451234512", "4512345123", "5123451234",
    "1234512345", "2345123451", "3451234512", "4512345123", "5123451234",
};

// Keyed by the tile's address, since colours repeat and cannot tell whether the same tile moved or
// another took its place.
std::map<const TileState*, Cell> cellsOf(const rules::Board& board) {
    std::map<const TileState*, Cell> out;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            if (const TileState* t = board.tileAt(r, c)) out[t] = {r, c};
    return out;
}

// One board, the cells to empty and a rule for the survivors. newCell is asked only for tiles
// still on the board after the removal.
struct CollapseCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<Cell> removed;
    std::function<Cell(Cell)> newCell;  // where the tile of an old cell ends up
};

TEST(Collapse, TilesFallAndColumnsCloseAsFarAsTheGaps) {
    std::vector<std::string> gappy(10, "..........");
    for (int r : {0, 2, 3, 5, 6, 7, 8, 9}) gappy[9 - r] = "1.........";
    // The rules count the gaps below a tile and the empty columns left of it: with gaps at rows 1
    // and 4, row 2 drops to 1 and row 5 to 3. In the last case (3, 2) has two gaps below it and
    // column 0 is emptied, so it ends at (1, 1).
    const CollapseCase cases[] = {
        {"two removed at the bottom of column 3", kFull, {{0, 3}, {1, 3}},
         [](Cell c) { return c.column == 3 ? Cell{c.row - 2, 3} : c; }},
        {"gaps at rows 1 and 4", gappy, {},
         [](Cell c) { return Cell{c.row - (c.row > 4 ? 2 : c.row > 1 ? 1 : 0), c.column}; }},
        {"column 0 emptied", kFull, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}},
         [](Cell c) { return Cell{c.row, c.column - 1}; }},
        {"columns 2 and 5 emptied", kFull,
         {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2},
          {0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}},
         [](Cell c) { return Cell{c.row, c.column - (c.column > 5 ? 2 : c.column > 2 ? 1 : 0)}; }},
        {"empty column at the right edge", kFull,
         {{0, 9}, {1, 9}, {2, 9}, {3, 9}, {4, 9}, {5, 9}, {6, 9}, {7, 9}, {8, 9}, {9, 9}},
         [](Cell c) { return c; }},
        {"fall and shift together", {"..4.......", ".33.......", ".2........", "11........"}, {{0, 0}, {0, 1}, {1, 1}},
         [](Cell c) { return Cell{c.row - 2, c.column - 1}; }},
    };
    for (const CollapseCase& cc : cases) {
        TestBoard t;
        t.loadRows(cc.rows);
        for (const Cell& c : cc.removed) ASSERT_NE(t.board.takeTile(c.row, c.column), nullptr) << cc.name;
        const auto before = cellsOf(t.board);
        const std::vector<rules::TileMove> moves = t.board.collapse();
        const auto after = cellsOf(t.board);
        ASSERT_EQ(after.size(), before.size()) << cc.name;
        for (const auto& [tile, old] : before) {
            const Cell expected = cc.newCell(old);
            ASSERT_TRUE(after.count(tile)) << cc.name;
            EXPECT_EQ(after.at(tile), expected) << cc.name << ": tile from " << old.row << "," << old.column;
        }
        // Tiles that stay put get a move as well, with equal ends and zero offsets.
        ASSERT_EQ(moves.size(), before.size()) << cc.name << ": one move per tile";
        for (const rules::TileMove& m : moves) {
            EXPECT_EQ(m.from, before.at(m.tile)) << cc.name;
            EXPECT_EQ(m.to, after.at(m.tile)) << cc.name;
            EXPECT_EQ(m.offsetX(), (m.to.column - m.from.column) * 64);
            EXPECT_EQ(m.offsetY(), (m.to.row - m.from.row) * 64);
        }
    }
}

TEST(Collapse, DiagonalMoveIsOneOffset) {
    TestBoard t;
    t.loadRows({".3........", ".2........", ".2........", "11........"});
    t.board.takeTile(0, 0);
    t.board.takeTile(0, 1);
    t.board.takeTile(1, 1);
    // This tile must fall two rows and shift one column in a single move, from (3, 1) to (1, 0):
    // -64 across and -128 down at 64 per cell.
    TileState* falling = t.board.tileAt(3, 1);
    const auto moves = t.board.collapse();
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1].tile, falling);
    EXPECT_EQ(moves[1].offsetX(), -64);
    EXPECT_EQ(moves[1].offsetY(), -128);
    EXPECT_EQ(t.rows()[8], "3.........");
}

TEST(Collapse, ASecondCollapseDuringTheAnimationOnlyAddsItsOwnOffset) {
    TestBoard t;
    t.loadRows({"3.........", "2.........", "1.........", "45........"});
    TileState* top = t.board.tileAt(3, 0);
    t.board.takeTile(1, 0);
    auto first = t.board.collapse();
    EXPECT_EQ(top->drawnRow, 2) << "the tile is sent towards its cell at once";
    t.board.takeTile(0, 0);
    // The top tile went from row 3 to 2 in the first collapse, so this one must start at 2;
    // starting at 3 would count the first fall twice.
    auto second = t.board.collapse();
    for (const rules::TileMove& m : second)
        if (m.tile == top) {
            EXPECT_EQ(m.from, (Cell{2, 0}));
            EXPECT_EQ(m.to, (Cell{1, 0}));
        }
}

TEST(Collapse, SingleTileCommitsMatchThePasses) {
    for (unsigned seed = 0; seed < 40; ++seed) {
        std::srand(seed);
        rules::Grid grid{};
        rules::dealBoard(grid);
        for (int i = 0; i < 30; ++i) grid[std::rand() % 10][std::rand() % 10] = 0;
        grid[std::rand() % 10][0] = 0;
        for (int r = 0; r < 10; ++r) grid[r][4] = 0;  // one empty column in the middle

        // Commits write into the tiles, so each board loads its own set from the same grid.
        TestBoard passes, single;
        passes.load(grid);
        single.load(grid);
        passes.board.collapse();

        single.board.calcuMoveDisToDown();
        // Bottom row first, so a tile's target is vacated before it arrives: with row 0 empty, row
        // 1 moves to 0 before row 2 moves to 1. From the top the target would still be taken and
        // the mark dropped.
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) single.board.callFuncMoveOver(single.board.tileAt(r, c));
        // The left pass marks tiles from where the falls left them, so it starts only after every
        // fall is committed. Within a row, left tiles go first to free the cells for those behind
        // them.
        single.board.calcuMoveDisToLeft();
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) single.board.callFuncMoveOverOfLeft(single.board.tileAt(r, c));
        EXPECT_EQ(single.rows(), passes.rows()) << "seed " << seed;
    }
}

TEST(Collapse, SingleTileCommitIgnoresTilesWithoutAMoveAndForeignTiles) {
    TestBoard t;
    t.loadRows({"2.........", "1.........", "3........."});
    const auto before = t.rows();
    t.board.callFuncMoveOver(nullptr);
    t.board.callFuncMoveOverOfLeft(nullptr);
    t.board.callFuncMoveOver(t.board.tileAt(2, 0));  // nothing marked
    // Never put on the board, yet marked like a moving tile: distance 5 would take it from row 5
    // to row 0. The board must go by its own cells and leave it alone.
    TileState stranger(5, 0, 1);
    stranger.hasMove = stranger.moveMarked = true;
    stranger.moveDistance = 5;
    t.board.callFuncMoveOver(&stranger);
    t.board.callFuncMoveOverOfLeft(&stranger);
    EXPECT_EQ(t.rows(), before);
    EXPECT_EQ(stranger.row, 5);
    // A mark that would land on another tile is dropped instead of overwriting it.
    TileState* top = t.board.tileAt(2, 0);
    top->hasMove = top->moveMarked = true;
    top->moveDistance = 1;
    t.board.callFuncMoveOver(top);
    EXPECT_EQ(t.rows(), before);
    EXPECT_FALSE(top->hasMove || top->moveMarked);
    EXPECT_EQ(top->moveDistance, 0);
}

// Plays random boards to the end with group removals and hammer blows, checking the
// collapse invariant after every move.
class CollapseInvariant : public ::testing::Test {
protected:
    using Columns = std::vector<std::vector<const TileState*>>;

    // Lists the tiles of each non-empty column from the bottom up, leaving out gaps and empty
    // columns. A collapse may change only those, so the lists must be the same before and after
    // it.
    static Columns columnsOf(const rules::Board& board) {
        Columns cols;
        for (int c = 0; c < 10; ++c) {
            std::vector<const TileState*> col;
            for (int r = 0; r < 10; ++r)
                if (const TileState* t = board.tileAt(r, c)) col.push_back(t);
            if (!col.empty()) cols.push_back(col);
        }
        return cols;
    }

    // Looking right and up is enough: each neighbouring pair is met from its left or lower cell.
    static bool hasPairBruteForce(const rules::Grid& g) {
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) {
                if (g[r][c] == 0) continue;
                if (c + 1 < 10 && g[r][c + 1] == g[r][c]) return true;
                if (r + 1 < 10 && g[r + 1][c] == g[r][c]) return true;
            }
        return false;
    }

    // The ASSERT macros leave only this function, so the caller must look at HasFatalFailure().
    static void checkSettled(const rules::Board& board, const std::string& where) {
        const rules::Grid& g = board.grid();
        for (int c = 0; c < 10; ++c)
            for (int r = 1; r < 10; ++r)
                ASSERT_FALSE(g[r][c] != 0 && g[r - 1][c] == 0) << where << ": floating tile at " << r << "," << c;
        // The bottom row stands for the whole column, as the loop above has ruled out gaps.
        for (int c = 1; c < 10; ++c)
            ASSERT_FALSE(g[0][c] != 0 && g[0][c - 1] == 0) << where << ": column " << c << " right of an empty one";
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) {
                const TileState* t = board.tileAt(r, c);
                if (g[r][c] == 0) continue;
                ASSERT_NE(t, nullptr) << where;
                ASSERT_EQ(t->row, r) << where;
                ASSERT_EQ(t->column, c) << where;
                ASSERT_EQ(t->type, g[r][c]) << where;
                ASSERT_EQ(t->drawnRow, r) << where;
                ASSERT_EQ(t->drawnColumn, c) << where;
                ASSERT_FALSE(t->moveMarked || t->hasMove || t->visited) << where;
                ASSERT_EQ(t->moveDistance, 0) << where;
            }
    }
};

TEST_F(CollapseInvariant, HoldsAfterEveryMoveOfManyRandomGames) {
    for (unsigned seed = 0; seed < 150; ++seed) {
        std::srand(seed);
        rules::Grid grid{};
        rules::dealBoard(grid);
        TestBoard t;
        t.load(grid);
        int move = 0;
        while (t.board.tileCount() > 0) {
            const std::string where = "seed " + std::to_string(seed) + " move " + std::to_string(move++);
            ASSERT_EQ(t.board.panDuanStarCanTouchForPlay(), hasPairBruteForce(t.board.grid())) << where;

            const auto before = cellsOf(t.board);
            Columns expectedColumns = columnsOf(t.board);
            const int countBefore = t.board.tileCount();

            // Pick a random tile; remove its group, or hammer it when it stands alone or
            // when the dice say so.
            auto it = before.begin();
            std::advance(it, std::rand() % before.size());
            const Cell tap = it->second;
            t.board.calCascadeStar(tap.row, tap.column);
            // A lone tile cannot go as a group, so it is hammered; a group still is about one time
            // in four. selectSingle then narrows the selection to the tapped tile.
            const bool hammer = t.board.selection().size() < 2 || std::rand() % 4 == 0;
            if (hammer) t.board.selectSingle(tap.row, tap.column);
            const rules::Removal removal = t.board.removeCascadeStar(hammer);

            ASSERT_FALSE(removal.removed.empty()) << where;
            // A group of n scores 5 x n x n, so 2 tiles give 20 and 3 give 45; a hammer blow gives
            // a flat 100.
            EXPECT_EQ(removal.points, hammer ? 100 : 5 * int(removal.removed.size() * removal.removed.size())) << where;
            ASSERT_EQ(t.board.tileCount(), countBefore - static_cast<int>(removal.removed.size())) << where;
            checkSettled(t.board, where);
            if (HasFatalFailure()) return;

            // Taking the removed tiles out of the old lists, then the lists left empty, gives the
            // order the board must now show.
            for (auto& col : expectedColumns)
                for (const TileState* gone : removal.removed) col.erase(std::remove(col.begin(), col.end(), gone), col.end());
            expectedColumns.erase(std::remove_if(expectedColumns.begin(), expectedColumns.end(),
                                                 [](const auto& col) { return col.empty(); }),
                                  expectedColumns.end());
            ASSERT_EQ(columnsOf(t.board), expectedColumns) << where << ": order within and across columns kept";

            const auto after = cellsOf(t.board);
            ASSERT_EQ(removal.moves.size(), after.size()) << where;
            for (const rules::TileMove& m : removal.moves) {
                ASSERT_EQ(m.from, before.at(m.tile)) << where;
                ASSERT_EQ(m.to, after.at(m.tile)) << where;
            }
        }
        EXPECT_FALSE(t.board.panDuanStarCanTouchForPlay());
    }
}

}  // namespace
