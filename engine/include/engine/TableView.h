#pragma once
// A vertically scrolling list of cells, clipped to its view size. Only the cells
// in sight exist; cells that scroll out go to a reuse queue that the data source
// takes from with dequeueCell(). Dragging scrolls (no inertia); a touch that
// starts and ends on a cell without dragging reports the cell as touched.
// The table registers as a targeted touch delegate (priority 0, not swallowing)
// when it enters the stage; its ccTouch* methods are public so a dialog can hand
// touches on to it.
#include <vector>

#include "engine/Layer.h"

namespace engine {

class TableView;

class TableViewCell : public Node {
public:
    static TableViewCell* create();
    unsigned getIdx() const { return idx_; }
    void setIdx(unsigned idx) { idx_ = idx; }
    void reset() { idx_ = kInvalidIndex; }
    static constexpr unsigned kInvalidIndex = 0xffffffffu;

private:
    unsigned idx_ = kInvalidIndex;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    // Size of every cell, unless tableCellSizeForIndex says otherwise.
    virtual Size cellSizeForTable(TableView* table) { return {0, 0}; }
    virtual Size tableCellSizeForIndex(TableView* table, unsigned idx) { return cellSizeForTable(table); }
    // Returns a cell for the row (dequeued or new, autoreleased); the table adds it.
    virtual TableViewCell* tableCellAtIndex(TableView* table, unsigned idx) = 0;
    virtual unsigned numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual void scrollViewDidScroll(TableView* view) {}
    virtual void scrollViewDidZoom(TableView* view) {}
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) {}
    virtual void tableCellHighlight(TableView* table, TableViewCell* cell) {}
    virtual void tableCellUnhighlight(TableView* table, TableViewCell* cell) {}
};

class TableView : public Layer {
public:
    enum class Direction { Vertical };
    enum class VerticalFillOrder { TopDown, BottomUp };
    static constexpr float kDragThreshold = 10;  // design units before a press becomes a drag

    // The data source is not owned. Loads the data at once.
    static TableView* create(TableViewDataSource* source, const Size& viewSize);
    bool initWithViewSize(TableViewDataSource* source, const Size& viewSize);
    ~TableView() override;

    void setDataSource(TableViewDataSource* source) { source_ = source; }
    TableViewDataSource* getDataSource() const { return source_; }
    void setDelegate(TableViewDelegate* delegate) { delegate_ = delegate; }
    TableViewDelegate* getDelegate() const { return delegate_; }
    void setDirection(Direction) {}
    Direction getDirection() const { return Direction::Vertical; }
    // TopDown puts row 0 at the top. Reloads.
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return viewSize_; }
    // Rebuilds every cell in sight from the data source. The first load (and a
    // change of fill order) starts with row 0 in sight; later reloads keep the
    // scroll position, clamped to the new length.
    void reloadData();
    // A cell that scrolled out of sight, or nullptr.
    TableViewCell* dequeueCell();
    // The cell of a row when it is in sight, else nullptr.
    TableViewCell* cellAtIndex(unsigned idx) const;
    void updateCellAtIndex(unsigned idx);

    // The container holding the cells; its y position is the scroll offset.
    Node* getContainer() const { return container_; }
    Vec2 getContentOffset() const;
    void setContentOffset(const Vec2& offset);  // clamped
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    Size getContentSize2() const { return contentSize_; }

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;

    void visit(Renderer& renderer, const AffineTransform& parentWorld) override;

private:
    void layoutCells();
    int rowAt(float containerY) const;
    void recycle(TableViewCell* cell);
    bool isInView(const Touch* touch) const;

    TableViewDataSource* source_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::BottomUp;
    Size viewSize_;
    Size contentSize_;
    Node* container_ = nullptr;
    std::vector<float> rowBottoms_;  // from the content's bottom, in fill order
    std::vector<float> rowHeights_;
    std::vector<TableViewCell*> used_;   // children of the container
    std::vector<TableViewCell*> freed_;  // retained
    TableViewCell* touchedCell_ = nullptr;
    int touchId_ = -1;
    bool dragging_ = false;
    bool positioned_ = false;  // the first load placed row 0 in sight
};

}  // namespace engine
