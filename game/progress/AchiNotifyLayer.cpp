/*
 * Shows one pending reward as a strip at the bottom of the screen. A new layer is empty and
 * transparent; SetAchievement checks the record, builds the strip and starts the slide up from
 * kHiddenY. The button carries the achievement id as its tag, which onAchiReward reads back to
 * claim the reward. Both a press and a record without a reward end in slideAway, which removes the
 * layer.
 */
#include "progress/AchiNotifyLayer.h"

#include <cstdio>

#include "bridge/ObjCalls.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/Menu.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "progress/AchievementFonts.h"
#include "progress/AchievementInfo.h"
#include "util/LocalizedString.h"
#include "util/SoundHelpers.h"
#include "util/SpriteHelpers.h"

AchiNotifyLayer* AchiNotifyLayer::create() { return engine::createAutoreleased<AchiNotifyLayer>(); }

bool AchiNotifyLayer::init() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    return engine::LayerColor::initWithColor(engine::Color4B(0, 0, 0, 0), win.width, win.height);
}

void AchiNotifyLayer::onEnter() {
    engine::LayerColor::onEnter();
    ObjCalls::AdsBannerVisibled(false);
}

void AchiNotifyLayer::onExit() {
    engine::LayerColor::onExit();
    ObjCalls::AdsBannerVisibled(true);
}

void AchiNotifyLayer::slideAway() {
    // Drops a slide up that may still be running, which would otherwise pull against the move
    // down.
    stopAllActions();
    runAction(engine::Sequence::create(engine::MoveTo::create(kSlideSeconds, engine::Vec2(0, kHiddenY)),
                                       engine::RemoveSelf::create(true)));
}

void AchiNotifyLayer::SetAchievement(int id) {
    const AchievementData* record = AchievementInfo::Share()->GetAchievement(id);
    // Covers an unknown id, a completed achievement and a target not yet reached; the layer then
    // removes itself, so the caller need not.
    if (!record || !record->HasReward()) {
        slideAway();
        return;
    }
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float w = win.width;
    const float h = win.height;

    engine::Menu* menu = engine::Menu::create();
    // Raises the strip's contents on tall windows by a quarter of the extra height: 0 at 1136, 50
    // at 1336.
    menu->setPosition(0, (h - 1136) * 0.5f * 0.5f);
    addChild(menu, 0, kTagMenu);

    engine::Node* face = Create9Box("empty_btn.png", 150, 90);
    // If the box picture cannot be made, an empty node stands in for it and the button still
    // exists to hold the tag and the handler.
    engine::MenuItemLabel* button =
        engine::MenuItemLabel::create(face ? face : engine::Node::create(), this, &AchiNotifyLayer::onAchiReward);
    button->setColor(engine::Color3B(0, 255, 0));
    button->setSelectedColor(engine::Color3B(0, 255, 0));
    button->setPosition(w * 4 / 5, 45);
    menu->addChild(button, 0, id);

    // Added after the button at the same depth, so the caption, coin and amount are drawn on top
    // of its face. Being disabled, it takes no presses itself.
    engine::MenuItem* container = engine::MenuItem::create();
    container->setEnabled(false);
    container->setPosition(0, 0);
    menu->addChild(container);

    if (engine::Sprite* icon = CreateSpriteA(record->icon.c_str())) {
        const float height = icon->getContentSize().height;
        // Only shrinks: an icon 100 high is scaled by 0.8 to 80, while one 60 high keeps its size.
        if (height > 80) icon->setScale(80 / height);
        icon->setPosition(w / 5 - 20, 45);
        container->addChild(icon);
    }

    char text[1024];
    // Bounded by the buffer size, so an overlong name is cut rather than written past the end.
    std::snprintf(text, sizeof text, "%s %d", record->name.c_str(), record->CurrentTarget());
    engine::LabelBMFont* name = engine::LabelBMFont::create(text, AchievementOutlinedFont(), 240);
    name->setScale(0.7f);
    name->setPosition(w * 0.5f - 20, 45);
    container->addChild(name);

    engine::LabelBMFont* caption = engine::LabelBMFont::create(LocalizedText("achi_reward"), AchievementPlainFont());
    // Squeezes the width alone and keeps the height: a caption 160 wide gets 120 / 160 = 0.75.
    if (caption->getContentSize().width > 120) caption->setScaleX(120 / caption->getContentSize().width);
    caption->setPosition(w * 4 / 5, 65);
    container->addChild(caption);

    if (engine::Sprite* coin = CreateSpriteA("coins.png")) {
        coin->setScale(0.3f);
        coin->setPosition(w * 4 / 5 - 40, 25);
        container->addChild(coin);
    }

    // The amount belongs to the stage being worked on, the same index ClaimReward pays from.
    std::snprintf(text, sizeof text, "%d", AchievementInfo::StageReward(record->stage));
    engine::LabelBMFont* amount = engine::LabelBMFont::create(text, AchievementOutlinedFont());
    if (amount->getContentSize().width > 100) amount->setScaleX(100 / amount->getContentSize().width);
    amount->setPosition(w * 4 / 5 + 20, 25);
    container->addChild(amount);

    stopAllActions();
    // Placed below the edge only after older actions are stopped, so none of them can move the
    // strip away from its starting point.
    setPosition(0, kHiddenY);
    runAction(engine::MoveTo::create(kSlideSeconds, engine::Vec2(0, 0)));
    PlayEffect("click.mp3");
}

void AchiNotifyLayer::onAchiReward(engine::Ref* sender) {
    PlayEffect("click.mp3");
    // One press: a second one while the strip slides away would pay the next stage
    // without showing it.
    if (auto* menu = dynamic_cast<engine::Menu*>(getChildByTag(kTagMenu))) menu->setEnabled(false);
    auto* button = dynamic_cast<engine::Node*>(sender);
    // ClaimReward checks again that the reward is pending. Its result is not used: the strip
    // leaves even when nothing was paid, and an unpaid reward stays pending in the record.
    if (button) AchievementInfo::Share()->ClaimReward(button->getTag());  // raises the balances' signal
    slideAway();
}
