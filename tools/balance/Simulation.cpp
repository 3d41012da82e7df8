/*
 * Plays bot games level by level and gathers their figures over many runs. runBatch starts the
 * workers, each with its own player and statistics; playRun deals the levels of one run and
 * carries the total from one to the next, and playLevel plays a single board. The per-thread
 * statistics are merged after all workers have joined. Since a run's seed depends only on its
 * number, it does not matter which worker plays it.
 */
#include "Simulation.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "DealStream.h"
#include "rules/Deal.h"
#include "rules/LevelEnd.h"

namespace balance {

LevelResult playLevel(Player& player, PlayedBoard& board, const rules::Grid& grid, int level, int total) {
    board.load(grid);
    LevelResult result;
    result.level = level;
    // Must be tested before choose, since the players pick from a move list they take to be
    // non-empty.
    while (board.hasMove()) {
        result.points += board.play(player.choose(board).cell);
        ++result.moves;
    }
    result.leftover = board.tileCount();
    result.bonus = rules::leftoverBonus(result.leftover);
    result.total = total + result.points + result.bonus;
    result.passed = rules::isLevelWon(result.total, rules::levelTarget(level));
    return result;
}

void playRun(Player& player, std::uint32_t seed, int maxLevels, std::vector<LevelResult>& levels) {
    levels.clear();
    DealStream deal(seed);
    player.startRun(seed);
    PlayedBoard board;
    int total = 0;
    for (int level = 0; level < maxLevels; ++level) {
        // A play screen deals the board, then the icons, from the same stream.
        rules::Grid grid{};
        rules::IconAssignment icons{};
        rules::dealBoardFrom(grid, deal);
        // The icons are not used here, but dealing them advances the stream; without this call the
        // next level would get a different board.
        rules::dealIconsFrom(icons, deal);
        const LevelResult result = playLevel(player, board, grid, level, total);
        total = result.total;
        levels.push_back(result);
        if (!result.passed) break;
    }
}

double Sample::mean() const { return count ? static_cast<double>(sum) / static_cast<double>(count) : 0.0; }

double Sample::spread() const {
    if (count < 2) return 0.0;
    const double m = mean();
    // Mean of the squares minus the square of the mean: samples 1 and 3 give 10 / 2 - 4 = 1.
    // Rounding can push it just below zero, hence the test before the root.
    const double var = static_cast<double>(sumSquares) / static_cast<double>(count) - m * m;
    return var > 0 ? std::sqrt(var) : 0.0;
}

void LevelStats::add(const LevelResult& r) {
    ++reached;
    if (r.passed) ++passed;
    points.add(r.points);
    bonus.add(r.bonus);
    leftover.add(r.leftover);
    moves.add(r.moves);
    total.add(r.total);
}

void LevelStats::merge(const LevelStats& o) {
    reached += o.reached;
    passed += o.passed;
    points.merge(o.points);
    bonus.merge(o.bonus);
    leftover.merge(o.leftover);
    moves.merge(o.moves);
    total.merge(o.total);
}

BatchResult runBatch(const BatchOptions& options) {
    const auto started = std::chrono::steady_clock::now();
    int threads = options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
    if (threads < 1) threads = 1;

    std::atomic<std::int64_t> nextRun{0};
    std::vector<std::vector<LevelStats>> perThread(static_cast<std::size_t>(threads));
    auto work = [&](std::vector<LevelStats>& stats) {
        std::unique_ptr<Player> player = makePlayer(options.player);
        std::vector<LevelResult> levels;
        // fetch_add hands out each run number once, so no run is played twice and fast workers
        // simply take more.
        for (std::int64_t run; (run = nextRun.fetch_add(1)) < options.runs;) {
            playRun(*player, options.seed + static_cast<std::uint32_t>(run), options.maxLevels, levels);
            if (stats.size() < levels.size()) stats.resize(levels.size());
            for (const LevelResult& r : levels) stats[static_cast<std::size_t>(r.level)].add(r);
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread does the work for slot 0. std::ref is needed so the
    // worker fills the shared vector's entry, not a copy.
    for (int t = 1; t < threads; ++t) pool.emplace_back(work, std::ref(perThread[static_cast<std::size_t>(t)]));
    work(perThread[0]);
    for (std::thread& t : pool) t.join();

    BatchResult result;
    result.player = options.player;
    result.runs = options.runs;
    for (const auto& stats : perThread) {
        if (result.levels.size() < stats.size()) result.levels.resize(stats.size());
        for (std::size_t i = 0; i < stats.size(); ++i) result.levels[i].merge(stats[i]);
    }
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return result;
}

}  // namespace balance
