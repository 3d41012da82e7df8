/*
 * Builds the achievement dialog one window height above the screen and slides it down. While on
 * stage it is registered as a touch delegate and hands every touch to its button menu and its
 * table, remembering in two flags which of them accepted the start. A reward press comes back to
 * onAchiReward, which claims the stage and reloads the rows. The data source is owned here while
 * the table gets only a raw pointer to it, so the two must be taken apart in the right order.
 */
#include "progress/AchiLayer.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/Menu.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "progress/AchievementFonts.h"
#include "progress/AchievementInfo.h"
#include "progress/AchievementViewSource.h"
#include "util/LocalizedString.h"
#include "util/SoundHelpers.h"
#include "util/SpriteHelpers.h"

namespace {
// Weak, so a list that has gone reads as null instead of dangling.
engine::WeakPtr<AchiLayer>& currentListSlot() {
    static engine::WeakPtr<AchiLayer> list;
    return list;
}
}  // namespace

AchiLayer* AchiLayer::currentList() { return currentListSlot().get(); }

AchiLayer* AchiLayer::create() { return engine::createAutoreleased<AchiLayer>(); }

AchiLayer::AchiLayer() = default;
AchiLayer::~AchiLayer() {
    // The table goes with the children; it must not ask a freed data source first.
    if (table_) table_->setDataSource(nullptr);
}

bool AchiLayer::init() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (!engine::LayerColor::initWithColor(engine::Color4B(162, 189, 49, 200), win.width, win.height)) return false;
    // Current before the table loads its first rows: their buttons must call this list.
    currentListSlot() = this;
    initDialog();
    return true;
}

void AchiLayer::initDialog() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float w = win.width;
    const float h = win.height;

    engine::Menu* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    addChild(menu, 0, kTagMenu);
    menuTouch_ = false;

    // A disabled item cannot be pressed, so it can carry the bar, title and table inside the menu
    // without acting as a button.
    engine::MenuItem* container = engine::MenuItem::create();
    container->setEnabled(false);
    container->setPosition(0, 0);
    menu->addChild(container);

    // The bar grows by a quarter of the height beyond 1136: a window 1136 high gives 120, one 1336
    // high gives 200 * 0.25 + 120 = 170.
    if (engine::Scale9Sprite* bar =
            Create9Box("wood1.png", static_cast<int>(w), static_cast<int>((h - 1136) * 0.5f * 0.5f + 120))) {
        const engine::Rect box = bar->getBoundingBox();
        // Stretches the bar to the full window width; the test avoids dividing by zero for an
        // empty box.
        if (box.size.width > 0) bar->setScaleX(w / box.size.width);
        // The box is read again because the scale has changed since; half its height below the top
        // edge puts the bar flush with the top.
        bar->setPosition(w * 0.5f, h - bar->getBoundingBox().size.height * 0.5f);
        container->addChild(bar);

        engine::LabelBMFont* title = engine::LabelBMFont::create(LocalizedText("achi_title"), AchievementOutlinedFont());
        title->setScale(1.5f);
        title->setPosition(bar->getPosition());
        container->addChild(title);
    }

    if (engine::Sprite* cross = CreateSpriteA("btn_x.png")) {
        engine::MenuItemLabel* close = engine::MenuItemLabel::create(cross, this, &AchiLayer::menuCallbackContinueGame);
        close->setPosition(w - 50, h - 50);
        close->setColor(engine::Color3B(252, 124, 133));
        menu->addChild(close);
    }

    // Must exist before the table, which is created with a raw pointer to it.
    source_ = std::make_unique<AchievementViewSource>();
    // Together with the table's y position this makes the view end where the bar begins. For h =
    // 1336 the view is 1336 - 240 - 75 = 1021 high and starts at 145, so it ends at 1166, which is
    // 1336 less the bar's 170.
    const engine::Size viewSize(w, h - 240 - (h - 1136) * 0.5f * 3 * 0.25f);
    table_ = engine::TableView::create(source_.get(), viewSize);
    table_->setDirection(engine::TableView::Direction::Vertical);
    table_->setDelegate(this);
    table_->setVerticalFillOrder(engine::TableView::VerticalFillOrder::TopDown);
    // Direction, delegate and fill order are set before this, so the first rows are already laid
    // out from the top down.
    table_->reloadData();
    table_->setPosition(0, (h - 1136) * 0.5f * 0.25f + 120);
    container->addChild(table_);
    tableTouch_ = false;

    // Starts exactly one window height up, out of sight; the close button moves the dialog back to
    // the same place.
    setPosition(0, h);
    runAction(engine::MoveTo::create(kSlideSeconds, engine::Vec2(0, 0)));
}

void AchiLayer::onEnter() {
    // The last argument makes the dispatcher swallow claimed touches, so delegates after this one
    // do not get them. onExit must undo the registration, or the dispatcher would keep calling a
    // dialog that has left the stage.
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, -128, true);
    engine::LayerColor::onEnter();
}

void AchiLayer::onExit() {
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    engine::LayerColor::onExit();
}

// ---- touches: the dialog claims them all and hands them to its menu and table ----

bool AchiLayer::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    auto* menu = static_cast<engine::Menu*>(getChildByTag(kTagMenu));
    menuTouch_ = menu && menu->ccTouchBegan(touch, event);
    // The table is asked even if the menu has accepted, so one touch can drive both, for instance
    // a drag that begins on a reward button.
    tableTouch_ = table_ && table_->ccTouchBegan(touch, event);
    return true;
}

void AchiLayer::ccTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (menuTouch_)
        if (auto* menu = static_cast<engine::Menu*>(getChildByTag(kTagMenu))) menu->ccTouchMoved(touch, event);
    if (tableTouch_ && table_) table_->ccTouchMoved(touch, event);
}

void AchiLayer::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (menuTouch_) {
        // Cleared before the menu runs its button handler, so the dialog's own state is already
        // settled when that code executes.
        menuTouch_ = false;
        if (auto* menu = static_cast<engine::Menu*>(getChildByTag(kTagMenu))) menu->ccTouchEnded(touch, event);
    }
    if (tableTouch_) {
        tableTouch_ = false;
        if (table_) table_->ccTouchEnded(touch, event);
    }
}

void AchiLayer::ccTouchCancelled(engine::Touch* touch, engine::Event* event) {
    if (menuTouch_) {
        menuTouch_ = false;
        if (auto* menu = static_cast<engine::Menu*>(getChildByTag(kTagMenu))) menu->ccTouchCancelled(touch, event);
    }
    if (tableTouch_) {
        tableTouch_ = false;
        if (table_) table_->ccTouchCancelled(touch, event);
    }
}

// ---- buttons ----

void AchiLayer::menuCallbackContinueGame(engine::Ref*) {
    PlayEffect("sound/select.mp3");
    const float h = engine::Director::getInstance()->getWinSize().height;
    // Removal is the second step of the sequence, so the dialog stays on stage until the slide is
    // finished.
    runAction(engine::Sequence::create(engine::MoveTo::create(kSlideSeconds, engine::Vec2(0, h)),
                                       engine::RemoveSelf::create(true)));
}

void AchiLayer::onAchiReward(engine::Ref* sender) {
    PlayEffect("click.mp3");
    auto* button = dynamic_cast<engine::Node*>(sender);
    // The claim returns 0 for an unknown id, a reward that is not pending or a store that refused;
    // the rows are then still right and need no reload.
    if (!button || AchievementInfo::Share()->ClaimReward(button->getTag()) == 0) return;
    // The row switches to its next stage or to the completed mark.
    if (table_) table_->reloadData();
}
