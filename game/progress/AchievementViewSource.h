#pragma once
// The achievement list's rows: one 120-high row per achievement of the catalogue, row
// index i showing id i + 1. Reward buttons call AchiLayer::onAchiReward on the list
// that is being built (AchiLayer::currentList()).
#include "engine/TableView.h"

class AchievementViewSource : public engine::TableViewDataSource {
public:
    ~AchievementViewSource() override = default;
    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, unsigned idx) override;
    unsigned numberOfCellsInTableView(engine::TableView* table) override;
};
