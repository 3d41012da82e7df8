/*
 * Checks the mapping between screen positions and board cells, and the cell tests that go with it.
 * boardOrigin places the board, cellCentre turns a cell into a point and cellOfTouch turns a point
 * back into a cell. cellOfTouch can return a cell outside the board, so its result needs isInside
 * before it serves as an index.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rules/BoardTypes.h"
#include "rules/Geometry.h"

namespace {

using rules::Cell;

TEST(BoardOrigin, CentresTheBoardAndKeepsItTwoHundredAboveTheDesignBox) {
    const rules::Point tall = rules::boardOrigin(640, 1136);
    EXPECT_FLOAT_EQ(tall.x, 0);
    EXPECT_FLOAT_EQ(tall.y, 200);
    const rules::Point wide = rules::boardOrigin(720, 1280);
    // Half of the extra size goes in front of the board: (720 - 640) / 2 = 40, and (1280 - 1136) /
    // 2 + 200 = 272.
    EXPECT_FLOAT_EQ(wide.x, 40);
    EXPECT_FLOAT_EQ(wide.y, 272);
    const rules::Point centre = rules::cellCentre(wide, 9, 3);
    EXPECT_FLOAT_EQ(centre.x, 40 + 3 * 64 + 32);
    EXPECT_FLOAT_EQ(centre.y, 272 + 9 * 64 + 32);
}

struct TouchCase {
    double dx, dy;  // offset from the board origin
    Cell cell;
    bool onBoard;
};

// The offset divided by 64 loses its fraction toward zero: -63.9 / 64 becomes 0, while -64 / 64
// becomes -1. So a strip just under one cell wide to the left of the board and below it still
// counts as column 0 or row 0. A Cell is written row first, which is why dx = 640 with dy = 100
// gives {1, 10}.
TEST(CellOfTouch, TruncatesTowardZero) {
    const rules::Point origin{40, 272};
    const TouchCase cases[] = {
        {0.0, 0.0, {0, 0}, true},
        {63.9, 63.9, {0, 0}, true},
        {64.0, 64.0, {1, 1}, true},
        {-10.0, 5.0, {0, 0}, true},      // just left of the board still maps to column 0
        {5.0, -63.9, {0, 0}, true},      // just below it to row 0
        {-70.0, 5.0, {0, -1}, false},    // a cell and more to the left is off
        {5.0, -64.0, {-1, 0}, false},
        {639.9, 639.9, {9, 9}, true},
        {640.0, 100.0, {1, 10}, false},
        {100.0, 640.0, {10, 1}, false},
    };
    for (const TouchCase& t : cases) {
        const Cell cell = rules::cellOfTouch(origin.x + t.dx, origin.y + t.dy, origin);
        EXPECT_EQ(cell, t.cell) << "offset " << t.dx << ", " << t.dy << " gave " << cell.row << "," << cell.column;
        EXPECT_EQ(rules::isInside(cell), t.onBoard) << "offset " << t.dx << ", " << t.dy;
    }
}

// Converting NaN, infinity or a value such as 1e300 to int is undefined in C++, so these touches
// need handling before the conversion and must end in a cell that isInside refuses.
TEST(CellOfTouch, NonFiniteAndHugeTouchesAreOffTheBoard) {
    const rules::Point origin{0, 200};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(rules::isInside(rules::cellOfTouch(nan, 300, origin)));
    EXPECT_FALSE(rules::isInside(rules::cellOfTouch(300, inf, origin)));
    EXPECT_FALSE(rules::isInside(rules::cellOfTouch(-inf, 300, origin)));
    EXPECT_FALSE(rules::isInside(rules::cellOfTouch(1e300, 300, origin)));
    EXPECT_FALSE(rules::isInside(rules::cellOfTouch(300, -1e300, origin)));
}

TEST(Cells, InsideOnlyForZeroToNine) {
    EXPECT_TRUE(rules::isInside(0, 0));
    EXPECT_TRUE(rules::isInside(9, 9));
    EXPECT_FALSE(rules::isInside(-1, 3));
    EXPECT_FALSE(rules::isInside(3, 10));
    EXPECT_FALSE(rules::isInside(10, 0));
    EXPECT_FALSE(rules::isInside(0, -1));
}

TEST(Cells, NeighboursShareAnEdgeAndTheBoardDoesNotWrap) {
    struct Case {
        Cell a, b;
        bool neighbours;
    };
    // {0, 9} and {1, 0} would be consecutive, 9 and 10, in a flat index of ten cells per row, so
    // rows and columns have to be compared separately.
    const Case cases[] = {
        {{4, 4}, {4, 3}, true},  {{4, 4}, {5, 4}, true},  {{4, 4}, {4, 5}, true},
        {{4, 4}, {3, 4}, true},  {{4, 4}, {5, 5}, false}, {{4, 4}, {3, 3}, false},
        {{4, 4}, {4, 4}, false}, {{4, 4}, {4, 6}, false}, {{0, 9}, {0, 0}, false},
        {{0, 9}, {1, 0}, false}, {{9, 0}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules::areNeighbours(c.a, c.b), c.neighbours) << c.a.row << "," << c.a.column << " / " << c.b.row << "," << c.b.column;
        EXPECT_EQ(rules::areNeighbours(c.b, c.a), c.neighbours);
    }
}

}  // namespace
