#pragma once
// What a tap on the play screen does, decided on the board state and the tool mode.

#include "rules/BoardTypes.h"

namespace rules {

class Board;

enum class TapAction {
    Ignore,     // off the board, on an empty cell or on a tile marked visited
    Hammer,     // hammer armed, nothing selected: remove this one tile
    SecondTap,  // the tap hit the selected group: count, praise, remove, no-move test
    Select,     // select the group at the cell
};

struct TapRoute {
    TapAction action = TapAction::Ignore;
    bool closeReshufflePanel = false;  // the reshuffle panel closes before the selection
    bool dropSelection = false;        // the old selection is dropped before the new one
};

TapRoute routeTap(const Board& board, Cell cell, int toolMode);

}  // namespace rules
