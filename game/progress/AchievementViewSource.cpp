/*
 * Feeds the achievement table view from the shared catalogue: the record count gives the number of
 * rows, and a cell is filled afresh each time the table asks for an index.
 */
#include "progress/AchievementViewSource.h"

#include "engine/Director.h"
#include "progress/AchiLayer.h"
#include "progress/AchievementCell.h"
#include "progress/AchievementInfo.h"

engine::Size AchievementViewSource::cellSizeForTable(engine::TableView*) {
    return engine::Size(engine::Director::getInstance()->getWinSize().width, AchievementCell::kHeight);
}

unsigned AchievementViewSource::numberOfCellsInTableView(engine::TableView*) {
    return static_cast<unsigned>(AchievementInfo::Share()->GetCount());
}

engine::TableViewCell* AchievementViewSource::tableCellAtIndex(engine::TableView* table, unsigned idx) {
    // The cast gives null when there is no cell to reuse or it is of another type; a new one is
    // made then.
    AchievementCell* cell = table ? dynamic_cast<AchievementCell*>(table->dequeueCell()) : nullptr;
    if (!cell) cell = AchievementCell::create(engine::Director::getInstance()->getWinSize().width);
    if (!cell) return nullptr;
    // Row 0 shows id 1; an id the catalogue lacks hands null to Show().
    const AchievementData* record = AchievementInfo::Share()->GetAchievement(static_cast<int>(idx) + 1);
    cell->Show(record, AchiLayer::currentList(),
               static_cast<engine::SEL_MenuHandler>(&AchiLayer::onAchiReward));
    cell->setTag(static_cast<int>(idx));
    return cell;
}
