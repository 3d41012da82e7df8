/*
 * Builds the level intro in two steps and then hands over to the play screen. The background and
 * logo need no level and are placed at creation; initString reads the level for its texts, so the
 * level has to be set first. The last step of the entrance passes the level and the new-board flag
 * to the scene manager, so both must be set by then.
 */
#include "play/LayerBetweenMainAndGame.h"

#include <string>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/Sprite.h"
#include "rules/LevelEnd.h"
#include "widgets/Router.h"
#include "util/LocalizedString.h"
#include "util/SafeFormat.h"
#include "util/SpriteHelpers.h"

namespace {
// The formatted level text stays below 128 bytes, the target below 10.
constexpr std::size_t kLevelTextLimit = 127;
constexpr std::size_t kTargetTextLimit = 9;
}  // namespace

LayerBetweenMainAndGame* LayerBetweenMainAndGame::create() {
    return engine::createAutoreleased<LayerBetweenMainAndGame>();
}

bool LayerBetweenMainAndGame::init() {
    if (!engine::Layer::init()) return false;
    engine::Director* director = engine::Director::getInstance();
    visibleOrigin_ = director->getVisibleOrigin();
    const engine::Size size = director->getWinSize();
    const float w = size.width;
    const float h = size.height;

    // Each axis is stretched on its own to fill the window: a picture 640 wide in a window 768
    // wide gets a scale of 1.2. A missing picture is skipped, and an empty one is not divided by.
    if (engine::Sprite* background = CreateSpriteA("game_bg.png")) {
        const engine::Rect box = background->getBoundingBox();
        if (box.size.width > 0) background->setScaleX(w / box.size.width);
        const engine::Rect scaled = background->getBoundingBox();
        if (scaled.size.height > 0) background->setScaleY(h / scaled.size.height);
        background->setAnchorPoint(engine::Vec2(0, 0));
        background->setPosition(visibleOrigin_);
        addChild(background, 0);
    }
    if (engine::Sprite* logo = CreateSpriteA("logo.png")) {
        // Works out to h / 2 + 328, so the logo keeps its distance to the labels, which also hang
        // from the middle: 896 at a height of 1136, 996 at 1336.
        logo->setPosition(w * 0.5f, h - 240 - (h - 1136) * 0.5f);
        addChild(logo);
    }
    return true;
}

void LayerBetweenMainAndGame::initString() {
    const engine::Size size = engine::Director::getInstance()->getWinSize();
    const float w = size.width;
    const float h = size.height;

    // Levels count from 0 inside and from 1 on screen: level 0 reads as 1, while its target is
    // looked up with 0.
    std::string levelText = FormatInt(LocalizedText("LevelNumber"), level_ + 1);
    if (levelText.size() > kLevelTextLimit) levelText.resize(kLevelTextLimit);
    std::string targetText = std::to_string(rules::levelTarget(level_));
    if (targetText.size() > kTargetTextLimit) targetText.resize(kTargetTextLimit);

    const char* font = LocalizedLabelFont();
    engine::LabelBMFont* levelLabel = engine::LabelBMFont::create(levelText, font);
    levelLabel->setScale(1.5f);
    engine::LabelBMFont* caption = engine::LabelBMFont::create(LocalizedText("taget"), font);
    engine::LabelBMFont* target = engine::LabelBMFont::create(targetText, font);

    // One window width to the right of where the slides end.
    const float startX = w * 1.5f;
    const float ys[3] = {h * 0.5f, h * 0.5f - 100, h * 0.5f - 200};
    engine::LabelBMFont* labels[3] = {levelLabel, caption, target};
    for (int i = 0; i < 3; ++i) {
        labels[i]->setColor(engine::Color3B(255, 255, 0));
        labels[i]->setPosition(startX, ys[i]);
    }
    for (engine::LabelBMFont* label : labels) addChild(label, kZLabels);

    // The slides end at 0.5, 1.0 and 1.5 s, and the hold at 3.5 s. Stopping the level label's
    // actions would also stop the other two labels and the handover.
    auto slideIn = [&](int i) { return engine::MoveTo::create(kSlideSeconds, engine::Vec2(w * 0.5f, ys[i])); };
    // One after another: the caption's and the target's moves are steps of the level
    // label's sequence, run on their own labels.
    levelLabel->runAction(engine::Sequence::create(
        slideIn(0), engine::TargetedAction::create(caption, slideIn(1)),
        engine::TargetedAction::create(target, slideIn(2)), engine::DelayTime::create(kHoldSeconds),
        engine::CallFuncND::create(this, &LayerBetweenMainAndGame::CallFuncBetweenLayerOver, nullptr)));
}

void LayerBetweenMainAndGame::CallFuncBetweenLayerOver(engine::Node*, void*) {
    // The flag is set before the call, so a repeated callback cannot ask for the play screen
    // twice.
    if (handedOver_ || !sceneManager_) return;
    handedOver_ = true;
    sceneManager_->goToGameScene(level_, newBoard_);
}
