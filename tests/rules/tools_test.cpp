/*
 * Drives the hammer, the reshuffle colours, tap routing and picture names, mostly on small boards
 * written as text. The strings list rows from the top down and the last one lands on the bottom
 * row, while board cells are (row, column) with row 0 at the bottom, so rows()[9] shows row 0. The
 * hammer tests select a tile before removing it, and routing reads that same board selection to
 * tell a second tap from a first.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "BoardFixture.h"
#include "rules/Deal.h"
#include "rules/Pictures.h"
#include "rules/TapRouting.h"
#include "rules/Tools.h"

namespace {

using rules::Cell;
using rules::TapAction;
using rules_test::TestBoard;

TEST(Hammer, TileUnderOthersLetsThemFallByOne) {
    TestBoard t;
    t.loadRows({"3.........", "2.........", "1.........", "45........"});
    // (1, 0) is the 1, one above the bottom row; the 2 and the 3 over it each drop one row and the
    // 45 below stays.
    ASSERT_TRUE(t.board.selectSingle(1, 0));
    const rules::Removal removal = t.board.removeCascadeStar(true);
    EXPECT_EQ(removal.points, 100);
    ASSERT_EQ(removal.removed.size(), 1u);
    EXPECT_EQ(removal.removed[0]->type, 1);
    EXPECT_EQ(t.rows()[9], "45........");
    EXPECT_EQ(t.rows()[8], "2.........");
    EXPECT_EQ(t.rows()[7], "3.........");
}

TEST(Hammer, OnlyTileOfAColumnClosesIt) {
    TestBoard t;
    t.loadRows({"..2.......", "1432......"});
    // Column 1 holds just the 4, so taking it empties the column and those to its right shift
    // left: the 3 with the 2 on top moves from column 2 to column 1.
    ASSERT_TRUE(t.board.selectSingle(0, 1));
    t.board.removeCascadeStar(true);
    EXPECT_EQ(t.rows()[8], ".2........");
    EXPECT_EQ(t.rows()[9], "132.......");
}

TEST(Hammer, NeedsATile) {
    TestBoard t;
    t.loadRows({"1........."});
    // An empty cell and a row off the board are both refused, and a refused pick leaves nothing
    // selected.
    EXPECT_FALSE(t.board.selectSingle(0, 1));
    EXPECT_FALSE(t.board.selectSingle(-1, 0));
    EXPECT_TRUE(t.board.selection().empty());
}

TEST(Reshuffle, DrawsOneColourPerTileFromOneToFive) {
    std::srand(11);
    const int draw = std::rand();
    // Seeding again with the same value replays the first rand(), so the expected colour is known:
    // a draw of 13 would give 13 % 5 + 1 = 4.
    std::srand(11);
    EXPECT_EQ(rules::drawReshuffleType(), draw % 5 + 1);
    for (int i = 0; i < 500; ++i) {
        const int t = rules::drawReshuffleType();
        ASSERT_TRUE(t >= 1 && t <= 5);
    }
}

TEST(Reshuffle, RecolouringKeepsGridAndTilesTogether) {
    std::srand(5);
    rules::Grid grid{};
    rules::dealBoard(grid);
    TestBoard t;
    t.load(grid);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) ASSERT_TRUE(t.board.recolourTile(t.board.tileAt(r, c), rules::drawReshuffleType()));
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            const int v = t.board.grid()[r][c];
            ASSERT_TRUE(v >= 1 && v <= 5);
            ASSERT_EQ(t.board.tileAt(r, c)->type, v);
        }

    // Built here and never placed on the board, so it is refused although type 2 is valid. The
    // checks after it cover null and the types just outside 1 to 5.
    rules::TileState stranger(0, 0, 1);
    EXPECT_FALSE(t.board.recolourTile(&stranger, 2)) << "a tile that is not in its cell";
    EXPECT_FALSE(t.board.recolourTile(nullptr, 2));
    EXPECT_FALSE(t.board.recolourTile(t.board.tileAt(0, 0), 0));
    EXPECT_FALSE(t.board.recolourTile(t.board.tileAt(0, 0), 6));
}

TEST(TapRouting, DependsOnTheCellTheSelectionAndTheToolMode) {
    struct Case {
        const char* name;
        bool groupSelected;  // the 1-group at the bottom left is selected first
        int toolMode;
        Cell tap;
        TapAction action;
        bool closePanel;
        bool drop;
    };
    const Case cases[] = {
        {"off the board", false, rules::kNoTool, {-1, 0}, TapAction::Ignore, false, false},
        {"empty cell", false, rules::kNoTool, {5, 5}, TapAction::Ignore, false, false},
        {"first tap", false, rules::kNoTool, {0, 0}, TapAction::Select, false, false},
        {"first tap, reshuffle panel open", false, rules::kReshuffleMode, {0, 2}, TapAction::Select, true, false},
        {"hammer armed", false, rules::kHammerMode, {0, 2}, TapAction::Hammer, false, false},
        {"hammer armed, empty cell", false, rules::kHammerMode, {5, 5}, TapAction::Ignore, false, false},
        {"second tap on any tile of the group", true, rules::kNoTool, {1, 0}, TapAction::SecondTap, false, false},
        {"tap on another group moves the selection", true, rules::kNoTool, {0, 2}, TapAction::Select, false, true},
        {"empty cell keeps the selection", true, rules::kNoTool, {5, 5}, TapAction::Ignore, false, false},
    };
    for (const Case& c : cases) {
        TestBoard t;
        t.loadRows({"1.........", "112......."});
        // Selects the three connected 1s at (0, 0), (0, 1) and (1, 0), so a tap on (1, 0) counts
        // as the second although the selection started from another cell.
        if (c.groupSelected) t.board.calCascadeStar(0, 0);
        const rules::TapRoute route = rules::routeTap(t.board, c.tap, c.toolMode);
        EXPECT_EQ(route.action, c.action) << c.name;
        EXPECT_EQ(route.closeReshufflePanel, c.closePanel) << c.name;
        EXPECT_EQ(route.dropSelection, c.drop) << c.name;
    }
}

TEST(TapRouting, LoneSelectedTileGetsASecondTap) {
    TestBoard t;
    t.loadRows({"12........"});
    t.board.calCascadeStar(0, 1);
    EXPECT_EQ(rules::routeTap(t.board, {0, 1}, rules::kNoTool).action, TapAction::SecondTap);
}

TEST(Pictures, NamesOfBackgroundsAndIcons) {
    // Backgrounds are named by tile type, 1 to 5; icons by an index from 0 whose file number is
    // one higher, so index 11 gives icon12d.png.
    EXPECT_EQ(rules::tileBackgroundName(1), "c1.png");
    EXPECT_EQ(rules::tileBackgroundName(5), "c5.png");
    EXPECT_EQ(rules::tileBackgroundName(0), "");
    EXPECT_EQ(rules::tileBackgroundName(6), "");
    EXPECT_EQ(rules::iconPictureName(0), "icon1d.png");
    EXPECT_EQ(rules::iconPictureName(9), "icon10d.png");
    EXPECT_EQ(rules::iconPictureName(11), "icon12d.png");
    EXPECT_EQ(rules::iconPictureName(12), "");
    EXPECT_EQ(rules::iconPictureName(-1), "");
}

}  // namespace
