#pragma once
// Dealing a new board and checking a restored one. Random numbers come from the C library's
// rand(); the caller seeds it (srand(time(NULL)) when a play screen is built).

#include <utility>

#include "rules/BoardTypes.h"

namespace rules {

// Every cell, row 0..9 and within it column 0..9, gets rand() % 5 + 1. No other constraint.
void dealBoard(Grid& grid);

// Identity 0..11, then 24 times: a = rand() % 12, then b = rand() % 12, swap entries a and b.
void dealIcons(IconAssignment& icons);

// The same two deals drawing from `next` (any callable returning rand()-like ints) instead
// of the C library's one shared stream: the balancing tools deal many games at once.
template <typename Next>
void dealBoardFrom(Grid& grid, Next&& next) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) grid[r][c] = next() % kColourCount + 1;
}

template <typename Next>
void dealIconsFrom(IconAssignment& icons, Next&& next) {
    for (int i = 0; i < kIconCount; ++i) icons[i] = i;
    for (int n = 0; n < 24; ++n) {
        // Two statements: the draw order a then b is part of the deal.
        const int a = next() % kIconCount;
        const int b = next() % kIconCount;
        std::swap(icons[a], icons[b]);
    }
}

// A grid may only hold 0..5 before tiles are made from it.
bool isValidGrid(const Grid& grid);

// The assignment must be a permutation of 0..11.
bool isValidIconAssignment(const IconAssignment& icons);

// Icon picture index (0..11) shown by colour code 1..5; -1 for any other code.
int iconIndexOfType(const IconAssignment& icons, int type);

}  // namespace rules
