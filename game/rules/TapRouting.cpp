/*
 * Maps a tap to an action by reading the board and the tool mode, changing neither.
 */
#include "rules/TapRouting.h"

#include "rules/Board.h"
#include "rules/Tools.h"

namespace rules {

TapRoute routeTap(const Board& board, Cell cell, int toolMode) {
    TapRoute route;
    // The untouched route still says Ignore.
    if (!board.getStarFormRC(cell.row, cell.column)) return route;
    // Tool mode counts only while nothing is selected; with a selection, the tapped cell alone
    // decides.
    if (board.selection().empty()) {
        if (toolMode == kHammerMode) {
            route.action = TapAction::Hammer;
            return route;
        }
        route.closeReshufflePanel = toolMode == kReshuffleMode;
        route.action = TapAction::Select;
        return route;
    }
    if (board.starIsExsit(cell.row, cell.column)) {
        route.action = TapAction::SecondTap;
        return route;
    }
    route.dropSelection = true;
    route.action = TapAction::Select;
    return route;
}

}  // namespace rules
