#pragma once
// The shop dialog: a full-window panel sliding down over the screen that opens it, with
// the two tools for coins, a free coin for a rewarded video and up to five coin packs
// from the store. Modal: it claims every touch and passes it to its own menu, except
// while a result alert is up. The main menu and the play screen open it with one call:
//     ShopLayer::Open(this, z);
// The rules (prices, enabling, the purchase and its single credit) are in ShopModel.
#include "engine/Layer.h"
#include "widgets/CCAlertDelegate.h"

namespace engine {
class Menu;
class Ref;
}  // namespace engine

class ShopLayer : public engine::LayerColor, public CCAlertDelegate {
public:
    // Child tags; row r's button carries tag r + 1 inside the menu.
    static constexpr int kTagMenu = 0;
    static constexpr int kTagWaiting = 9;
    static constexpr int kTagResult = 10;
    static constexpr int kTagClose = 100;
    static constexpr int kZDialogs = 10;

    static ShopLayer* create();
    // Plays the opening sound, creates the shop and adds it to `parent`; null on failure.
    static ShopLayer* Open(engine::Node* parent, int zOrder);
    bool init() override;
    bool initDialog();

    void update(float dt) override;
    void IAP_Update(float dt);
    void menuCallbackBuy(engine::Ref* sender);
    void menuCallbackContinueGame(engine::Ref* sender);

    void onAlertOk(CCAlert* alert) override {}
    void onAlertCancel(CCAlert* alert) override {}

    void onEnter() override;
    void onExit() override;
    // Both the shop's own touches and those a result alert hands on arrive here.
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    int selectedRow() const { return m_selectedRow; }

private:
    engine::Menu* menu();
    void addRow(engine::Menu* menu, engine::Node* container, int row, float y);
    void showWaiting();

    bool m_menuTouch = false;
    int m_selectedRow = -1;
};
