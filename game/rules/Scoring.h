#pragma once
// Points of a move and the texts a move shows, as plain decisions.

namespace rules {

constexpr int kHammerPoints = 100;

// A group of n >= 2 tiles is worth 5 * n * n; smaller groups are worth nothing.
int groupPoints(int tileCount);

// Points of a second tap: 100 with the hammer armed (any non-empty selection), otherwise
// the group points; 0 means nothing is removed (the selection is only dropped).
int removalPoints(int selectionSize, bool hammerArmed);

// The group label: shown for two or more tiles with the size and the value (the two
// arguments of "linkMsg"), hidden otherwise.
struct GroupLabel {
    bool visible = false;
    int count = 0;
    int points = 0;
};
GroupLabel groupLabelFor(int selectionSize);

// String-table key of the praise for a removed group, or nullptr for five tiles or fewer:
// 12+ "Awesome", 10-11 "cool", 8-9 "Great", 6-7 "GoodJob".
const char* praiseKeyFor(int groupSize);

}  // namespace rules
