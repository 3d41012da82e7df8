/*
 * Builds the shop panel and turns its buttons into calls on the shop model, the store bridge and
 * the reward video. Tools are bought at once in the button's callback, while packs and videos are
 * only started there: update() asks for their answers every frame and credits them when they
 * arrive. The pending purchase is kept outside the layer, so a newly opened shop can take it over.
 * Touches reach the menu through the layer, which holds them back while a result alert is up.
 */
#include "progress/ShopLayer.h"

#include <string>

#include "bridge/ObjCalls.h"
#include "bridge/RewardVideo.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/Menu.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/TouchDispatcher.h"
#include "widgets/CCAlert.h"
#include "progress/ShopMessages.h"
#include "progress/ShopModel.h"
#include "storage/GameData.h"
#include "util/LocalizedString.h"
#include "util/SafeFormat.h"
#include "util/SoundHelpers.h"
#include "util/SpriteHelpers.h"

using namespace engine;

namespace {

constexpr float kSlideSeconds = 0.3f;
constexpr int kRewardGapSeconds = 10;
const Color4B kPanelColour(162, 189, 49, 200);
const Color3B kCloseColour(252, 124, 133);
// A pressed row button shows a little darker, one that cannot be used grey.
const Color3B kPressedTint(190, 190, 190);
const Color3B kDisabledTint(120, 120, 120);

LabelBMFont* Label(const std::string& text) { return LabelBMFont::create(text, LocalizedLabelFont()); }

// A null node is skipped, so a missing picture leaves a gap in the panel and the rest is still
// built.
void AddAt(Node* node, Node* parent, float x, float y, float scale = 1.0f) {
    if (!node) return;
    node->setPosition(x, y);
    node->setScale(scale);
    parent->addChild(node);
}

// The row button's face in a tint.
Scale9Sprite* Face(const Color3B& tint) {
    // Each call makes a new sprite, since the pressed and the disabled state of a button each need
    // a face of their own.
    Scale9Sprite* face = Create9Box("empty_btn.png", 250, 76);
    if (face) face->setColor(tint);
    return face;
}

}  // namespace

ShopLayer* ShopLayer::create() { return createAutoreleased<ShopLayer>(); }

ShopLayer* ShopLayer::Open(Node* parent, int zOrder) {
    // Tested before the sound, so that a call without a parent has no effect at all.
    if (!parent) return nullptr;
    PlayEffect("sound/select.mp3");
    ShopLayer* shop = create();
    if (shop) parent->addChild(shop, zOrder);
    return shop;
}

bool ShopLayer::init() {
    const Size win = Director::getInstance()->getWinSize();
    if (!LayerColor::initWithColor(kPanelColour, win.width, win.height)) return false;
    initDialog();
    return true;
}

bool ShopLayer::initDialog() {
    const Size win = Director::getInstance()->getWinSize();
    const float W = win.width, H = win.height;

    Menu* menu = Menu::create();
    menu->setPosition(0, 0);
    // The shop claims every touch and offers it to the menu itself (see ccTouchBegan),
    // so the menu does not listen on its own.
    menu->setTouchEnabled(false);
    addChild(menu, 0, kTagMenu);
    m_menuTouch = false;

    MenuItem* container = MenuItem::create();
    // Holds the title bar, icons and amounts, which are not buttons, so it is disabled as a menu
    // item.
    container->setEnabled(false);
    container->setPosition(0, 0);
    menu->addChild(container);

    // The bar grows by a quarter of the height beyond 1136: H = 1136 gives 120, H = 1336 gives
    // 170.
    const int barHeight = static_cast<int>((H - 1136) * 0.5f * 0.5f + 120);
    if (Scale9Sprite* bar = Create9Box("wood1.png", static_cast<int>(W), barHeight)) {
        const Rect box = bar->getBoundingBox();
        // Stretches the bar to the full width: a box 640 wide on a 768 wide screen is scaled by
        // 1.2. The test keeps a zero width out of the division.
        if (box.size.width > 0) bar->setScaleX(W / box.size.width);
        // The box is read again after the scaling; half its height below H puts the bar's top at
        // the screen's top edge.
        bar->setPosition(W * 0.5f, H - bar->getBoundingBox().size.height * 0.5f);
        container->addChild(bar);
        AddAt(Label(LocalizedText("shop_title")), container, W * 0.5f, H - bar->getBoundingBox().size.height * 0.5f,
              2.0f);
    }

    Sprite* closeFace = CreateSpriteA("btn_x.png");
    if (closeFace) closeFace->setColor(kCloseColour);
    MenuItemSprite* close = MenuItemSprite::create(closeFace, nullptr, this, &ShopLayer::menuCallbackContinueGame);
    close->setPosition(W - 60, H - 60);
    close->setTag(kTagClose);
    menu->addChild(close);

    m_selectedRow = -1;
    const int rows = shop::VisibleRows(ObjCalls::GetProductsCount());
    // The first row moves down by the same quarter that the bar grows by, so their distance stays
    // the same. H = 1136 gives 936, with the next rows at 836 and 736.
    const int y0 = static_cast<int>(H - 200 - (H - 1136) * 0.5f * 0.5f);
    for (int row = 0; row < rows; ++row) addRow(menu, container, row, static_cast<float>(y0 - 100 * row));

    // A purchase started by an earlier shop that was taken down before its answer came
    // is still pending: keep waiting for it here.
    if (shop::StorePurchase::Pending()) {
        // The row comes from the pending purchase, because this layer has not seen the button
        // press that started it.
        m_selectedRow = shop::StorePurchase::PendingRow();
        showWaiting();
    }

    // The panel starts one screen height up and slides down into place.
    setPosition(0, H);
    runAction(MoveTo::create(kSlideSeconds, Vec2(0, 0)));
    // Without this update() would not run: no button would change its state and no purchase or
    // video would be answered.
    scheduleUpdate();
    return true;
}

