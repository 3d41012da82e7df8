/*
 * Decides the target and the result of a level and empties the board of its leftover tiles. The
 * caller repeats clearLeftoverTick with the same LeftoverProgress until foundNoTile is set. The
 * count kept there picks both the label on each tile and the final bonus.
 */
#include "rules/LevelEnd.h"

#include <climits>

#include "rules/Board.h"

namespace rules {

int levelTarget(int level) {
    // Worked out wide, so a level far past any real run gets the int's limit, not a wrap.
    const long long target = static_cast<long long>(level) * 2200 + 1000;
    if (target > INT_MAX) return INT_MAX;
    if (target < INT_MIN) return INT_MIN;
    return static_cast<int>(target);
}

bool isLevelWon(int score, int target) { return score >= target; }

int leftoverBonus(int leftoverCount) {
    static constexpr int kBonus[] = {1920, 1820, 1680, 1500, 1280, 1020, 720, 380};
    constexpr int kTableSize = static_cast<int>(sizeof kBonus / sizeof kBonus[0]);
    if (leftoverCount < 0 || leftoverCount >= kTableSize) return 0;
    return kBonus[leftoverCount];
}

LeftoverTick clearLeftoverTick(Board& board, LeftoverProgress& progress) {
    constexpr int kCountCap = 8;
    LeftoverTick tick;
    for (int r = kRows - 1; r >= 0; --r) {
        bool rowHadTile = false;
        for (int c = kColumns - 1; c >= 0; --c) {
            if (board.colourAt(r, c) == kEmpty) continue;
            rowHadTile = true;
            ClearedTile cleared;
            cleared.cell = {r, c};
            // Read before the count rises: with three leftovers the labels show 1920, 1820 and
            // 1680, while the closing bonus is 1500.
            cleared.labelBonus = leftoverBonus(progress.leftoverCount);
            cleared.tile = board.takeTile(r, c);
            tick.cleared.push_back(cleared);
            if (progress.leftoverCount <= 7) ++progress.leftoverCount;
            // Tiles one to seven leave here; the eighth brings the count to 8, so the loop carries
            // on through its row.
            if (progress.leftoverCount != kCountCap) return tick;
        }
        // An empty row does not end the tick; the scan goes on to the row below.
        if (progress.leftoverCount == kCountCap && rowHadTile) return tick;
    }
    tick.foundNoTile = true;
    tick.bonusAdded = leftoverBonus(progress.leftoverCount);
    return tick;
}

}  // namespace rules
