// After a removal the board is final at once and every tile ends on its cell after one
// 0.6 s elastic motion, also when taps come while the tiles are still moving.
#include <cstdlib>
#include <random>

#include "PlayFixture.h"
#include "engine/Action.h"
#include "play/GameLayer.h"
#include "play/Star.h"

namespace {

// Columns bottom-up without gaps, non-empty columns left without gaps; each tile's
// cell and drawn cell agree with the grid.
void expectCollapsed(const rules::Board& board) {
    bool emptyColumnSeen = false;
    for (int c = 0; c < 10; ++c) {
        const bool columnEmpty = board.colourAt(0, c) == 0;
        if (!columnEmpty) {
            EXPECT_FALSE(emptyColumnSeen) << "non-empty column " << c << " right of an empty one";
        }
        emptyColumnSeen = emptyColumnSeen || columnEmpty;
        bool gapSeen = false;
        for (int r = 0; r < 10; ++r) {
            const rules::TileState* t = board.tileAt(r, c);
            if (!t) {
                gapSeen = true;
                continue;
            }
            EXPECT_FALSE(gapSeen) << "tile above a gap at " << r << "," << c;
            EXPECT_EQ(t->row, r);
            EXPECT_EQ(t->column, c);
            EXPECT_EQ(t->drawnRow, r);
            EXPECT_EQ(t->drawnColumn, c);
            EXPECT_EQ(board.colourAt(r, c), t->type);
        }
    }
}

}  // namespace

class CollapseTest : public PlayFixture {
protected:
    // Every tile on its cell centre, and nothing else of the board left on the screen.
    void expectTilesOnTheirCells() {
        const rules::Board& board = layer()->board();
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                if (Star* star = tile(r, c)) {
                    EXPECT_EQ(star->getPosition(), cellCentre(r, c)) << r << "," << c;
                    EXPECT_EQ(star->getNumberOfRunningActions(), 0u) << r << "," << c;
                }
        EXPECT_EQ(tilesOnScreen(), board.tileCount());
    }

    // A cell of a group of two or more, picked at random; false when there is none.
    static bool pickGroupCell(const rules::Board& board, std::mt19937& random, rules::Cell& cell) {
        std::vector<rules::Cell> cells;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) {
                const int type = board.colourAt(r, c);
                if (type == 0) continue;
                if (board.colourAt(r, c + 1) == type || board.colourAt(r + 1, c) == type) cells.push_back({r, c});
            }
        if (cells.empty()) return false;
        cell = cells[std::uniform_int_distribution<std::size_t>(0, cells.size() - 1)(random)];
        return true;
    }
};

TEST_F(CollapseTest, TilesFallAndColumnsCloseInOneElasticMotion) {
    // Removing column 1 (the 2s) lets column 2 shift left; its top tile also falls by 2.
    startWithBoard({"..........", "..........", "..........", "..........", "..........",
                    "..........", "..........", "3.5.......", "423.......", "424......."});
    finishDropIn();
    GameLayer* game = layer();
    Star* mover = tile(2, 2);  // the 5 on top of column 2
    Star* top = tile(2, 0);
    tapCell(0, 1);
    tapCell(0, 1);
    // Column 1 emptied: column 2 (4 at row 0, 3 at row 1, 5 at row 2) shifts left by one.
    EXPECT_EQ(game->board().grid(), gridFrom({"..........", "..........", "..........", "..........", "..........",
                                              "..........", "..........", "35........", "43........", "44........"}));
    EXPECT_EQ(tile(2, 1), mover);
    EXPECT_EQ(tile(2, 0), top);
    // Elastic: the motion overshoots its cell before it settles, and it is 0.6 s long.
    const float targetX = cellCentre(2, 1).x;
    float leftmost = mover->getPositionX();
    for (int frame = 0; frame < 35; ++frame) {
        host->frames(1);
        leftmost = std::min(leftmost, mover->getPositionX());
    }
    EXPECT_LT(leftmost, targetX - 1.0f);
    EXPECT_NE(mover->getActionByTag(GameLayer::kActionCollapse), nullptr);
    host->frames(1);
    EXPECT_EQ(mover->getActionByTag(GameLayer::kActionCollapse), nullptr);
    EXPECT_EQ(mover->getPosition(), cellCentre(2, 1));
    expectTilesOnTheirCells();
}

TEST_F(CollapseTest, ADiagonalMoveFallsAndShiftsTogether) {
    // The 5 at (2, 1) falls by 2 and shifts by 1 once the 1s below it and column 0 go.
    // The pair of 4s keeps a move on the board, so the level end leaves the 5 alone.
    startWithBoard({"..........", "..........", "..........", "..........", "..........",
                    "..........", "..........", ".5........", "11........", "11......44"});
    finishDropIn();
    Star* five = tile(2, 1);
    const engine::Vec2 start = five->getPosition();
    tapCell(0, 0);
    tapCell(0, 0);
    EXPECT_EQ(tile(0, 0), five);
    host->frames(1);
    // Both offsets advance in the same frame: one motion by (-64, -128).
    const engine::Vec2 step = five->getPosition() - start;
    EXPECT_LT(step.x, 0.0f);
    EXPECT_LT(step.y, 0.0f);
    EXPECT_NEAR(step.y / step.x, 2.0f, 1e-3);
    host->wait(0.6);
    EXPECT_EQ(five->getPosition(), cellCentre(0, 0));
}

