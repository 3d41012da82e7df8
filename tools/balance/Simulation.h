#pragma once
// Whole runs of the game played by a bot: deal a level, play until no move is left, add the
// leftover bonus, and go on while the run's total reaches the level's target.
#include <cstdint>
#include <vector>

#include "Players.h"

namespace balance {

// What one level of one run came to.
struct LevelResult {
    int level = 0;      // counted from 0
    bool passed = false;
    int points = 0;     // scored by the moves
    int bonus = 0;      // leftover bonus
    int leftover = 0;   // tiles left without a move
    int moves = 0;
    int total = 0;      // the run's score after this level
};

// Plays one level on `grid` until no move is left; total is the run's score before it.
LevelResult playLevel(Player& player, PlayedBoard& board, const rules::Grid& grid, int level, int total);

// Plays one run from `seed` (the dealing stream starts with srand(seed)) for at most
// `maxLevels` levels; fills `levels` in order. The last entry is the failed level unless
// the run reached maxLevels.
void playRun(Player& player, std::uint32_t seed, int maxLevels, std::vector<LevelResult>& levels);

// Sums of int samples, exact in any order, so a figure does not depend on the threads.
struct Sample {
    std::int64_t count = 0;
    std::int64_t sum = 0;
    std::int64_t sumSquares = 0;
    void add(std::int64_t v) {
        ++count;
        sum += v;
        sumSquares += v * v;
    }
    void merge(const Sample& o) {
        count += o.count;
        sum += o.sum;
        sumSquares += o.sumSquares;
    }
    double mean() const;
    double spread() const;  // standard deviation of the samples
};

struct LevelStats {
    std::int64_t reached = 0;
    std::int64_t passed = 0;
    Sample points, bonus, leftover, moves, total;
    void add(const LevelResult& r);
    void merge(const LevelStats& o);
};

struct BatchOptions {
    PlayerOptions player;
    std::int64_t runs = 1000;
    std::uint32_t seed = 1;  // run i deals from seed + i, the same boards for every player
    int maxLevels = 60;
    int threads = 0;          // 0: every core
};

struct BatchResult {
    PlayerOptions player;
    std::int64_t runs = 0;
    double seconds = 0;
    std::vector<LevelStats> levels;  // index = level
};

BatchResult runBatch(const BatchOptions& options);

}  // namespace balance
