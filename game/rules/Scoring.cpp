/*
 * Turns the size of a selection into points, a label and a praise key, with groupPoints as the
 * common formula.
 */
#include "rules/Scoring.h"

namespace rules {

int groupPoints(int tileCount) {
    if (tileCount < 2) return 0;
    // Growth is quadratic: 2 tiles give 20, 5 give 125.
    return 5 * tileCount * tileCount;
}

int removalPoints(int selectionSize, bool hammerArmed) {
    if (hammerArmed) return selectionSize > 0 ? kHammerPoints : 0;
    return groupPoints(selectionSize);
}

GroupLabel groupLabelFor(int selectionSize) {
    GroupLabel label;
    if (selectionSize >= 2) {
        label.visible = true;
        label.count = selectionSize;
        label.points = groupPoints(selectionSize);
    }
    return label;
}

const char* praiseKeyFor(int groupSize) {
    // Thresholds run from high to low; the other way round, 12 tiles would already match at 6.
    if (groupSize >= 12) return "Awesome";
    if (groupSize >= 10) return "cool";
    if (groupSize >= 8) return "Great";
    if (groupSize >= 6) return "GoodJob";
    return nullptr;
}

}  // namespace rules
