/*
 * Turns batch results into CSV rows and a one-line summary per player. Both divide through share
 * and write to a stream the caller picks. Number formatting is set on that stream and persists, so
 * each figure relies on the last precision set before it.
 */
#include "Report.h"

#include <iomanip>

#include "rules/LevelEnd.h"

namespace balance {
namespace {

// Gives 0 instead of dividing by zero when there is nothing to count.
double share(std::int64_t part, std::int64_t whole) {
    return whole > 0 ? static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

}  // namespace

void writeCsv(std::ostream& out, const std::vector<BatchResult>& results) {
    out << "player,level,target,runs,reached,passed,share_passed,pass_rate_reached,"
           "mean_total,sd_total,mean_points,sd_points,mean_bonus,mean_leftover,mean_moves,sd_moves\n";
    out << std::fixed;
    for (const BatchResult& r : results)
        for (std::size_t i = 0; i < r.levels.size(); ++i) {
            const LevelStats& s = r.levels[i];
            // Passes are related first to all runs, then to the runs that got this far: with 1000
            // runs, 400 reaching and 100 passing, the row shows 0.1000 and 0.2500.
            out << playerName(r.player.kind) << ',' << i + 1 << ',' << rules::levelTarget(static_cast<int>(i)) << ','
                << r.runs << ',' << s.reached << ',' << s.passed << ',' << std::setprecision(4)
                << share(s.passed, r.runs) << ',' << share(s.passed, s.reached) << ',' << std::setprecision(1)
                << s.total.mean() << ',' << s.total.spread() << ',' << s.points.mean() << ',' << s.points.spread()
                << ',' << s.bonus.mean() << ',' << std::setprecision(2) << s.leftover.mean() << ','
                << s.moves.mean() << ',' << s.moves.spread() << '\n';
        }
}

int firstLevelHalfFail(const BatchResult& result) {
    // Doubling avoids rounding: of 1001 runs, 500 passes give 1000 and count as fewer than half,
    // 501 give 1002 and do not.
    for (std::size_t i = 0; i < result.levels.size(); ++i)
        if (2 * result.levels[i].passed < result.runs) return static_cast<int>(i) + 1;
    return 0;
}

void writeSummary(std::ostream& out, const BatchResult& r) {
    out << std::left << std::setw(10) << playerName(r.player.kind);
    if (r.player.kind == PlayerKind::Lookahead) out << "(depth " << r.player.depth << ", width " << r.player.width << ") ";
    out << r.runs << " runs in " << std::fixed << std::setprecision(2) << r.seconds << " s ("
        << std::setprecision(0) << (r.seconds > 0 ? static_cast<double>(r.runs) / r.seconds : 0.0) << " runs/s)";
    if (const int level = firstLevelHalfFail(r)) out << "; fewer than half pass level " << level;
    else out << "; half or more pass every level played";
    if (!r.levels.empty()) out << "; level 1 passed by " << std::setprecision(1) << 100.0 * share(r.levels[0].passed, r.runs) << " %";
    out << '\n';
}

}  // namespace balance