TEST_F(CollapseTest, InvariantHoldsAfterAnimationsOverManyRandomGames) {
    std::mt19937 random(20261223);
    for (int game = 0; game < 4; ++game) {
        SCOPED_TRACE(game);
        startGame(1767268800.0 + 977.0 * game);
        finishDropIn();
        for (int move = 0; move < 60; ++move) {
            rules::Cell cell;
            if (!pickGroupCell(layer()->board(), random, cell)) break;
            const int before = layer()->board().tileCount();
            tapCell(cell.row, cell.column);
            const int group = static_cast<int>(layer()->board().selection().size());
            ASSERT_GE(group, 2);
            tapCell(cell.row, cell.column);
            EXPECT_EQ(layer()->board().tileCount(), before - group);
            expectCollapsed(layer()->board());
            if (!layer()->isPlaying()) break;
            // Half of the moves wait for the animations, the others go on at once.
            if (move % 2 == 0) {
                host->wait(0.7);
                expectTilesOnTheirCells();
            } else {
                host->frames(std::uniform_int_distribution<int>(1, 20)(random));
            }
        }
        EXPECT_EQ(layer()->isPlaying(), layer()->board().panDuanStarCanTouchForPlay());
        if (layer()->isPlaying()) {
            host->wait(0.7);
            expectTilesOnTheirCells();
        } else {
            // No move left: the level end clears the leftovers, and none stays on the screen.
            for (int i = 0; i < 60 * 20 && !layer()->isLeftoverDone(); ++i) host->frames(1);
            host->wait(0.4);
            EXPECT_EQ(layer()->board().tileCount(), 0);
            EXPECT_EQ(tilesOnScreen(), 0);
        }
        expectCollapsed(layer()->board());
        TearDown();
    }
}

TEST_F(CollapseTest, TapsDuringTheAnimationActOnTheNewCells) {
    // Removing the 1s drops the column of 2s onto row 0 and shifts the 3s left.
    startWithBoard({"..........", "..........", "..........", "..........", "..........",
                    "..........", "..........", "2.........", "2.........", "113......."});
    finishDropIn();
    GameLayer* game = layer();
    tapCell(0, 0);
    tapCell(0, 0);
    host->frames(1);  // the 0.6 s collapse has just begun
    // The 2s now own (0, 0) and (1, 0), although they are still drawn higher up.
    ASSERT_NE(tile(0, 0), nullptr);
    EXPECT_EQ(tile(0, 0)->type, 2);
    EXPECT_GT(tile(0, 0)->getPositionY(), cellCentre(0, 0).y + 10);
    EXPECT_GT(tile(1, 0)->getPositionY(), cellCentre(1, 0).y + 10);
    tapCell(1, 0);
    ASSERT_EQ(game->board().selection().size(), 2u);
    // A tile still settling does not hop on top of its fall.
    EXPECT_EQ(tile(1, 0)->getActionByTag(GameLayer::kActionHop), nullptr);
    tapCell(0, 0);
    EXPECT_EQ(game->score() + game->pendingScore(), 40);
    EXPECT_EQ(game->board().tileCount(), 1);
    EXPECT_EQ(game->board().colourAt(0, 0), 3);
    host->wait(0.7);
    expectTilesOnTheirCells();
}

TEST_F(CollapseTest, TilesThatDidNotMoveStillHopWhenSelectedRightAfterARemoval) {
    // Removing the 1s on the right moves nothing: the 2s keep their cells.
    startWithBoard({"..........", "..........", "..........", "..........", "..........",
                    "..........", "..........", "..........", "3.........", "2211......"});
    finishDropIn();
    tapCell(0, 2);
    tapCell(0, 2);
    host->frames(1);  // every tile runs its 0.6 s (here zero) collapse motion
    tapCell(0, 0);
    ASSERT_EQ(layer()->board().selection().size(), 2u);
    for (const rules::Cell cell : {rules::Cell{0, 0}, rules::Cell{0, 1}, rules::Cell{1, 0}})
        EXPECT_NE(tile(cell.row, cell.column)->getActionByTag(GameLayer::kActionHop), nullptr)
            << cell.row << "," << cell.column;
    host->frames(6);
    EXPECT_FLOAT_EQ(tile(1, 0)->getPositionY(), cellCentre(1, 0).y + 10);
    host->wait(0.7);
    expectTilesOnTheirCells();
}

TEST_F(CollapseTest, ARemovalWhileTilesHopLeavesNoTileOffItsCell) {
    startWithBoard({"..........", "..........", "..........", "..........", "..........",
                    "..........", "..........", "3.........", "4.........", "115.....22"});
    finishDropIn();
    tapCell(0, 0);
    host->frames(3);  // the 4 and the 3 above the group are in mid-hop
    EXPECT_NE(tile(2, 0)->getActionByTag(GameLayer::kActionHop), nullptr);
    tapCell(0, 0);
    host->wait(0.7);
    expectTilesOnTheirCells();
}
