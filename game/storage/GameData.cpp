/*
 * Holds one progress record in memory and copies it to and from the sqliteDB key-value store.
 * Create must run before share, which otherwise returns null. Scalar fields and icons are stored
 * under a key each, while the board is a single blob. Destroy drops the record without saving it.
 */
#include "storage/GameData.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "storage/sqliteDB.h"

namespace {

GameData* instance = nullptr;

const char* const kMapKey = "MapData";

// Room for "icon_" and any int, so the name is never cut.
void iconKey(int index, char (&key)[24]) { std::snprintf(key, sizeof key, "icon_%d", index); }

int bounded(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

}  // namespace

bool GameData::Create() {
    if (!instance) instance = new GameData();
    return true;
}

GameData* GameData::share() { return instance; }

void GameData::Destroy() {
    delete instance;
    instance = nullptr;
}

bool GameData::Load() {
    sqliteDB* db = sqliteDB::Share();
    // The current value is passed as the default, so a missing or empty key leaves the field as it
    // was.
    sfx_switch = db->getBoolForKey("sfx_switch", sfx_switch);
    is_first = db->getBoolForKey("is_first", is_first);
    have_map = db->getBoolForKey("have_map", have_map);
    high_score = db->getIntegerForKey("high_score", high_score);
    last_score = db->getIntegerForKey("last_score", last_score);
    level_score = db->getIntegerForKey("level_score", level_score);
    curr_map = db->getIntegerForKey("curr_map", curr_map);
    coins = db->getIntegerForKey("coins", coins);
    item_01 = db->getIntegerForKey("item_01", item_01);
    item_02 = db->getIntegerForKey("item_02", item_02);
    high_score = bounded(high_score, 0, INT_MAX);
    last_score = bounded(last_score, 0, INT_MAX);
    level_score = bounded(level_score, 0, INT_MAX);
    // The upper bound works out to 976128, and 976128 * 2200 + 1000 = 2147482600 still fits an
    // int.
    curr_map = bounded(curr_map, 0, kMaxLevel);
    coins = bounded(coins, 0, INT_MAX);
    item_01 = bounded(item_01, 0, INT_MAX);
    item_02 = bounded(item_02, 0, INT_MAX);
    return true;
}

void GameData::Save() {
    sqliteDB* db = sqliteDB::Share();
    // Leaving the scope without commit rolls the batch back, and one failed write inside it makes
    // commit roll back too.
    sqliteDB::Batch batch(db);
    db->setBoolForKey("sfx_switch", sfx_switch);
    db->setBoolForKey("is_first", is_first);
    db->setBoolForKey("have_map", have_map);
    db->setIntegerForKey("high_score", high_score);
    db->setIntegerForKey("last_score", last_score);
    db->setIntegerForKey("level_score", level_score);
    db->setIntegerForKey("curr_map", curr_map);
    db->setIntegerForKey("coins", coins);
    db->setIntegerForKey("item_01", item_01);
    db->setIntegerForKey("item_02", item_02);
    batch.commit();
}

void GameData::SetMapData(int* cells) {
    if (!cells) return;
    unsigned char bytes[kMapCells];
    // Only the low byte is kept: -1 is stored as 255 and comes back as -1 through int8_t in
    // GetMapData. Cells must lie in -128 to 127 to survive the round trip.
    for (int i = 0; i < kMapCells; ++i) bytes[i] = static_cast<unsigned char>(cells[i] & 0xFF);
    sqliteDB::Share()->setBlobForKey(kMapKey, bytes, kMapCells);
}

void GameData::GetMapData(int* cells) {
    int count = 0;
    void* bytes = sqliteDB::Share()->getBlobForKey(kMapKey, count);
    if (bytes && count == kMapCells && cells) {
        const auto* board = static_cast<const std::int8_t*>(bytes);
        for (int i = 0; i < kMapCells; ++i) cells[i] = board[i];
    } else {
        // The array is left untouched here, and the cleared flag reaches the store only with the
        // next Save.
        have_map = false;
    }
    // The store returns a malloc block owned by the caller; free also accepts the null of a failed
    // read.
    std::free(bytes);
}

void GameData::SaveIcon(int* icons) {
    if (!icons) return;
    sqliteDB* db = sqliteDB::Share();
    sqliteDB::Batch batch(db);
    char key[24];
    for (int i = 0; i < kIconCount; ++i) {
        iconKey(i, key);
        db->setIntegerForKey(key, icons[i]);
    }
    batch.commit();
}

void GameData::LoadIcon(int* icons) {
    if (!icons) return;
    sqliteDB* db = sqliteDB::Share();
    char key[24];
    for (int i = 0; i < kIconCount; ++i) {
        iconKey(i, key);
        // The caller's entry is the default, so the array must be filled before the call.
        icons[i] = db->getIntegerForKey(key, icons[i]);
    }
}
