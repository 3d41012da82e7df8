#include "rules/Geometry.h"

#include <cmath>

namespace rules {

Point boardOrigin(float windowWidth, float windowHeight) {
    return {(windowWidth - 640.0f) / 2.0f, (windowHeight - 1136.0f) / 2.0f + 200.0f};
}

Point cellCentre(Point origin, int row, int column) {
    return {origin.x + static_cast<float>(column * kCellSize + kCellSize / 2),
            origin.y + static_cast<float>(row * kCellSize + kCellSize / 2)};
}

namespace {

// Truncates toward zero; values the int cannot hold (or NaN) become an off-board index
// instead of an undefined conversion.
int truncatedIndex(double offset) {
    const double cells = offset / kCellSize;
    if (!(cells > -1000.0 && cells < 1000.0)) return -1000;
    return static_cast<int>(std::trunc(cells));
}

}  // namespace

Cell cellOfTouch(double x, double y, Point origin) {
    Cell cell;
    cell.column = truncatedIndex(x - static_cast<double>(origin.x));
    cell.row = truncatedIndex(y - static_cast<double>(origin.y));
    return cell;
}

}  // namespace rules