void ShopLayer::addRow(Menu* menu, Node* container, int row, float y) {
    const Size win = Director::getInstance()->getWinSize();
    const float W = win.width;
    const shop::ShopRow& r = shop::Row(row);

    AddAt(CreateSpriteA(r.icon), container, W * 0.25f - 50, y + 20, 0.5f);
    LabelBMFont* amount = Label(FormatInt("X %d", r.amount));
    amount->setAnchorPoint(Vec2(0, 0.5f));
    AddAt(amount, container, W * 0.25f, y);

    MenuItemSprite* button = MenuItemSprite::create(Create9Box("empty_btn.png", 250, 76), Face(kPressedTint),
                                                    Face(kDisabledTint), this, &ShopLayer::menuCallbackBuy);
    button->setContentSize(Size(250, 76));
    button->setPosition(W * 0.75f, y);
    // The tag is the row index plus 1. update() finds the buttons by the same sum, and
    // menuCallbackBuy() takes the 1 off again, so the three must change together.
    button->setTag(row + 1);
    menu->addChild(button, 0);

    switch (r.kind) {
        case shop::RowKind::Tool:
            AddAt(CreateSpriteA("coins.png"), button, 80, 38, 0.3f);
            AddAt(Label(FormatInt("%d", r.price)), button, 160, 38);
            break;
        case shop::RowKind::FreeCoin:
            AddAt(CreateSpriteA("icon_ads.png"), button, 70, 38, 0.4f);
            AddAt(Label(LocalizedText("Free")), button, 170, 38);
            // Stays off until update() finds a reward video ready.
            button->setEnabled(false);
            break;
        case shop::RowKind::Pack: {
            // Zeroed first, so that it reads as an empty string as long as nothing is written to
            // it.
            char price[256] = {0};
            const bool listed = ObjCalls::GetProductPrice(r.productId, price);
            AddAt(Label(listed ? price : LocalizedText("unknow")), button, 125, 38);
            // A pack the store did not report stays disabled for good: update() leaves
            // the pack buttons alone.
            if (!listed) button->setEnabled(false);
            break;
        }
    }
}

Menu* ShopLayer::menu() { return static_cast<Menu*>(getChildByTag(kTagMenu)); }

void ShopLayer::update(float dt) {
    // Runs before the coins are read, so a pack credited in this frame already counts for the tool
    // buttons below.
    IAP_Update(dt);
    GameData* data = GameData::share();
    if (Menu* m = menu()) {
        // Without a record the player counts as having no coins.
        const int coins = data ? data->coins : 0;
        if (Node* hammer = m->getChildByTag(shop::kHammerRow + 1))
            static_cast<MenuItem*>(hammer)->setEnabled(shop::CanAfford(shop::kHammerRow, coins));
        if (Node* reshuffle = m->getChildByTag(shop::kReshuffleRow + 1))
            static_cast<MenuItem*>(reshuffle)->setEnabled(shop::CanAfford(shop::kReshuffleRow, coins));
        const bool ready = ObjCalls::ADS_IsRewardReady(kRewardGapSeconds);
        // Set anew every frame, so the button goes off again as soon as no video is ready.
        if (Node* free = m->getChildByTag(shop::kFreeCoinRow + 1)) static_cast<MenuItem*>(free)->setEnabled(ready);
    }
    // Only a video this shop (or an earlier one) asked for pays a coin.
    if (RewardVideo::Take(RewardAsker::Shop) == RewardResult::Watched && data) {
        PlayEffect("click.mp3");
        shop::CreditFreeCoin(*data);  // raises the balances' change signal
    }
}

