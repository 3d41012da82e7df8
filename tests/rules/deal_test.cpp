/*
 * Pins dealing to an exact sequence of std::rand() calls as well as to its result. A test seeds
 * the generator, works out the expected board or icon order from its own draws, seeds again with
 * the same value and runs the real deal. One further draw afterwards shows whether the deal used
 * as many numbers as expected. Other tests sweep many seeds for legal output and try the validity
 * checks and the icon lookup on hand-made data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "rules/Deal.h"

namespace {

TEST(DealBoard, FillsEveryCellRowAfterRowWithOneDrawEach) {
    for (unsigned seed : {1u, 7u, 12345u}) {
        std::srand(seed);
        // One draw more than there are cells: the extra one is what rand() must return next if the
        // deal took exactly one draw per cell.
        int draws[rules::kCellCount + 1];
        for (int& d : draws) d = std::rand();

        std::srand(seed);
        rules::Grid grid{};
        rules::dealBoard(grid);
        for (int r = 0; r < rules::kRows; ++r)
            for (int c = 0; c < rules::kColumns; ++c)
                ASSERT_EQ(grid[r][c], draws[r * 10 + c] % 5 + 1) << "seed " << seed << " cell " << r << "," << c;
        EXPECT_EQ(std::rand(), draws[rules::kCellCount]) << "exactly 100 draws";
    }
}

TEST(DealBoard, OnlyColoursOneToFive) {
    for (unsigned seed = 0; seed < 200; ++seed) {
        std::srand(seed);
        rules::Grid grid{};
        rules::dealBoard(grid);
        for (const auto& row : grid)
            for (int v : row) ASSERT_TRUE(v >= 1 && v <= 5) << "seed " << seed;
        EXPECT_TRUE(rules::isValidGrid(grid));
    }
}

TEST(DealIcons, TwentyFourSwapsDrawnAThenB) {
    for (unsigned seed : {3u, 99u, 2026u}) {
        std::srand(seed);
        rules::IconAssignment expected;
        for (int i = 0; i < 12; ++i) expected[i] = i;
        for (int n = 0; n < 24; ++n) {
            // Drawn in two statements, because the order of two rand() calls inside one argument
            // list would be unspecified. When a equals b the swap changes nothing but has still
            // used up two draws.
            const int a = std::rand() % 12;
            const int b = std::rand() % 12;
            std::swap(expected[a], expected[b]);
        }
        const int next = std::rand();

        std::srand(seed);
        rules::IconAssignment icons{};
        icons.fill(-5);  // whatever was there before does not matter
        rules::dealIcons(icons);
        EXPECT_EQ(icons, expected) << "seed " << seed;
        EXPECT_EQ(std::rand(), next) << "exactly 48 draws";
    }
}

TEST(DealIcons, AlwaysAPermutation) {
    for (unsigned seed = 0; seed < 300; ++seed) {
        std::srand(seed);
        rules::IconAssignment icons{};
        rules::dealIcons(icons);
        ASSERT_TRUE(rules::isValidIconAssignment(icons)) << "seed " << seed;
        rules::IconAssignment sorted = icons;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < 12; ++i) ASSERT_EQ(sorted[i], i);
    }
}

TEST(RestoredState, ValidityChecks) {
    rules::Grid grid{};
    EXPECT_TRUE(rules::isValidGrid(grid)) << "an empty board is a board";
    grid[3][4] = 5;
    EXPECT_TRUE(rules::isValidGrid(grid));
    // 0 is an empty cell and 1 to 5 are colours, so 6 and -1 are the nearest values outside the
    // range on either side.
    grid[9][9] = 6;
    EXPECT_FALSE(rules::isValidGrid(grid));
    grid[9][9] = -1;
    EXPECT_FALSE(rules::isValidGrid(grid));

    rules::IconAssignment icons{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_TRUE(rules::isValidIconAssignment(icons));
    icons[5] = 4;  // duplicate
    EXPECT_FALSE(rules::isValidIconAssignment(icons));
    icons[5] = 12;
    EXPECT_FALSE(rules::isValidIconAssignment(icons));
    icons[5] = -1;
    EXPECT_FALSE(rules::isValidIconAssignment(icons));
}

TEST(IconOfType, EntryTypeMinusOne) {
    const rules::IconAssignment icons{{7, 3, 11, 0, 5, 1, 2, 4, 6, 8, 9, 10}};
    EXPECT_EQ(rules::iconIndexOfType(icons, 1), 7);
    EXPECT_EQ(rules::iconIndexOfType(icons, 3), 11);
    EXPECT_EQ(rules::iconIndexOfType(icons, 5), 5);
    EXPECT_EQ(rules::iconIndexOfType(icons, 0), -1);
    // Entry 5 exists in the array, so type 6 has to be refused by the range of types, 1 to 5, and
    // not by the array's size.
    EXPECT_EQ(rules::iconIndexOfType(icons, 6), -1);
}

}  // namespace
