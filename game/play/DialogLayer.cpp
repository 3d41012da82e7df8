/*
 * Builds a translucent full-window layer with its own menu and routes touches to that menu by
 * hand. On entering, the layer registers itself as a touch delegate; menuHasTouch_ then remembers
 * whether the menu accepted a touch's beginning, and so whether the later events of that touch are
 * passed on. Saving is separate from building: setCurrMapInfo() has to be called for the board to
 * reach GameData. Continue slides the layer out and removes it, while Menu hands over to the
 * Router and does nothing until setSceneManager() has supplied one.
 */
#include "play/DialogLayer.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "widgets/InvitePulse.h"
#include "widgets/Router.h"
#include "storage/GameData.h"
#include "widgets/SoundSwitch.h"
#include "util/SoundHelpers.h"
#include "util/SpriteHelpers.h"

namespace {

constexpr float kSoundButtonScale = 1.6f;
constexpr float kSlideSeconds = 0.5f;

// Callers position the result without checking it, so an item has to be made even when the picture
// fails to load.
engine::MenuItemLabel* pictureItem(const char* picture, DialogLayer* target, void (DialogLayer::*handler)(engine::Ref*)) {
    engine::Node* sprite = CreateSpriteA(picture);
    if (!sprite) sprite = engine::Node::create();  // a missing picture keeps the button's place
    return engine::MenuItemLabel::create(sprite, target, handler);
}

}  // namespace

DialogLayer* DialogLayer::create() { return engine::createAutoreleased<DialogLayer>(); }

bool DialogLayer::init() {
    const engine::Size size = engine::Director::getInstance()->getWinSize();
    if (!engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 125), size.width, size.height)) return false;
    initDialog();
    return true;
}

void DialogLayer::initDialog() {
    const engine::Size size = engine::Director::getInstance()->getWinSize();
    const float w = size.width;
    const float h = size.height;

    engine::MenuItemLabel* resume = pictureItem("continue.png", this, &DialogLayer::menuCallbackContinueGame);
    resume->setPosition(w / 2, h / 2);
    LoopActionCallback(resume);
    engine::MenuItemLabel* exit = pictureItem("menu.png", this, &DialogLayer::menuCallbackExitGame);
    exit->setPosition(2 * w / 3, h / 2 - 200);

    // With the menu at the origin, the items' positions are plain window coordinates.
    menu_ = engine::Menu::create(resume, exit);
    menu_->setPosition(0, 0);
    addChild(menu_, 0, kTagMenu);

    // The effects volume doubles as the switch's state: 0.1 and above counts as on.
    const bool soundOn = GetSfxVol() >= 0.1f;
    engine::MenuItemLabel* on = pictureItem("sound_on.png", this, &DialogLayer::menuCallbackSetsnd);
    engine::MenuItemLabel* off = pictureItem("sound_off.png", this, &DialogLayer::menuCallbackSetsnd);
    // Both pictures share one spot, about (213, 368) in a 640 by 1136 window, and exactly one of
    // them starts visible.
    for (engine::MenuItemLabel* item : {on, off}) {
        item->setPosition(w / 3, h / 2 - 200);
        item->setScale(kSoundButtonScale);
    }
    on->setVisible(soundOn);
    off->setVisible(!soundOn);
    menu_->addChild(on, 0, kTagSoundOn);
    menu_->addChild(off, 0, kTagSoundOff);
}

// A null board leaves board_ as it was, all zeros at first, and that copy is still saved with the
// level and scores. Without a GameData only the copy is made.
void DialogLayer::setCurrMapInfo(int (*board)[10], int level, int score, int levelScore) {
    if (board) {
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) board_[r][c] = board[r][c];
    }
    GameData* data = GameData::share();
    if (!data) return;
    data->have_map = true;
    data->curr_map = level;
    data->last_score = score;
    data->level_score = levelScore;
    // The cells go over as one row-major run: row 2, column 3 of board_ is index 23.
    data->SetMapData(&board_[0][0]);
    data->Save();
}

void DialogLayer::menuCallbackContinueGame(engine::Ref*) {
    PlayEffect("sound/select.mp3");
    // A second press during the slide sounds again but starts no second slide.
    if (closing_) return;
    // Never cleared again, since the dialog removes itself when the slide ends.
    closing_ = true;
    const float h = engine::Director::getInstance()->getWinSize().height;
    // Removal waits for the move, so the dialog goes on claiming touches during the half second of
    // the slide.
    runAction(engine::Sequence::create(engine::MoveTo::create(kSlideSeconds, engine::Vec2(0, h)),
                                       engine::RemoveSelf::create(true)));
}

void DialogLayer::menuCallbackExitGame(engine::Ref*) {
    PlayEffect("sound/select.mp3");
    if (sceneManager_) sceneManager_->goToMainScene();
}

void DialogLayer::menuCallbackSetsnd(engine::Ref*) {
    engine::Node* on = menu_ ? menu_->getChildByTag(kTagSoundOn) : nullptr;
    engine::Node* off = menu_ ? menu_->getChildByTag(kTagSoundOff) : nullptr;
    ToggleSoundSwitch(on, off);
}

// Runs one pulse cycle, then is called again by the sequence's last step, so the pulse repeats for
// as long as the node keeps running its actions.
void DialogLayer::LoopActionCallback(engine::Node* sender) {
    if (!sender) return;
    sender->runAction(
        engine::Sequence::create(InvitePulseCycle(), engine::CallFuncN::create(this, &DialogLayer::LoopActionCallback)));
}

// ---- modal touch routing ----

void DialogLayer::onEnter() {
    // The menu registers first; registered after it at the same priority, the dialog
    // is asked first, so the menu only ever hears what the dialog hands on.
    engine::LayerColor::onEnter();
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(
        this, engine::TouchDispatcher::kMenuPriority, true);
}

void DialogLayer::onExit() {
    engine::LayerColor::onExit();
    engine::Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    // The dialog can leave while a finger is still down; a later entry must not forward the rest
    // of that touch.
    menuHasTouch_ = false;
}

bool DialogLayer::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    // The menu's answer is only remembered, not returned: a touch that misses the buttons is
    // claimed too, or it would go on to the board.
    menuHasTouch_ = menu_ && menu_->ccTouchBegan(touch, event);
    return true;
}

void DialogLayer::ccTouchMoved(engine::Touch* touch, engine::Event* event) {
    if (menuHasTouch_) menu_->ccTouchMoved(touch, event);
}

void DialogLayer::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!menuHasTouch_) return;
    // Cleared before the call, because ending the touch can run a button's handler and the state
    // must already be settled by then.
    menuHasTouch_ = false;
    menu_->ccTouchEnded(touch, event);
}

void DialogLayer::ccTouchCancelled(engine::Touch* touch, engine::Event* event) {
    if (!menuHasTouch_) return;
    menuHasTouch_ = false;
    menu_->ccTouchCancelled(touch, event);
}
