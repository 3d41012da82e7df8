/*
 * Checks the opening fall of the tiles: where a tile starts, how long it falls and which cell
 * counts as the closing one. Start positions build on the board origin, with cells of 64 units and
 * tiles placed by their centres.
 */
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "rules/DropIn.h"
#include "rules/Geometry.h"

namespace {

TEST(DropIn, TilesStartTwentyOrTwentyOneRowsUp) {
    const rules::Point origin = rules::boardOrigin(640, 1136);
    const rules::Point a = rules::dropInStartPosition(origin, 0, 0);
    EXPECT_FLOAT_EQ(a.x, origin.x + 32);
    // Row 0 in an even column starts at row 20: 20 * 64 + 32 = 1312. An odd column starts one row
    // higher: 21 * 64 + 32 = 1376.
    EXPECT_FLOAT_EQ(a.y, origin.y + 1312);
    const rules::Point b = rules::dropInStartPosition(origin, 0, 1);
    EXPECT_FLOAT_EQ(b.x, origin.x + 96);
    EXPECT_FLOAT_EQ(b.y, origin.y + 1376);
    EXPECT_EQ(rules::dropInStartRow(4, 0), 24);
    EXPECT_EQ(rules::dropInStartRow(4, 7), 25);
}

TEST(DropIn, StartPositionIsTruncatedToWholeUnits) {
    const rules::Point origin{10.75f, 200.5f};
    const rules::Point p = rules::dropInStartPosition(origin, 2, 3);
    EXPECT_FLOAT_EQ(p.x, 10 + 3 * 64 + 32);
    EXPECT_FLOAT_EQ(p.y, 200 + 23 * 64 + 32);  // odd column: 21 rows up
}

TEST(DropIn, DurationsByRowColumnParityAndClosingTile) {
    EXPECT_FLOAT_EQ(rules::dropInDuration(0, 0, false), 2.0f);
    EXPECT_FLOAT_EQ(rules::dropInDuration(0, 1, false), 2.1f);
    // 2.0 + 0.9 for the row + 0.1 for the odd column is already 3.0, so being the closing tile
    // adds nothing here; in the even column below it adds 0.1.
    EXPECT_FLOAT_EQ(rules::dropInDuration(9, 9, true), 3.0f);
    EXPECT_FLOAT_EQ(rules::dropInDuration(4, 0, false), 2.4f);
    EXPECT_FLOAT_EQ(rules::dropInDuration(4, 0, true), 2.5f);
}

TEST(DropIn, ClosingTileIsTheLastNonEmptyCellInRowOrder) {
    rules::Cell cell{-1, -1};
    rules::Grid grid{};
    EXPECT_FALSE(rules::closingCell(grid, cell)) << "an empty board has none";
    // The last string is row 0, so the full row lies at the bottom and (4, 0) comes after (0, 9)
    // in row order.
    grid = rules_test::gridFromRows({"1.........", "1.........", "1.........", "1.........", "1111111111"});
    ASSERT_TRUE(rules::closingCell(grid, cell));
    EXPECT_EQ(cell, (rules::Cell{4, 0}));
    for (auto& row : grid) row.fill(2);
    ASSERT_TRUE(rules::closingCell(grid, cell));
    EXPECT_EQ(cell, (rules::Cell{9, 9}));
}

}  // namespace
