/*
 * Shows a vertical list of rows in a clipped window that a finger can drag, with cells kept just
 * for the rows that cross the window. reloadData turns the source's row heights into positions,
 * scrolling moves one container node, and layoutCells then recycles cells that left the window and
 * asks the source for the ones that entered. Recycled cells wait in freed_ until dequeueCell hands
 * them out again. A touch ends as a drag or as a tap reported to the delegate.
 */
#include "engine/TableView.h"

#include <algorithm>
#include <cmath>

#include "engine/Renderer.h"
#include "engine/Touch.h"

namespace engine {

TableViewCell* TableViewCell::create() { return createAutoreleased<TableViewCell>(); }

TableView* TableView::create(TableViewDataSource* source, const Size& viewSize) {
    return createAutoreleasedWith<TableView>(&TableView::initWithViewSize, source, viewSize);
}

bool TableView::initWithViewSize(TableViewDataSource* source, const Size& viewSize) {
    if (!Layer::init()) return false;
    source_ = source;
    viewSize_ = viewSize;
    setContentSize(viewSize);
    container_ = Node::create();
    container_->setAnchorPoint(Vec2(0, 0));
    addChild(container_);
    setTouchPriority(0);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    // The container must exist by now, because reloadData reads and sets its position.
    reloadData();
    return true;
}

TableView::~TableView() {
    // recycle took one reference for each cell in freed_, and this gives it back.
    for (TableViewCell* c : freed_) c->release();
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
    if (fillOrder_ == order) return;
    fillOrder_ = order;
    // Forgets the scroll position, so the reload starts at the end where row 0 lies in the new
    // order.
    positioned_ = false;
    reloadData();
}

void TableView::setViewSize(const Size& size) {
    viewSize_ = size;
    setContentSize(size);
    reloadData();
}

void TableView::recycle(TableViewCell* cell) {
    // Taken before removeChild drops the container's reference, which may be the last one.
    cell->retain();
    freed_.push_back(cell);
    auto it = std::find(used_.begin(), used_.end(), cell);
    if (it != used_.end()) used_.erase(it);
    // The cell may come back for another row, so a pending tap on it must not be reported.
    if (cell == touchedCell_) touchedCell_ = nullptr;
    container_->removeChild(cell, true);
    cell->reset();
}

void TableView::reloadData() {
    while (!used_.empty()) recycle(used_.back());
    const unsigned n = source_ ? source_->numberOfCellsInTableView(this) : 0;
    rowHeights_.assign(n, 0);
    float total = 0;
    for (unsigned i = 0; i < n; ++i) {
        // A negative height counts as 0, so the running sums cannot go backwards.
        rowHeights_[i] = std::max(0.0f, source_->tableCellSizeForIndex(this, i).height);
        total += rowHeights_[i];
    }
    rowBottoms_.assign(n, 0);
    float y = 0;
    for (unsigned i = 0; i < n; ++i) {
        // Heights 30, 50, 20 give bottoms 70, 20, 0 top-down and 0, 30, 80 otherwise, as y grows
        // upwards.
        if (fillOrder_ == VerticalFillOrder::TopDown) {
            y += rowHeights_[i];
            rowBottoms_[i] = total - y;
        } else {
            rowBottoms_[i] = y;
            y += rowHeights_[i];
        }
    }
    // Measured from the top, so a top-down list keeps the rows the player was looking at.
    const float fromTop = viewSize_.height - contentSize_.height - container_->getPosition().y;
    contentSize_ = Size(viewSize_.width, total);
    container_->setContentSize(contentSize_);
    Vec2 offset;
    if (!positioned_) {
        offset = fillOrder_ == VerticalFillOrder::TopDown ? minContainerOffset() : maxContainerOffset();
        positioned_ = true;
    } else if (fillOrder_ == VerticalFillOrder::TopDown) {
        // View 100, content 300 and position -150 give fromTop -50. If the content grows to 400,
        // the new position is -250 and 50 units stay hidden above the window, as before.
        offset = Vec2(0, viewSize_.height - contentSize_.height - fromTop);
    } else {
        offset = container_->getPosition();
    }
    offset.y = std::clamp(offset.y, minContainerOffset().y, maxContainerOffset().y);
    container_->setPosition(offset);
    layoutCells();
}

Vec2 TableView::minContainerOffset() const { return Vec2(0, viewSize_.height - contentSize_.height); }

// Content 300 in a view of 100 moves between -200 and 0. Content 60 has both limits at 40, which
// pins it to the top.
Vec2 TableView::maxContainerOffset() const { return Vec2(0, std::max(0.0f, viewSize_.height - contentSize_.height)); }

Vec2 TableView::getContentOffset() const { return container_->getPosition(); }

void TableView::setContentOffset(const Vec2& offset) {
    const float y = std::clamp(offset.y, minContainerOffset().y, maxContainerOffset().y);
    if (container_->getPosition().y == y) return;
    container_->setPosition(0, y);
    // Runs before layoutCells, so the delegate sees the new offset with the old set of cells.
    if (delegate_) delegate_->scrollViewDidScroll(this);
    layoutCells();
}

void TableView::layoutCells() {
    if (!source_) return;
    const float offset = container_->getPosition().y;
    const float lo = -offset, hi = viewSize_.height - offset;  // visible band in container coordinates
    // Walks backwards, since recycle erases the entry from used_ and would shift the ones not yet
    // visited. Freeing comes before filling so that the source can reuse these cells at once.
    for (std::size_t i = used_.size(); i-- > 0;) {
        TableViewCell* c = used_[i];
        const unsigned idx = c->getIdx();
        if (idx >= rowBottoms_.size() || rowBottoms_[idx] + rowHeights_[idx] <= lo || rowBottoms_[idx] >= hi)
            recycle(c);
    }
    for (unsigned idx = 0; idx < rowBottoms_.size(); ++idx) {
        if (rowBottoms_[idx] + rowHeights_[idx] <= lo || rowBottoms_[idx] >= hi) continue;
        if (cellAtIndex(idx)) continue;
        TableViewCell* cell = source_->tableCellAtIndex(this, idx);
        if (!cell) continue;
        cell->setIdx(idx);
        cell->setAnchorPoint(Vec2(0, 0));
        cell->setPosition(0, rowBottoms_[idx]);
        if (cell->getParent() != container_) {
            if (cell->getParent()) cell->removeFromParentAndCleanup(false);
            container_->addChild(cell);
        }
        auto freedIt = std::find(freed_.begin(), freed_.end(), cell);
        if (freedIt != freed_.end()) {  // handed back without dequeueCell
            freed_.erase(freedIt);
            cell->release();
        }
        used_.push_back(cell);
    }
}

TableViewCell* TableView::dequeueCell() {
    if (freed_.empty()) return nullptr;
    TableViewCell* cell = freed_.back();
    freed_.pop_back();
    cell->autorelease();  // our reference goes; the table retains it again when it is returned
    return cell;
}

TableViewCell* TableView::cellAtIndex(unsigned idx) const {
    for (TableViewCell* c : used_)
        if (c->getIdx() == idx) return c;
    return nullptr;
}

// Takes the cell away so that layoutCells asks the source for a new one. Heights are not read
// again, so a row whose size changed needs reloadData.
void TableView::updateCellAtIndex(unsigned idx) {
    if (TableViewCell* c = cellAtIndex(idx)) recycle(c);
    layoutCells();
}

int TableView::rowAt(float containerY) const {
    // The lower edge belongs to a row and the upper edge does not, so a point on a shared border
    // hits just the upper row.
    for (std::size_t i = 0; i < rowBottoms_.size(); ++i)
        if (containerY >= rowBottoms_[i] && containerY < rowBottoms_[i] + rowHeights_[i]) return static_cast<int>(i);
    return -1;
}

bool TableView::isInView(const Touch* touch) const {
    if (!isVisibleWithAncestors()) return false;
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    return Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(local);
}

bool TableView::ccTouchBegan(Touch* touch, Event*) {
    // A touchId_ of -1 means no finger is tracked. A second finger is refused until the first one
    // ends or is cancelled.
    if (!touch || touchId_ != -1 || !isInView(touch)) return false;
    touchId_ = touch->getId();
    dragging_ = false;
    const Vec2 local = convertToNodeSpace(touch->getLocation());
    const int row = rowAt(local.y - container_->getPosition().y);
    touchedCell_ = row >= 0 ? cellAtIndex(static_cast<unsigned>(row)) : nullptr;
    if (touchedCell_ && delegate_) delegate_->tableCellHighlight(this, touchedCell_);
    return true;
}

void TableView::ccTouchMoved(Touch* touch, Event*) {
    if (!touch || touch->getId() != touchId_) return;
    const Vec2 now = convertToNodeSpace(touch->getLocation());
    if (!dragging_) {
        const Vec2 start = convertToNodeSpace(touch->getStartLocation());
        const Vec2 d = now - start;
        if (std::sqrt(d.x * d.x + d.y * d.y) <= kDragThreshold) return;
        dragging_ = true;
        if (touchedCell_ && delegate_) delegate_->tableCellUnhighlight(this, touchedCell_);
        touchedCell_ = nullptr;
    }
    // Just the latest step is applied, so the content does not jump by the threshold distance when
    // a drag starts.
    const Vec2 before = convertToNodeSpace(touch->getPreviousLocation());
    setContentOffset(Vec2(0, container_->getPosition().y + (now.y - before.y)));
}

void TableView::ccTouchEnded(Touch* touch, Event*) {
    if (!touch || touch->getId() != touchId_) return;
    TableViewCell* cell = dragging_ ? nullptr : touchedCell_;
    // The touch state is cleared before the callbacks, so they find the table ready for a new
    // touch.
    touchId_ = -1;
    touchedCell_ = nullptr;
    dragging_ = false;
    if (cell && delegate_) {
        RefPtr<TableViewCell> keep(cell);
        delegate_->tableCellUnhighlight(this, cell);
        delegate_->tableCellTouched(this, cell);
    }
}

void TableView::ccTouchCancelled(Touch* touch, Event*) {
    if (!touch || touch->getId() != touchId_) return;
    if (touchedCell_ && delegate_) delegate_->tableCellUnhighlight(this, touchedCell_);
    touchId_ = -1;
    touchedCell_ = nullptr;
    dragging_ = false;
}

void TableView::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    if (!isVisible()) return;
    const AffineTransform world = parentWorld.concat(nodeToParentTransform());
    // The clip is an axis-aligned box, so a rotated table is clipped to its bounding rectangle.
    renderer.pushScissor(transformRect(Rect(0, 0, viewSize_.width, viewSize_.height), world));
    Layer::visit(renderer, parentWorld);
    renderer.popScissor();
}

}  // namespace engine
