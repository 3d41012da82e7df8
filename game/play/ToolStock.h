#pragma once
// Taking one piece of a tool's stock for a use: the hammer takes from item_01 and counts
// achievement 2, the reshuffle takes from item_02 and counts achievement 3. The piece and
// the count are stored as one store transaction, so a use is kept whole or not at all
// (a killed app never keeps the count without the payment, or the other way round).
class AchievementInfo;
class GameData;

namespace tools {

enum class PieceUse {
    Used,     // one piece taken and counted (and stored, when there is a store)
    Empty,    // no piece left: nothing changed
    Refused,  // the store refused the transaction: nothing changed, in memory either
    NotATool, // the mode is neither tool
};

// The stock a tool mode takes from, or null for a mode that is no tool.
int* StockOf(int toolMode, GameData& data);
// The achievement that counts a tool's uses (2 hammer, 3 reshuffle), 0 for no tool.
int AchievementOf(int toolMode);

// Takes one piece of the tool's stock and counts its achievement, in one transaction.
// Without a store at all the session keeps the use in memory.
PieceUse UsePiece(int toolMode, GameData& data, AchievementInfo& achievements);

}  // namespace tools
