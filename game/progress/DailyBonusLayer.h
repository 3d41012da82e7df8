#pragma once
// The daily gift: an invisible layer the main menu adds once it is built. One second
// later it checks the date of the last gift; on a new day it offers the day's gift from
// "DailyBonus.csv" (row = weekday, 0 = Sunday) in a one-button alert, pays it when the
// player confirms, and removes itself. With no gift due it removes itself unseen. What
// is offered and paid is decided by daily::GiftFlow; the layer shows it and routes the OK.
#include "engine/Layer.h"
#include "progress/DailyBonusFlow.h"
#include "widgets/CCAlertDelegate.h"

namespace engine {
class Node;
}

class DailyBonusLayer : public engine::Layer, public CCAlertDelegate {
public:
    // The offer's alert, as child tag and alert tag.
    static constexpr int kTagAlert = 999;
    static constexpr float kCheckDelaySeconds = 1.0f;
    static constexpr float kQuitDelaySeconds = 0.3f;

    static DailyBonusLayer* create();

    bool init() override;

    void CheckDailyBonus(engine::Node* sender);
    void LoadDailyBonusMenu();
    void GetDailyBonus();
    void QuitDailyBonus();

    void onAlertOk(CCAlert* alert) override;
    void onAlertCancel(CCAlert* alert) override;

    // Today's row while an offer is open, else -1.
    int giftRow() const { return m_flow.row(); }
    bool hasTable() const { return m_flow.hasTable(); }

private:
    void removeSelf();

    daily::GiftFlow m_flow;
};
