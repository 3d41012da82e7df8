/*
 * Binds the dealing templates to the shared std::rand() stream and checks grids and icon
 * assignments without changing them.
 */
#include "rules/Deal.h"

#include <cstdlib>

namespace rules {

void dealBoard(Grid& grid) {
    dealBoardFrom(grid, [] { return std::rand(); });
}

void dealIcons(IconAssignment& icons) {
    dealIconsFrom(icons, [] { return std::rand(); });
}

bool isValidGrid(const Grid& grid) {
    for (const auto& row : grid)
        for (int v : row)
            if (v < kEmpty || v > kColourCount) return false;
    return true;
}

bool isValidIconAssignment(const IconAssignment& icons) {
    // Twelve entries in range with no repeat must cover 0..11, so no separate search for a missing
    // picture is needed.
    bool seen[kIconCount] = {};
    for (int v : icons) {
        // The range test has to come first, as it keeps seen[v] inside the array.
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
