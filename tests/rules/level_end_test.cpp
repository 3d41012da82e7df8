/*
 * Covers what happens when a level runs out of moves: the target score, the test for remaining
 * pairs, and the clearing of leftover tiles with its bonus. clearLeftoverTick is called repeatedly
 * with the same LeftoverProgress, which carries the state from tick to tick. The tick that finds
 * no tile ends the run and brings the bonus. Up to seven tiles go one per tick; after that, whole
 * rows go at once.
 */
#include <gtest/gtest.h>

#include <climits>

#include "BoardFixture.h"
#include "rules/LevelEnd.h"

namespace {

using rules_test::TestBoard;

TEST(LevelEnd, TargetGrowsBy2200FromOneThousand) {
    EXPECT_EQ(rules::levelTarget(0), 1000);
    EXPECT_EQ(rules::levelTarget(1), 3200);
    EXPECT_EQ(rules::levelTarget(9), 20800);
}

// The highest level a stored record may hold (976128) still has its exact target; past
// it the target stops at the int's limit instead of wrapping to a negative number.
TEST(LevelEnd, TargetStopsAtTheIntsLimit) {
    // 1000 + 2200 * 976128 = 2147482600 still fits in an int; one level more would give
    // 2147484800, past the limit of 2147483647. Only the upper end is held: level -1 gives 1000 -
    // 2200 = -1200.
    const struct {
        int level;
        int target;
    } cases[] = {{976128, 2147482600}, {976129, INT_MAX}, {1000000, INT_MAX}, {INT_MAX, INT_MAX}, {-1, -1200}};
    for (const auto& c : cases) EXPECT_EQ(rules::levelTarget(c.level), c.target) << c.level;
}

TEST(LevelEnd, ReachingTheTargetExactlyWins) {
    EXPECT_FALSE(rules::isLevelWon(999, rules::levelTarget(0)));
    EXPECT_TRUE(rules::isLevelWon(1000, rules::levelTarget(0)));
    EXPECT_FALSE(rules::isLevelWon(1500, rules::levelTarget(1))) << "the carried score counts against 3200";
    EXPECT_TRUE(rules::isLevelWon(3200, rules::levelTarget(1)));
}

TEST(LevelEnd, LeftoverBonusTable) {
    // Up to 8 tiles the values follow 2000 - 20 * (n + 2) * (n + 2): 3 tiles give 2000 - 500 =
    // 1500, and 8 give exactly 0. From 9 on the formula would turn negative, so the bonus stays 0.
    const int expected[] = {1920, 1820, 1680, 1500, 1280, 1020, 720, 380, 0, 0};
    for (int n = 0; n < 10; ++n) EXPECT_EQ(rules::leftoverBonus(n), expected[n]) << n << " tiles";
    EXPECT_EQ(rules::leftoverBonus(100), 0);
    // The same formula would give 1980 for -1, so a negative count needs its own answer.
    EXPECT_EQ(rules::leftoverBonus(-1), 0);
}

TEST(NoMoveTest, TrueExactlyWhenTwoEdgeNeighboursShareAColour) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool moveLeft;
    };
    const Case cases[] = {
        {"empty board", {}, false},
        {"single tile", {"1........."}, false},
        {"diagonal partners only", {"21........", "12........"}, false},
        {"full checkerboard", {"1212121212", "2121212121", "1212121212", "2121212121", "1212121212",
                               "2121212121", "1212121212", "2121212121", "1212121212", "2121212121"}, false},
        {"across the wrap is not adjacent", {"2.........", "1234512341"}, false},
        {"vertical pair", {"3.........", "3........."}, true},
        {"horizontal pair at the right edge", {"1234512344"}, true},
        {"pair at the top right", {"........55", "........21", "1212121212", "2121212121", "1212121212",
                                   "2121212121", "1212121212", "2121212121", "1212121212", "2121212121"}, true},
    };
    // The result is true when a move is left. The last case puts its only pair, the two 5s, in the
    // last two cells of row order, so a scan that stops early would miss it.
    for (const Case& c : cases) {
        TestBoard t;
        t.loadRows(c.rows);
        EXPECT_EQ(t.board.panDuanStarCanTouchForPlay(), c.moveLeft) << c.name;
    }
}

TEST(NoMoveTest, MarkedTilesDoNotCount) {
    TestBoard t;
    t.loadRows({"11........"});
    // A mark keeps a tile from being the starting point of a pair, but not from being found as the
    // partner. With (0,1) marked, (0,0) still finds it; with both marked, no starting point is
    // left.
    t.board.tileAt(0, 1)->visited = true;
    EXPECT_TRUE(t.board.panDuanStarCanTouchForPlay()) << "the marked tile still sees its partner";
    t.board.tileAt(0, 0)->visited = true;
    EXPECT_FALSE(t.board.panDuanStarCanTouchForPlay());
}

// Runs clearing ticks until one finds no tile; returns the tiles cleared per tick.
struct TickLog {
    std::vector<int> perTick;
    std::vector<int> labels;
    // Stays -1 unless the ending tick was reached, so it cannot be confused with a real bonus of
    // 0.
    int bonus = -1;
    int ticks = 0;
};

