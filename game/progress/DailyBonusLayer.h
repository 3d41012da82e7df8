#pragma once
// The daily gift: an invisible layer the main menu adds once it is built. One second
// later it checks the date of the last gift; on a new day it offers the day's gift from
// "DailyBonus.csv" (row = weekday, 0 = Sunday) in a one-button alert, pays it when the
// player confirms, and removes itself. With no gift due it removes itself unseen.
#include "engine/Layer.h"
#include "widgets/CCAlertDelegate.h"

class xnCSVReader;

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
    ~DailyBonusLayer() override;

    bool init() override;

    void CheckDailyBonus(engine::Node* sender);
    void LoadDailyBonusMenu();
    void GetDailyBonus();
    void QuitDailyBonus();

    void onAlertOk(CCAlert* alert) override;
    void onAlertCancel(CCAlert* alert) override;

    // Today's row while an offer is open, else -1.
    int giftRow() const { return m_giftRow; }
    bool hasTable() const { return m_table != nullptr; }

private:
    void dropTable();
    void removeSelf();

    int m_giftRow = -1;
    xnCSVReader* m_table = nullptr;
};