void ShopLayer::IAP_Update(float) {
    if (!shop::StorePurchase::Pending()) return;
    GameData* data = GameData::share();
    // Returns before polling, so that an answer is not used up while there is no record to credit;
    // the purchase stays pending for a later frame.
    if (!data) return;
    const int state = ObjCalls::GetPaymentState();
    // Poll() gets the success count of this moment, where Start() was given the one from before
    // the purchase.
    const auto result = shop::StorePurchase::Poll(state, ObjCalls::GetPaymentSuccessCount(), *data);
    using Result = shop::StorePurchase::Result;
    // The waiting alert stays up for these two results and is taken down for the others, even when
    // no message follows.
    if (result == Result::Idle || result == Result::Waiting) return;
    removeChildByTag(kTagWaiting, true);

    std::string message;
    if (result == Result::Succeeded) {
        PlayEffect("click.mp3");
        message = LocalizedText("IAP_SUCCESS");
    } else if (result == Result::Failed) {
        PlayEffect("pop03.mp3");
        char error[1024] = {0};
        ObjCalls::GetPaymentLastError(error);
        message = shop::FailureMessage(LocalizedText("IAP_Error"), error);
    } else {
        return;  // the payment state was reset: no message
    }
    // A result alert still up from before goes: one answer, one alert.
    removeChildByTag(kTagResult, true);
    if (CCAlert* alert = CCAlert::create(message.c_str(), kTagResult, this, ALERT_OK, TextAlignment::Left))
        addChild(alert, kZDialogs, kTagResult);
}

void ShopLayer::showWaiting() {
    // Removes an earlier waiting alert first, so that there is one at most and a single removal by
    // tag clears it.
    removeChildByTag(kTagWaiting, true);
    if (CCAlert* waiting = CCAlert::CreateWaitting(kTagWaiting, "")) addChild(waiting, kZDialogs, kTagWaiting);
}

void ShopLayer::menuCallbackBuy(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    // A sender that is not a node, or a tag that belongs to no row, ends the call without a sound.
    const shop::ShopRow* row = item ? shop::RowOfTag(item->getTag()) : nullptr;
    if (!row) return;
    const int index = item->getTag() - 1;
    GameData* data = GameData::share();
    switch (row->kind) {
        case shop::RowKind::Pack: {
            if (shop::StorePurchase::Pending()) return;  // one purchase at a time
            PlayEffect("pop01.mp3");
            m_selectedRow = index;
            // The purchase is registered, and the success count read, before the store is asked,
            // so a success reported during the request comes on top of that count.
            const char* product = shop::StorePurchase::Start(index, ObjCalls::GetPaymentSuccessCount());
            showWaiting();
            ObjCalls::BuyProductIdentifier(product);
            break;
        }
        case shop::RowKind::Tool:
            // The reason for a refusal is not told apart here: a missing record and every result
            // but Bought give the same sound.
            if (!data || shop::BuyTool(index, *data) != shop::ToolBuy::Bought) {
                PlayEffect("pop03.mp3");
                return;
            }
            PlayEffect("click.mp3");
            break;
        case shop::RowKind::FreeCoin:
            PlayEffect("pop01.mp3");
            // Pays nothing yet: update() collects the answer under the same asker and credits the
            // coin if the video was watched.
            RewardVideo::Show(RewardAsker::Shop);
            break;
    }
}

void ShopLayer::menuCallbackContinueGame(Ref*) {
    PlayEffect("sound/select.mp3");
    // Nothing more can be bought while the panel slides away.
    if (Menu* m = menu()) m->setEnabled(false);
    const float H = Director::getInstance()->getWinSize().height;
    // The layer leaves the tree only after the slide, so update() keeps polling until then.
    runAction(Sequence::create(MoveTo::create(kSlideSeconds, Vec2(0, H)), RemoveSelf::create(true)));
}

void ShopLayer::onEnter() {
    // The last argument makes the layer swallow the touches it claims, which keeps them from the
    // screen underneath.
    TouchDispatcher::getInstance()->addTargetedDelegate(this, TouchDispatcher::kMenuPriority, true);
    LayerColor::onEnter();
}

void ShopLayer::onExit() {
    // Pairs with onEnter(): the dispatcher must not go on sending touches to a layer that has left
    // the scene.
    TouchDispatcher::getInstance()->removeDelegate(this);
    LayerColor::onExit();
}

bool ShopLayer::ccTouchBegan(Touch* touch, Event* event) {
    m_menuTouch = false;
    // While a result alert is up the menu is not offered the touch, so no purchase can start
    // behind it. The touch is claimed all the same.
    if (!getChildByTag(kTagResult)) {
        if (Menu* m = menu()) m_menuTouch = m->ccTouchBegan(touch, event);
    }
    return true;
}

void ShopLayer::ccTouchMoved(Touch* touch, Event* event) {
    // The menu gets the rest of a touch only when it accepted the beginning; this holds for the
    // end and the cancel too.
    if (!m_menuTouch) return;
    if (Menu* m = menu()) m->ccTouchMoved(touch, event);
}

void ShopLayer::ccTouchEnded(Touch* touch, Event* event) {
    if (!m_menuTouch) return;
    // Cleared before the menu is told, because that call can run a button's callback.
    m_menuTouch = false;
    if (Menu* m = menu()) m->ccTouchEnded(touch, event);
}

void ShopLayer::ccTouchCancelled(Touch* touch, Event* event) {
    if (!m_menuTouch) return;
    // A cancelled touch ends the menu's share as well, so the next one starts afresh in
    // ccTouchBegan().
    m_menuTouch = false;
    if (Menu* m = menu()) m->ccTouchCancelled(touch, event);
}