// The checks inside use EXPECT and ADD_FAILURE because the ASSERT macros only work in functions
// that return void.
TickLog runTicks(TestBoard& t) {
    TickLog log;
    // Starts fresh for each run, since it decides when single tiles give way to whole rows.
    rules::LeftoverProgress progress;
    // A full board has 100 tiles. If each tick clears at least one, 101 ticks are enough; the
    // limit turns an endless clearing into a test failure.
    for (int guard = 0; guard < 200; ++guard) {
        const rules::LeftoverTick tick = rules::clearLeftoverTick(t.board, progress);
        ++log.ticks;
        if (tick.foundNoTile) {
            EXPECT_TRUE(tick.cleared.empty());
            log.bonus = tick.bonusAdded;
            return log;
        }
        EXPECT_EQ(tick.bonusAdded, 0);
        log.perTick.push_back(static_cast<int>(tick.cleared.size()));
        for (const rules::ClearedTile& c : tick.cleared) {
            log.labels.push_back(c.labelBonus);
            EXPECT_NE(c.tile, nullptr);
            EXPECT_EQ(t.board.colourAt(c.cell.row, c.cell.column), 0) << "the cell is cleared";
        }
    }
    ADD_FAILURE() << "clearing never ended";
    return log;
}

TEST(LeftoverClearing, EmptyBoardGetsTheFullBonusAtOnce) {
    TestBoard t;
    const TickLog log = runTicks(t);
    EXPECT_EQ(log.ticks, 1);
    EXPECT_EQ(log.bonus, 1920);
}

// Row 1 goes before row 0, and in row 0 column 2 goes before column 0.
TEST(LeftoverClearing, ThreeTilesOnePerTickTopRowFirstRightToLeft) {
    TestBoard t;
    t.loadRows({"1.........", "2.3......."});
    rules::LeftoverProgress progress;
    std::vector<rules::Cell> order;
    for (int i = 0; i < 3; ++i) {
        const auto tick = rules::clearLeftoverTick(t.board, progress);
        ASSERT_EQ(tick.cleared.size(), 1u);
        order.push_back(tick.cleared[0].cell);
    }
    const std::vector<rules::Cell> expected = {{1, 0}, {0, 2}, {0, 0}};
    EXPECT_EQ(order, expected);

    TestBoard again;
    again.loadRows({"1.........", "2.3......."});
    const TickLog log = runTicks(again);
    EXPECT_EQ(log.perTick, (std::vector<int>{1, 1, 1}));
    // A tile's label is the bonus for the number cleared before it: 0, 1 and 2. The final bonus is
    // the one for all 3, which is 1500.
    EXPECT_EQ(log.labels, (std::vector<int>{1920, 1820, 1680}));
    EXPECT_EQ(log.bonus, 1500);
}

TEST(LeftoverClearing, TwelveTilesEighthGoesWithItsRowThenRowByRow) {
    TestBoard t;
    // Rows 6 to 9, three tiles each.
    t.loadRows({"1.2.3.....", "4.1.2.....", "3.4.1.....", "2.3.4.....", "..........", "..........",
                "..........", "..........", "..........", ".........."});
    ASSERT_EQ(t.board.tileCount(), 12);
    const TickLog log = runTicks(t);
    // Seven single ticks take rows 9 and 8 and then (7,4). The eighth takes the two tiles left in
    // row 7, and the ninth all three of row 6: 7 + 2 + 3 = 12.
    EXPECT_EQ(log.perTick, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 2, 3}));
    EXPECT_EQ(log.labels, (std::vector<int>{1920, 1820, 1680, 1500, 1280, 1020, 720, 380, 0, 0, 0, 0}));
    EXPECT_EQ(log.bonus, 0);
    EXPECT_EQ(t.board.tileCount(), 0);
}

TEST(LeftoverClearing, RowByRowSkipsEmptyRows) {
    TestBoard t;
    // Ten tiles in row 9, then rows 5 and 2 with gaps between (a restored board may
    // look like this; the clearing does not depend on gravity).
    t.loadRows({"1212121212", "..........", "..........", "..........", "3.........", "..........",
                "..........", "45........", "..........", ".........."});
    const TickLog log = runTicks(t);
    // Row 9: seven single ticks, then the eighth takes the rest of row 9 (3 tiles);
    // then row 5 alone, then row 2 alone.
    EXPECT_EQ(log.perTick, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 3, 1, 2}));
    EXPECT_EQ(log.bonus, 0);
}

TEST(LeftoverClearing, SevenTilesGetThe380Bonus) {
    TestBoard t;
    t.loadRows({"1234512..."});
    const TickLog log = runTicks(t);
    EXPECT_EQ(log.perTick, std::vector<int>(7, 1));
    // Here the eighth tick already finds no tile, so the run ends with the bonus for 7.
    EXPECT_EQ(log.bonus, 380);
}

TEST(LeftoverClearing, EightTilesGetNothing) {
    TestBoard t;
    t.loadRows({"12345123.."});
    const TickLog log = runTicks(t);
    EXPECT_EQ(log.perTick, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1}));
    // The eighth tile is still labelled with the bonus for the seven before it. The total is
    // looked up for 8 tiles and is 0, so the last label is not the amount added.
    EXPECT_EQ(log.labels.back(), 380);
    EXPECT_EQ(log.bonus, 0);
}

}  // namespace
