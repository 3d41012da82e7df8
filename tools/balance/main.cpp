// huedrop-balance: plays many whole runs with bot players on the real rules and writes,
// per player and level, how many runs pass and how they score.
//   huedrop-balance [--runs N] [--seed S] [--players random,greedy,lookahead]
//                   [--depth D] [--width W] [--max-levels L] [--threads T] [--csv FILE]
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Report.h"
#include "Simulation.h"

namespace {

void usage(std::ostream& out) {
    out << "usage: huedrop-balance [--runs N] [--lookahead-runs N] [--seed S]\n"
           "                       [--players random,greedy,lookahead] [--depth D] [--width W]\n"
           "                       [--max-levels L] [--threads T] [--csv FILE]\n"
           "Plays N runs per player (the lookahead player --lookahead-runs, default N / 10)\n"
           "with the game's own dealing and rules, and writes one CSV row per player and level\n"
           "(standard output unless --csv).\n";
}

// Accepts a whole decimal number within low and high, both included. Missing or empty text,
// trailing characters as in "12x" and overflow reported through errno all fail, and value is then
// left unchanged.
bool parseInt(const char* text, long long low, long long high, long long& value) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (errno || *end || v < low || v > high) return false;
    value = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The -1 for lookaheadRuns marks it as not given, which parseInt can never produce for it
    // because its lower limit there is 1.
    long long runs = 10000, lookaheadRuns = -1, seed = 1, depth = 3, width = 8, maxLevels = 60, threads = 0;
    std::string players = "random,greedy,lookahead", csvPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Null when the option is the last argument; parseInt and the checks for the text options
        // both turn that into an error.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        bool ok = true;
        if (arg == "--help" || arg == "-h") {
            usage(std::cout);
            return 0;
        } else if (arg == "--runs") ok = parseInt(value, 1, 100000000, runs);
        else if (arg == "--lookahead-runs") ok = parseInt(value, 1, 100000000, lookaheadRuns);
        else if (arg == "--seed") ok = parseInt(value, 0, UINT_MAX, seed);
        else if (arg == "--depth") ok = parseInt(value, 1, 8, depth);
        else if (arg == "--width") ok = parseInt(value, 1, 256, width);
        else if (arg == "--max-levels") ok = parseInt(value, 1, 1000, maxLevels);
        else if (arg == "--threads") ok = parseInt(value, 0, 1024, threads);
        else if (arg == "--players" && value) players = value;
        else if (arg == "--csv" && value) csvPath = value;
        else ok = false;
        // Unknown options end up here as well, through the final else.
        if (!ok) {
            std::cerr << "huedrop-balance: bad or missing value for " << arg << "\n";
            usage(std::cerr);
            return 2;
        }
        // Steps over the value just used; the options that take none have already returned.
        ++i;
    }

    std::vector<balance::BatchResult> results;
    std::stringstream names(players);
    // Players are run one after another in the order given, so a name listed twice is played
    // twice.
    for (std::string name; std::getline(names, name, ',');) {
        balance::BatchOptions options;
        if (!balance::parsePlayerKind(name, options.player.kind)) {
            std::cerr << "huedrop-balance: unknown player '" << name << "' (random, greedy, lookahead)\n";
            return 2;
        }
        // The narrowing casts lose nothing, as parseInt has already limited these values.
        options.player.depth = static_cast<int>(depth);
        options.player.width = static_cast<int>(width);
        options.runs = runs;
        // Without its own count the lookahead player gets a tenth of the runs, but at least one:
        // 10000 becomes 1000, and 5 becomes 1 instead of 0.
        if (options.player.kind == balance::PlayerKind::Lookahead)
            options.runs = lookaheadRuns > 0 ? lookaheadRuns : std::max(1LL, runs / 10);
        options.seed = static_cast<std::uint32_t>(seed);
        options.maxLevels = static_cast<int>(maxLevels);
        options.threads = static_cast<int>(threads);
        results.push_back(balance::runBatch(options));
        // Goes to standard error so that standard output holds nothing but the CSV.
        balance::writeSummary(std::cerr, results.back());
    }

    if (csvPath.empty()) {
        balance::writeCsv(std::cout, results);
        return 0;
    }
    std::ofstream csv(csvPath);
    balance::writeCsv(csv, results);
    // Closing before the test flushes the buffered rows, so a late write error is noticed as well
    // as a file that could not be opened.
    csv.close();
    if (!csv) {
        std::cerr << "huedrop-balance: cannot write " << csvPath << "\n";
        return 1;
    }
    return 0;
}
