#include "rules/Deal.h"

#include <cstdlib>
#include <utility>

namespace rules {

void dealBoard(Grid& grid) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) grid[r][c] = std::rand() % kColourCount + 1;
}

void dealIcons(IconAssignment& icons) {
    for (int i = 0; i < kIconCount; ++i) icons[i] = i;
    for (int n = 0; n < 24; ++n) {
        // Two statements: the draw order a then b is part of the deal.
        const int a = std::rand() % kIconCount;
        const int b = std::rand() % kIconCount;
        std::swap(icons[a], icons[b]);
    }
}

bool isValidGrid(const Grid& grid) {
    for (const auto& row : grid)
        for (int v : row)
            if (v < kEmpty || v > kColourCount) return false;
    return true;
}

bool isValidIconAssignment(const IconAssignment& icons) {
    bool seen[kIconCount] = {};
    for (int v : icons) {
        if (v < 0 || v >= kIconCount || seen[v]) return false;
        seen[v] = true;
    }
    return true;
}

int iconIndexOfType(const IconAssignment& icons, int type) {
    if (type < 1 || type > kColourCount) return -1;
    return icons[type - 1];
}

}  // namespace rules
