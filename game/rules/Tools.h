#pragma once
// Tool modes and the pure parts of the two tools.

namespace rules {

// Tool mode of the play screen; the armed values are the tags of the tool buttons.
constexpr int kNoTool = -1;
constexpr int kHammerMode = 10;
constexpr int kReshuffleMode = 11;

// A reshuffled tile's new colour code, 1..5: rand() % 5 + 1. Its icon is icon assignment
// entry (code - 1). Independent draws: colour counts are not kept, a move is not promised.
int drawReshuffleType();

}  // namespace rules
