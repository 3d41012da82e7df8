// The balancing simulator plays the game's own rules: its deals are the game's, its
// moves score and collapse as the rules do, and its figures do not depend on threads.
#include <gtest/gtest.h>

#include <cstdlib>

#include "DealStream.h"
#include "PlayedBoard.h"
#include "Players.h"
#include "Simulation.h"
#include "rules/BoardFixture.h"
#include "rules/Deal.h"
#include "rules/LevelEnd.h"

namespace {

using balance::PlayerKind;

// Depth and width are filled in for every kind, so tests of the other players can leave them at
// their defaults.
std::unique_ptr<balance::Player> player(PlayerKind kind, int depth = 3, int width = 8) {
    balance::PlayerOptions options;
    options.kind = kind;
    options.depth = depth;
    options.width = width;
    return balance::makePlayer(options);
}

TEST(DealStream, GivesTheSameNumbersAsSrandAndRand) {
    // The seeds include both ends of the unsigned range. The stream is held to the C library's own
    // rand(), so the test compares against the platform it runs on.
    for (unsigned seed : {0u, 1u, 42u, 1766500000u, 0xffffffffu}) {
        balance::DealStream stream(seed);
        std::srand(seed);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(stream(), std::rand()) << "seed " << seed << " draw " << i;
    }
}

TEST(DealStream, DealsTheBoardThePlayScreenDeals) {
    // srand must come directly before the deal: rand() has one state for the whole process, and a
    // draw in between would shift the board.
    std::srand(7);
    rules::Grid expected{};
    rules::dealBoard(expected);
    balance::DealStream stream(7);
    rules::Grid dealt{};
    rules::dealBoardFrom(dealt, stream);
    EXPECT_EQ(dealt, expected);
}

// Rows are written top first, while row 0 of the grid is the bottom one. Moves come row by row
// from the bottom, left to right, each group at the first of its cells met: the 2s are listed at
// row 0, column 2, though two of their three cells lie in row 1.
TEST(PlayedBoard, ListsEveryGroupOfTwoOrMoreOnce) {
    balance::PlayedBoard board;
    board.load(rules_test::gridFromRows({
        "3....",
        "3.22.",
        "11241",
    }));
    std::vector<balance::Move> moves;
    board.listMoves(moves);
    ASSERT_EQ(moves.size(), 3u);  // the 1 1, the 2 2 2 and the 3 3; lone 4 and 1 are not moves
    EXPECT_EQ(moves[0].cell, (rules::Cell{0, 0}));
    EXPECT_EQ(moves[0].size, 2);
    EXPECT_EQ(moves[1].cell, (rules::Cell{0, 2}));
    EXPECT_EQ(moves[1].size, 3);
    EXPECT_EQ(moves[2].cell, (rules::Cell{1, 0}));
    EXPECT_EQ(moves[2].size, 2);
}

TEST(PlayLevel, GreedyClearsTwoHalvesForTheFullBonus) {
    // Ten such rows make two blocks of 50 cells. A group of n cells scores 5 * n * n, so each
    // block gives 12500 and both give 25000; the empty board adds the bonus of 1920.
    std::vector<std::string> rows(10, "1111122222");
    balance::PlayedBoard board;
    auto greedy = player(PlayerKind::Greedy);
    const balance::LevelResult r = balance::playLevel(*greedy, board, rules_test::gridFromRows(rows), 0, 0);
    EXPECT_EQ(r.moves, 2);
    EXPECT_EQ(r.points, 2 * 5 * 50 * 50);
    EXPECT_EQ(r.leftover, 0);
    EXPECT_EQ(r.bonus, 1920);
    EXPECT_EQ(r.total, 25000 + 1920);
    EXPECT_TRUE(r.passed);
}

TEST(PlayLevel, ABoardWithoutAMoveEndsAtOnceWithNoBonus) {
    std::vector<std::string> rows;
    // Neighbouring rows are shifted by one cell, so no two equal colours touch sideways or up and
    // down, and all 100 cells stay.
    for (int r = 0; r < 10; ++r) rows.push_back(r % 2 ? "1212121212" : "2121212121");
    for (PlayerKind kind : {PlayerKind::Random, PlayerKind::Greedy, PlayerKind::Lookahead}) {
        balance::PlayedBoard board;
        auto bot = player(kind);
        bot->startRun(1);
        // The last argument is the score carried into the level. With no points and no bonus the
        // total must still be 999.
        const balance::LevelResult r = balance::playLevel(*bot, board, rules_test::gridFromRows(rows), 0, 999);
        EXPECT_EQ(r.moves, 0);
        EXPECT_EQ(r.leftover, 100);
        EXPECT_EQ(r.bonus, 0);
        EXPECT_EQ(r.total, 999);
        EXPECT_FALSE(r.passed) << "999 is one short of the first target";
    }
}

// Recomputes the running total from each level's points and bonus, so a score lost or counted
// twice between levels shows at the level where it happens.
TEST(PlayRun, CarriesTheScoreAndEndsAtTheFirstMissedTarget) {
    for (PlayerKind kind : {PlayerKind::Random, PlayerKind::Greedy}) {
        auto bot = player(kind);
        for (std::uint32_t seed = 1; seed <= 40; ++seed) {
            std::vector<balance::LevelResult> levels;
            balance::playRun(*bot, seed, 30, levels);
            ASSERT_FALSE(levels.empty());
            int total = 0;
            for (std::size_t i = 0; i < levels.size(); ++i) {
                const balance::LevelResult& r = levels[i];
                EXPECT_EQ(r.level, static_cast<int>(i));
                EXPECT_EQ(r.bonus, rules::leftoverBonus(r.leftover));
                total += r.points + r.bonus;
                EXPECT_EQ(r.total, total);
                EXPECT_EQ(r.passed, total >= rules::levelTarget(r.level));
                // A later level exists only if this one was passed, so only the last result may be
                // a miss.
                if (i + 1 < levels.size()) {
                    EXPECT_TRUE(r.passed);
                }
            }
            // 30 is the cap given to playRun. A shorter list means that the run ended early, and a
            // missed target is the only accepted reason; a full list may end either way.
            if (levels.size() < 30u) {
                EXPECT_FALSE(levels.back().passed);
            }
        }
    }
}

TEST(Players, LookingAheadScoresMoreThanTakingTheLargestGroup) {
    auto greedy = player(PlayerKind::Greedy);
    auto lookahead = player(PlayerKind::Lookahead, 2, 4);
    balance::PlayedBoard board;
    long greedyTotal = 0, lookaheadTotal = 0;
    // One stream deals all 25 boards, so they differ from each other but are the same on every run
    // of the test.
    balance::DealStream deal(11);
    for (int level = 0; level < 25; ++level) {
        rules::Grid grid{};
        rules::dealBoardFrom(grid, deal);
        // Both players get the same grid and start from zero at level 0. The comparison thus rests
        // on their choice of moves alone, not on luck or on a carried score.
        const auto g = balance::playLevel(*greedy, board, grid, 0, 0);
        const auto l = balance::playLevel(*lookahead, board, grid, 0, 0);
        greedyTotal += g.points + g.bonus;
        lookaheadTotal += l.points + l.bonus;
    }
    EXPECT_GT(lookaheadTotal, greedyTotal);
}

TEST(RunBatch, FiguresDoNotDependOnTheNumberOfThreads) {
    balance::BatchOptions options;
    options.player.kind = PlayerKind::Random;
    options.runs = 120;
    options.seed = 5;
    options.threads = 1;
    const balance::BatchResult one = balance::runBatch(options);
    // Only the thread count changes between the two batches; seed, player and number of runs stay
    // the same.
    options.threads = 4;
    const balance::BatchResult four = balance::runBatch(options);
    ASSERT_EQ(one.levels.size(), four.levels.size());
    ASSERT_FALSE(one.levels.empty());
    // Every run starts at the first level, so all 120 must be counted there, whatever happens
    // later.
    EXPECT_EQ(one.levels[0].reached, 120);
    // The sums are compared exactly, without a tolerance. A run that is lost, played twice or
    // given another seed because of how work is split would show up here.
    for (std::size_t i = 0; i < one.levels.size(); ++i) {
        EXPECT_EQ(one.levels[i].reached, four.levels[i].reached);
        EXPECT_EQ(one.levels[i].passed, four.levels[i].passed);
        EXPECT_EQ(one.levels[i].total.sum, four.levels[i].total.sum);
        EXPECT_EQ(one.levels[i].moves.sumSquares, four.levels[i].moves.sumSquares);
    }
}

}  // namespace
