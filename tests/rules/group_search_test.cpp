/*
 * Exercises a tap on the board from search to removal. calCascadeStar fills the selection with the
 * connected tiles of one colour, upAndDownCells derives from that selection the cells that hop,
 * and removeCascadeStar consumes it, scores it and lets the remaining tiles fall. The selection is
 * state kept in the board between these calls, so a search has to come before a hop or a removal.
 * Boards are written as strings with the top row first and row 0 last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "BoardFixture.h"

namespace {

using rules::Cell;
using rules_test::TestBoard;

// Copies the positions out in selection order, so the result stays valid after the board changes
// its selection.
std::vector<Cell> selectedCells(const rules::Board& board) {
    std::vector<Cell> cells;
    for (const rules::TileState* t : board.selection()) cells.push_back({t->row, t->column});
    return cells;
}

// Drops order and merges duplicates. A test that uses it must therefore compare the sizes as well,
// or a tile selected twice would go unnoticed.
std::set<std::pair<int, int>> asSet(const std::vector<Cell>& cells) {
    std::set<std::pair<int, int>> out;
    for (const Cell& c : cells) out.insert({c.row, c.column});
    return out;
}

// The search marks tiles as visited while it runs. A mark left behind would hide that tile from
// getStarFormRC and so from later lookups.
bool anyVisited(const TestBoard& t) {
    return std::any_of(t.tiles.begin(), t.tiles.end(), [](const auto& tile) { return tile->visited; });
}

// Five tiles of colour 1 form an L from (0,0) up to (2,0) and along to (2,2), around the empty
// cell (1,1).
const std::vector<std::string> kLBoard = {
    "111.......",
    "1.21......",  // (1,3) touches the group only at a corner
    "1222......",
};

struct SearchCase {
    const char* name;
    std::vector<std::string> rows;
    Cell tap;
    std::set<std::pair<int, int>> expected;
};

TEST(GroupSearch, FindsExactlyTheEdgeConnectedTilesOfOneColour) {
    std::set<std::pair<int, int>> all;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) all.insert({r, c});
    const std::vector<std::string> full(10, "3333333333");
    const std::vector<std::string> checker = {
        "1212121212", "2121212121", "1212121212", "2121212121", "1212121212",
        "2121212121", "1212121212", "2121212121", "1212121212", "2121212121",
    };
    const SearchCase cases[] = {
        {"L around an empty cell", kLBoard, {0, 0}, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}},
        {"tapping the middle of the L", kLBoard, {2, 1}, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}},
        {"corner-only tile stays alone", kLBoard, {1, 3}, {{1, 3}}},
        {"other colour group", kLBoard, {0, 1}, {{0, 1}, {0, 2}, {0, 3}, {1, 2}}},
        {"empty cell", kLBoard, {1, 1}, {}},
        {"off the board, negative row", kLBoard, {-1, 0}, {}},
        {"off the board, column 10", kLBoard, {0, 10}, {}},
        {"one colour everywhere", full, {5, 5}, all},
        {"checkerboard", checker, {9, 9}, {{9, 9}}},
        {"no wrap across the right edge", {"1........1", "2222222222"}, {1, 9}, {{1, 9}}},
    };
    for (const SearchCase& sc : cases) {
        TestBoard t;
        t.loadRows(sc.rows);
        // Kept to show that a search leaves the layout as it was; only the selection may differ
        // afterwards.
        const auto before = t.rows();
        t.board.calCascadeStar(sc.tap.row, sc.tap.column);
        const auto found = selectedCells(t.board);
        EXPECT_EQ(asSet(found), sc.expected) << sc.name;
        EXPECT_EQ(found.size(), sc.expected.size()) << sc.name << ": a tile was selected twice";
        // front() on an empty vector is undefined, and the cases with an empty or outside tap find
        // nothing.
        if (!found.empty()) {
            EXPECT_EQ(found.front(), sc.tap) << sc.name << ": the tapped tile comes first";
        }
        EXPECT_FALSE(anyVisited(t)) << sc.name << ": marks must be cleared";
        EXPECT_EQ(t.rows(), before) << sc.name << ": a search changes nothing";
    }
}

TEST(GroupSearch, DepthFirstWithTheNeighbourFoundLastExploredFirst) {
    TestBoard t;
    t.loadRows({"11........", "11........"});
    t.board.calCascadeStar(0, 0);
    // From (0,0): up (1,0) and right (0,1) are pushed; (0,1) is taken first, it pushes
    // (1,1), which is taken before (1,0).
    const std::vector<Cell> expected = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    EXPECT_EQ(selectedCells(t.board), expected);
}

TEST(GroupSearch, NewSearchReplacesTheSelection) {
    TestBoard t;
    t.loadRows(kLBoard);
    t.board.calCascadeStar(0, 0);
    ASSERT_EQ(t.board.selection().size(), 5u);
    // The group of colour 2 is (0,1), (0,2), (0,3) and (1,2). A count of 9 here would mean the
    // five earlier tiles had been kept.
    t.board.calCascadeStar(0, 2);
    EXPECT_EQ(t.board.selection().size(), 4u);
    t.board.calCascadeStar(1, 1);  // empty cell drops it
    EXPECT_TRUE(t.board.selection().empty());
}

TEST(BoardQueries, GetStarFormRCAndStarIsExsit) {
    TestBoard t;
    t.loadRows(kLBoard);
    EXPECT_EQ(t.board.getStarFormRC(-1, 3), nullptr);
    EXPECT_EQ(t.board.getStarFormRC(3, 10), nullptr);
    EXPECT_EQ(t.board.getStarFormRC(1, 1), nullptr) << "empty cell";
    EXPECT_EQ(t.board.getStarFormRC(9, 9), nullptr) << "empty cell";
    rules::TileState* tile = t.board.getStarFormRC(2, 1);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->row, 2);
    EXPECT_EQ(tile->column, 1);
    EXPECT_EQ(tile->type, 1);
    // The mark separates the two lookups: getStarFormRC then treats the tile as absent, while
    // tileAt returns it regardless. Resetting it below matters, since the next search starts on
    // this same board.
    tile->visited = true;
    EXPECT_EQ(t.board.getStarFormRC(2, 1), nullptr) << "a marked tile is not offered";
    EXPECT_EQ(t.board.tileAt(2, 1), tile);
    tile->visited = false;

    t.board.calCascadeStar(0, 0);
    // The result is 1 for a member of the current selection, not for any tile present: (0,1) holds
    // a tile of the other colour and gives 0.
    EXPECT_EQ(t.board.starIsExsit(2, 2), 1);
    EXPECT_EQ(t.board.starIsExsit(0, 0), 1);
    EXPECT_EQ(t.board.starIsExsit(0, 1), 0);
    EXPECT_EQ(t.board.starIsExsit(-1, 0), 0);
    t.board.clearSelection();
    EXPECT_EQ(t.board.starIsExsit(0, 0), 0);
}

TEST(Hop, SelectedColumnsHopFromTheirLowestSelectedRowUp) {
    TestBoard t;
    std::vector<std::string> rows(10, "2222222222");
    rows[0] = "222.222222";  // row 9: (9,3) empty
    // String 0 is row 9, so row r is string 9 - r. The group climbs like a staircase: (3,2),
    // (4,2), (4,3), (5,3), (5,4).
    rows[9 - 3][2] = '1';
    rows[9 - 4][2] = '1';
    rows[9 - 4][3] = '1';
    rows[9 - 5][3] = '1';
    rows[9 - 5][4] = '1';
    t.loadRows(rows);
    t.board.calCascadeStar(3, 2);
    ASSERT_EQ(t.board.selection().size(), 5u);

    const std::vector<Cell> hops = t.board.upAndDownCells();
    std::set<std::pair<int, int>> expected;
    // Column 2 hops from row 3 up, column 3 from row 4 and column 4 from row 5. Column 3 ends at
    // row 8 because (9,3) is empty, which gives 7 + 5 + 5 = 17 cells.
    for (int r = 3; r <= 9; ++r) expected.insert({r, 2});
    for (int r = 4; r <= 8; ++r) expected.insert({r, 3});
    for (int r = 5; r <= 9; ++r) expected.insert({r, 4});
    EXPECT_EQ(asSet(hops), expected);
    ASSERT_EQ(hops.size(), expected.size());
    EXPECT_EQ(hops.front(), (Cell{3, 2}));
    EXPECT_EQ(hops.back(), (Cell{9, 4}));
    // Hops come out row by row, not column by column, although the range of rows is decided per
    // column.
    EXPECT_TRUE(std::is_sorted(hops.begin(), hops.end(), [](const Cell& a, const Cell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    }));

    t.board.clearSelection();
    EXPECT_TRUE(t.board.upAndDownCells().empty());
}

TEST(Hop, LoneTileHopsWithTheTilesAboveIt) {
    TestBoard t;
    t.loadRows({"3.........", "2.........", "1.........", "23........"});
    // The colour 1 tile has no partner, so the selection is just this tile. The tile below it, in
    // row 0, does not hop.
    t.board.calCascadeStar(1, 0);
    const std::vector<Cell> expected = {{1, 0}, {2, 0}, {3, 0}};
    EXPECT_EQ(t.board.upAndDownCells(), expected);
}

TEST(Removal, GroupIsScoredRemovedAndCollapsed) {
    TestBoard t;
    t.loadRows({"3.........", "11........", "12........"});
    t.board.calCascadeStar(1, 0);
    ASSERT_EQ(t.board.selection().size(), 3u);
    // A copy, because the removal empties the board's own selection before the comparison.
    const auto selected = t.board.selection();
    const rules::Removal removal = t.board.removeCascadeStar(false);
    // Points are 5 times the square of the group size: 5 * 3 * 3 = 45.
    EXPECT_EQ(removal.points, 45);
    EXPECT_EQ(removal.removed, selected) << "removed in selection order";
    EXPECT_TRUE(removal.deselected.empty());
    EXPECT_TRUE(t.board.selection().empty());
    EXPECT_EQ(t.rows()[9], "32........") << "the 3 falls onto row 0, the 2 stays";
    EXPECT_EQ(t.board.tileCount(), 2);
    ASSERT_EQ(removal.moves.size(), 2u);
    // The 3 falls from row 2 to row 0, two cells of 64 units, and downward is negative. The list
    // holds the remaining tiles at their new places, including those that did not move.
    EXPECT_EQ(removal.moves[0].offsetY(), -128) << "row-major: the fallen 3 is at (0, 0) now";
    EXPECT_EQ(removal.moves[1].offsetY(), 0);
}

TEST(Removal, LoneTileIsOnlyDeselected) {
    TestBoard t;
    t.loadRows({"1.........", "23........"});
    const auto before = t.rows();
    t.board.calCascadeStar(0, 1);
    const rules::Removal removal = t.board.removeCascadeStar(false);
    EXPECT_EQ(removal.points, 0);
    EXPECT_TRUE(removal.removed.empty());
    // A group of one is handed back in deselected instead of removed, so the caller can still tell
    // which tile lost its selection.
    ASSERT_EQ(removal.deselected.size(), 1u);
    EXPECT_EQ(removal.deselected[0]->column, 1);
    EXPECT_TRUE(t.board.selection().empty());
    EXPECT_EQ(t.rows(), before);
    ASSERT_EQ(removal.moves.size(), 3u) << "every tile still gets its (empty) move";
    for (const rules::TileMove& m : removal.moves) EXPECT_FALSE(m.moves());
}

TEST(Removal, EmptySelectionRemovesNothingEvenWithTheHammer) {
    TestBoard t;
    t.loadRows({"12........"});
    // Passing true does not get round the empty selection: both tiles stay.
    const rules::Removal removal = t.board.removeCascadeStar(true);
    EXPECT_EQ(removal.points, 0);
    EXPECT_EQ(t.board.tileCount(), 2);
}

TEST(Removal, LargeGroupScoresInFull) {
    TestBoard t;
    std::vector<std::string> rows(10, "2222222222");
    for (int i = 0; i < 5; ++i) rows[i] = "1111111112";  // rows 5..9: 45 tiles of colour 1
    t.loadRows(rows);
    t.board.calCascadeStar(9, 0);
    ASSERT_EQ(t.board.selection().size(), 45u);
    // 5 * 45 * 45 = 10125; the score has no upper cap at this size. 100 - 45 leaves 55 tiles.
    EXPECT_EQ(t.board.removeCascadeStar(false).points, 10125);
    EXPECT_EQ(t.board.tileCount(), 55);
}

}  // namespace

namespace {

TEST(Removal, AReusedResultIsRefilledNotAppended) {
    TestBoard t;
    t.loadRows({"3.........", "11........", "12........"});
    rules::Removal removal;
    t.board.calCascadeStar(1, 0);
    t.board.removeCascadeStar(false, removal);
    ASSERT_EQ(removal.removed.size(), 3u);
    t.board.calCascadeStar(0, 1);  // the lone 2
    // The caller's object still holds three removed tiles and 45 points from the first call. Each
    // field has to be reset, or the caller would handle those tiles a second time.
    t.board.removeCascadeStar(false, removal);
    EXPECT_EQ(removal.points, 0);
    EXPECT_TRUE(removal.removed.empty());
    EXPECT_EQ(removal.deselected.size(), 1u);
    EXPECT_EQ(removal.moves.size(), 2u);
}

}  // namespace
