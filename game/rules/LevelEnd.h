#pragma once
// Level-end decisions: the target, the result, the leftover bonus and the clearing ticks.

#include <vector>

#include "rules/BoardTypes.h"

namespace rules {

class Board;
struct TileState;

// Score the run must reach to pass level `level` (counted from 0): level * 2200 + 1000,
// kept within the int's limits.
int levelTarget(int level);

// The run's total score against the level's target; reaching it exactly is a win.
bool isLevelWon(int score, int target);

// Bonus for N tiles left without a move: 1920, 1820, 1680, 1500, 1280, 1020, 720, 380
// for 0..7, nothing for 8 or more (and for a negative count).
int leftoverBonus(int leftoverCount);

// Progress of the leftover clearing, kept by the screen between ticks.
struct LeftoverProgress {
    int leftoverCount = 0;  // tiles cleared so far, counted up to 8
};

struct ClearedTile {
    TileState* tile = nullptr;
    Cell cell;
    int labelBonus = 0;  // the bonus label shows the table value before the count is raised
};

struct LeftoverTick {
    std::vector<ClearedTile> cleared;  // in clearing order: top row first, right to left
    bool foundNoTile = false;          // the clearing is over (leftover done)
    int bonusAdded = 0;                // bonus for the pending score, only when foundNoTile
};

// One clearing tick: one tile per tick for the first seven, the eighth with the rest of
// its row, then one whole row per tick, skipping empty rows. A tick that finds no tile
// reports the bonus for min(N, 8). Clears the cells it takes.
LeftoverTick clearLeftoverTick(Board& board, LeftoverProgress& progress);

}  // namespace rules
