#pragma once
// The achievement list: a full-window dialog that slides down from the top, with a
// title bar, a close button and a scrolling table of every achievement. A row whose
// reward is pending carries a reward button; a press pays the stage's coins (the claim
// raises the balances' signal, "ON_UPDATE_TOOLS") and rebuilds the rows. Modal: it
// claims every touch while shown.
#include <memory>

#include "engine/Layer.h"
#include "engine/TableView.h"
#include "widgets/CCAlertDelegate.h"

class AchievementViewSource;

class AchiLayer : public engine::LayerColor, public CCAlertDelegate, public engine::TableViewDelegate {
public:
    static constexpr int kTagMenu = 0;
    static constexpr float kSlideSeconds = 0.3f;

    static AchiLayer* create();
    AchiLayer();
    ~AchiLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    void scrollViewDidScroll(engine::TableView*) override {}
    void scrollViewDidZoom(engine::TableView*) override {}
    void tableCellTouched(engine::TableView*, engine::TableViewCell*) override {}
    void tableCellHighlight(engine::TableView*, engine::TableViewCell*) override {}
    void tableCellUnhighlight(engine::TableView*, engine::TableViewCell*) override {}

    void onAlertOk(CCAlert*) override {}
    void onAlertCancel(CCAlert*) override {}

    void initDialog();
    // Close button: slides up and removes itself.
    void menuCallbackContinueGame(engine::Ref* sender);
    // A row's reward button (its tag is the achievement id).
    void onAchiReward(engine::Ref* sender);

    engine::TableView* tableView() const { return table_; }
    // The list whose rows are being built; null once that list is gone.
    static AchiLayer* currentList();

private:
    bool menuTouch_ = false;
    bool tableTouch_ = false;
    engine::TableView* table_ = nullptr;  // a child of the dialog
    std::unique_ptr<AchievementViewSource> source_;
};
