#pragma once
// Dealing a new board and checking a restored one. Random numbers come from the C library's
// rand(); the caller seeds it (srand(time(NULL)) when a play screen is built).

#include "rules/BoardTypes.h"

namespace rules {

// Every cell, row 0..9 and within it column 0..9, gets rand() % 5 + 1. No other constraint.
void dealBoard(Grid& grid);

// Identity 0..11, then 24 times: a = rand() % 12, then b = rand() % 12, swap entries a and b.
void dealIcons(IconAssignment& icons);

// A grid may only hold 0..5 before tiles are made from it.
bool isValidGrid(const Grid& grid);

// The assignment must be a permutation of 0..11.
bool isValidIconAssignment(const IconAssignment& icons);

// Icon picture index (0..11) shown by colour code 1..5; -1 for any other code.
int iconIndexOfType(const IconAssignment& icons, int type);

}  // namespace rules
