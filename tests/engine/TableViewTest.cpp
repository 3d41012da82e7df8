/*
 * Scrolls, taps, draws and reloads a table of 100-high rows in a 350-high view, and checks which
 * rows have cells and where they stand on the screen. The fixture is both data source and
 * delegate: it hands out cells, counts new and reused ones, and notes the rows tapped. Touches go
 * in through the shared dispatcher, as in play. World y grows upwards, so scrolling down the list
 * moves the cells up.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CoreFixture.h"
#include "engine/TableView.h"

using namespace engine;
using enginetest::CoreTest;

namespace {

struct Rows : TableViewDataSource, TableViewDelegate {
    unsigned count = 20;
    int created = 0, reused = 0;
    std::vector<unsigned> touched;
    Size cellSizeForTable(TableView*) override { return Size(300, 100); }
    unsigned numberOfCellsInTableView(TableView*) override { return count; }
    TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) override {
        // The reuse queue is asked first, and a new cell is made only when it has none to give.
        TableViewCell* cell = table->dequeueCell();
        if (cell) {
            ++reused;
            // A reused cell still carries the content of its former row, which has to go before it
            // serves another.
            cell->removeAllChildren();
        } else {
            ++created;
            cell = TableViewCell::create();
        }
        cell->setTag(static_cast<int>(idx));
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
};

}  // namespace

class TableViewTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        table = TableView::create(&rows, Size(300, 350));
        table->setDelegate(&rows);
        // Set before the reload, so that the cells are laid out from the top.
        table->setVerticalFillOrder(TableView::VerticalFillOrder::TopDown);
        table->reloadData();
        table->setPosition(20, 100);  // the view covers 20..320 x 100..450
        scene->addChild(table);
    }
    Vec2 cellOrigin(unsigned idx) {
        TableViewCell* c = table->cellAtIndex(idx);
        // A row out of sight has no cell. (-1, -1) matches no expected place, so the comparison
        // fails instead of following a null pointer.
        return c ? c->convertToWorldSpace(Vec2(0, 0)) : Vec2(-1, -1);
    }
    Rows rows;
    TableView* table = nullptr;
};

TEST_F(TableViewTest, TopDownFillShowsRowZeroAtTheTop) {
    ASSERT_NE(table->cellAtIndex(0), nullptr);
    // Row n starts at 350 - 100n. Row 3 covers 50..150 and shows its upper half, while row 4 ends
    // at 50, below the view's lower edge at 100.
    EXPECT_EQ(cellOrigin(0), Vec2(20, 350));  // its top edge at the view's top, 450
    EXPECT_EQ(cellOrigin(1), Vec2(20, 250));
    EXPECT_NE(table->cellAtIndex(3), nullptr);  // partly in sight
    EXPECT_EQ(table->cellAtIndex(4), nullptr);
}

TEST_F(TableViewTest, DraggingScrollsAndReusesCells) {
    auto* td = TouchDispatcher::getInstance();
    const int before = rows.created;
    td->touchBegan(1, Vec2(100, 200));
    // Moves in steps of 50, as a finger would, so rows leave and enter sight on the way and the
    // queue gets used.
    for (int y = 200; y <= 600; y += 50) td->touchMoved(1, Vec2(100, static_cast<float>(y)));
    td->touchEnded(1, Vec2(100, 600));
    // Dragged up by 400: rows 4 to 7 are in sight, rows 0 to 3 went to the reuse queue.
    EXPECT_EQ(table->cellAtIndex(0), nullptr);
    ASSERT_NE(table->cellAtIndex(4), nullptr);
    EXPECT_EQ(cellOrigin(4), Vec2(20, 350));
    EXPECT_GT(rows.reused, 0);
    EXPECT_LE(rows.created - before, 1) << "cells are reused instead of made";
    EXPECT_TRUE(rows.touched.empty()) << "a drag is not a tap";

    // Scrolling stops at the end of the list.
    td->touchBegan(2, Vec2(100, 150));
    td->touchMoved(2, Vec2(100, 170));
    // Far more than the 20 x 100 = 2000 of the list. The last row must stop with its lower edge on
    // the view's, at 100.
    td->touchMoved(2, Vec2(100, 5000));
    td->touchEnded(2, Vec2(100, 5000));
    EXPECT_NE(table->cellAtIndex(19), nullptr);
    EXPECT_EQ(cellOrigin(19), Vec2(20, 100));
}

TEST_F(TableViewTest, TapReportsTheCellUnderTheTouch) {
    auto* td = TouchDispatcher::getInstance();
    td->touchBegan(1, Vec2(100, 280));  // row 1 covers 250..350
    // A shift of 3 across and 2 up is small enough to remain a tap.
    td->touchEnded(1, Vec2(103, 282));
    td->touchBegan(2, Vec2(100, 500));  // above the view: not the table's
    td->touchEnded(2, Vec2(100, 500));
    EXPECT_EQ(rows.touched, (std::vector<unsigned>{1}));
}

TEST_F(TableViewTest, DrawsClippedToItsView) {
    // The only thing in the scene with something to draw, so the one quad below is this layer.
    table->cellAtIndex(0)->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 300, 100));
    renderer.clear();
    frames(1);
    ASSERT_EQ(renderer.scissors.size(), 1u);
    EXPECT_EQ(renderer.scissors[0], Rect(20, 100, 300, 350));
    EXPECT_EQ(renderer.pops, 1);
    ASSERT_EQ(renderer.quads.size(), 1u);
    // The quad came while the clip was on, and the single pop took it off again.
    EXPECT_EQ(renderer.scissorDepthAtQuad[0], 1);
}

TEST_F(TableViewTest, ReloadRebuildsFromTheDataSource) {
    // Two rows fill 200 of the 350, so there is nothing to scroll.
    rows.count = 2;
    table->reloadData();
    EXPECT_NE(table->cellAtIndex(1), nullptr);
    EXPECT_EQ(table->cellAtIndex(2), nullptr);
    EXPECT_EQ(cellOrigin(0), Vec2(20, 350)) << "a short list still starts at the top";
    rows.count = 0;
    table->reloadData();
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 0u);
}

TEST_F(TableViewTest, LaterReloadsKeepTheScrollPosition) {
    // 700 is seven rows, which puts row 7 where row 0 was.
    table->setContentOffset(Vec2(0, table->getContentOffset().y + 700));  // rows 7 to 10 in sight
    ASSERT_NE(table->cellAtIndex(7), nullptr);
    EXPECT_EQ(cellOrigin(7), Vec2(20, 350));
    table->reloadData();  // e.g. after a reward was paid
    ASSERT_NE(table->cellAtIndex(7), nullptr);
    EXPECT_EQ(cellOrigin(7), Vec2(20, 350));
    // Five rows are 500 high, so the old offset lies beyond the end. The furthest allowed is 500 -
    // 350 = 150, with row 4 at the bottom.
    rows.count = 5;  // shorter: clamped to the end
    table->reloadData();
    EXPECT_EQ(cellOrigin(4), Vec2(20, 100));
}
