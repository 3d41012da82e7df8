/*
 * Stores the paused level as one batch, filled by the dialog and the progress record, and
 * withdraws it by clearing the record's flag once the level is decided.
 */
#include "play/SavePoint.h"

#include "play/DialogLayer.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"

namespace play {

bool StoreSavePoint(const rules::SavePoint& point, DialogLayer& dialog) {
    GameData* data = GameData::share();
    sqliteDB* db = sqliteDB::Share();
    if (!data || !db) return false;
    // Without a transaction nothing is written: single writes could store the flag
    // without the board.
    if (!db->beginBatch()) return false;
    // Copied ahead of the first change, so a refused commit can put the whole record back.
    const GameData before = *data;
    int cells[rules::kRows][rules::kColumns];
    for (int r = 0; r < rules::kRows; ++r)
        for (int c = 0; c < rules::kColumns; ++c) cells[r][c] = point.grid[r][c];
    dialog.setCurrMapInfo(cells, point.level, point.score, point.levelScore);
    int icons[rules::kIconCount];
    for (int i = 0; i < rules::kIconCount; ++i) icons[i] = point.icons[i];
    data->SaveIcon(icons);
    if (db->commitBatch()) return true;
    *data = before;
    return false;
}

void DropSavePoint() {
    GameData* data = GameData::share();
    // With the flag already clear, the store is not written again.
    if (!data || !data->have_map) return;
    data->have_map = false;
    data->Save();
}

}  // namespace play
