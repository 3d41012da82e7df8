#pragma once
// The achievements by name, and the one table of what each one counts. An id is the
// "ID" column of "Achievement.csv" (names, icon and stage targets live there); what a
// player does to move it on is here, and the screens count through these names only.
namespace achievement {

constexpr int kLevelReached = 1;   // the highest level number reached (a value, never lowered)
constexpr int kHammerUses = 2;     // one per hammer used
constexpr int kReshuffleUses = 3;  // one per reshuffle used
constexpr int kFirstTileIcon = 4;  // 4..15: tiles removed of tile picture 0..11
constexpr int kTileIcons = 12;
constexpr int kCount = 15;         // ids 1..kCount

enum class Counts {
    LevelReached,   // SetVal(level number) when a level begins
    HammerUses,     // Count(1) per use, with the piece taken (tools::UsePiece)
    ReshuffleUses,  // the same for the reshuffle
    TilesRemoved,   // Count(tiles) per group removed of the row's tile picture
};

struct Row {
    int id;
    Counts counts;
    int icon;  // the tile picture a TilesRemoved row counts; -1 for the others
};

// Every achievement, in id order.
inline constexpr Row kTable[kCount] = {
    {kLevelReached, Counts::LevelReached, -1},
    {kHammerUses, Counts::HammerUses, -1},
    {kReshuffleUses, Counts::ReshuffleUses, -1},
    {4, Counts::TilesRemoved, 0},
    {5, Counts::TilesRemoved, 1},
    {6, Counts::TilesRemoved, 2},
    {7, Counts::TilesRemoved, 3},
    {8, Counts::TilesRemoved, 4},
    {9, Counts::TilesRemoved, 5},
    {10, Counts::TilesRemoved, 6},
    {11, Counts::TilesRemoved, 7},
    {12, Counts::TilesRemoved, 8},
    {13, Counts::TilesRemoved, 9},
    {14, Counts::TilesRemoved, 10},
    {15, Counts::TilesRemoved, 11},
};

// The achievement counting tiles of tile picture `icon` (0..11); 0 (no achievement)
// for any other value.
constexpr int OfTileIcon(int icon) {
    for (const Row& row : kTable) {
        if (row.counts == Counts::TilesRemoved && row.icon == icon) return row.id;
    }
    return 0;
}

}  // namespace achievement
