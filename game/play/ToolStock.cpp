/*
 * Takes one piece from the stock counter a tool mode maps to and counts the matching achievement
 * inside one store batch. The old stock and count are noted before anything changes, so a failed
 * commit can put both back in memory.
 */
#include "play/ToolStock.h"

#include "progress/AchievementIds.h"
#include "progress/AchievementInfo.h"
#include "rules/Tools.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"

namespace tools {

int* StockOf(int toolMode, GameData& data) {
    if (toolMode == rules::kHammerMode) return &data.item_01;
    if (toolMode == rules::kReshuffleMode) return &data.item_02;
    return nullptr;
}

int AchievementOf(int toolMode) {
    if (toolMode == rules::kHammerMode) return achievement::kHammerUses;
    if (toolMode == rules::kReshuffleMode) return achievement::kReshuffleUses;
    return 0;
}

PieceUse UsePiece(int toolMode, GameData& data, AchievementInfo& achievements) {
    int* stock = StockOf(toolMode, data);
    if (!stock) return PieceUse::NotATool;
    // A negative stock counts as empty too, so it is not lowered any further.
    if (*stock < 1) return PieceUse::Empty;

    const int stockBefore = *stock;
    AchievementData* counted = achievements.GetAchievement(AchievementOf(toolMode));
    const int countBefore = counted ? counted->current : 0;

    sqliteDB* db = sqliteDB::Share();
    const bool stored = db && db->isValuesReady();
    // A batch that cannot begin returns before the stock is touched, so there is nothing to undo.
    if (stored && !db->beginBatch()) return PieceUse::Refused;
    *stock = stockBefore - 1;
    if (stored) data.Save();
    achievements.Count(AchievementOf(toolMode), 1);
    // Without a ready store the first test decides, and commitBatch is not called on a possibly
    // null db.
    if (!stored || db->commitBatch()) return PieceUse::Used;
    // Nothing reached the file: the record in memory goes back with it, or the next save
    // of anything would store the piece without its count.
    *stock = stockBefore;
    if (counted) counted->current = countBefore;
    return PieceUse::Refused;
}

}  // namespace tools
