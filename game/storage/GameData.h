#pragma once
// The player's progress record: sound switch, saved-board flag, best score, the
// level and scores of a saved board, coins and the two tools' stock. Screens change
// the fields directly and then call Save(). Each field has its own key in the store.
#include <climits>

class GameData {
public:
    static bool Create();
    static GameData* share();
    static void Destroy();

    // Reads every field whose key is stored, then keeps each in its range (below): what
    // the file holds is outside input, edited or damaged text included.
    bool Load();
    // Writes all ten fields as one batch: a save cut short keeps the old record.
    void Save();

    // The board of an interrupted level: 100 cells, row after row.
    void SetMapData(int* cells);
    // Restores the saved board; without one of exactly 100 cells it only clears have_map.
    void GetMapData(int* cells);

    // The twelve-entry icon assignment of the tile colours.
    void SaveIcon(int* icons);
    void LoadIcon(int* icons);

    static constexpr int kMapCells = 100;
    static constexpr int kIconCount = 12;
    // The highest level whose target, level x 2200 + 1000, still fits an int.
    static constexpr int kMaxLevel = (INT_MAX - 1000) / 2200;

    // Ranges kept by Load(), a value outside its range taking the nearer end: the flags
    // are 0 or 1 (the store reads only "1" as true); curr_map 0 to kMaxLevel; the scores
    // (high_score, last_score, level_score), coins, item_01 and item_02 0 to INT_MAX.
    bool sfx_switch = true;
    bool is_first = true;
    bool have_map = false;
    int high_score = 0;
    int curr_map = 0;
    int last_score = 0;
    int level_score = 0;
    int coins = 10;
    int item_01 = 3;
    int item_02 = 3;
};
