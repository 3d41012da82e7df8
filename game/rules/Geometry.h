#pragma once
// Where the board and its cells lie on the screen, in design units.

#include "rules/BoardTypes.h"

namespace rules {

constexpr int kCellSize = 64;

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

// Lower-left corner of the board in a window of W x H design units: centred horizontally,
// 200 units above the bottom of the centred 640 x 1136 box.
Point boardOrigin(float windowWidth, float windowHeight);

// Centre of a cell: origin + (column * 64 + 32, row * 64 + 32).
Point cellCentre(Point origin, int row, int column);

// Cell under a touch: (x - origin x) / 64 and (y - origin y) / 64 in double precision,
// truncated toward zero, so a touch just left of or below the board still maps to 0.
// Far-off or non-finite input gives a cell outside the board.
Cell cellOfTouch(double x, double y, Point origin);

}  // namespace rules
