// The tools on the play screen: the wooden bar below the board with the hammer, the
// reshuffle and the coins, the two tool panels that replace it while a tool is chosen,
// the hammer's tap, the reshuffle's spin, and the shop over the screen. A use takes one
// piece of the tool's stock (tools::UsePiece, stored together with its achievement).
#include <algorithm>
#include <vector>

#include "engine/Action.h"
#include "engine/LabelBMFont.h"
#include "engine/Menu.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "play/GameLayer.h"
#include "play/Star.h"
#include "play/ToolStock.h"
#include "play/ToolsMenu.h"
#include "progress/AchievementInfo.h"
#include "widgets/Router.h"
#include "rules/Pictures.h"
#include "rules/Tools.h"
#include "storage/GameData.h"
#include "util/CoinCount.h"
#include "util/LocalizedString.h"
#include "util/SoundHelpers.h"
#include "util/SpriteHelpers.h"
#include "util/int2str.h"

namespace {

constexpr float kBarSlideInSeconds = 0.3f;
constexpr float kPanelSlideSeconds = 0.2f;
constexpr float kButtonScale = 0.5f;
constexpr float kCountScale = 2.0f;
constexpr float kReshuffleExplanationWidth = 400.0f;
// The explanation keeps this far from the panel's buttons.
constexpr float kExplanationMargin = 10.0f;
constexpr float kSpinSeconds = 0.5f;
constexpr float kRegrowDelaySeconds = 0.2f;
constexpr float kRegrowSeconds = 0.3f;
constexpr float kReshuffleSeconds = 1.0f;
const engine::Color3B kYellow(255, 255, 0);
const engine::Color3B kCancelColour(252, 124, 133);
const engine::Color3B kConfirmColour(124, 254, 169);

// A button whose label is a picture; null when the picture is missing.
engine::MenuItemLabel* pictureButton(const char* picture, GameLayer* target, void (GameLayer::*handler)(engine::Ref*)) {
    engine::Sprite* sprite = CreateSpriteA(picture);
    return sprite ? engine::MenuItemLabel::create(sprite, target, handler) : nullptr;
}

void setCount(engine::LabelBMFont* label, int value) {
    if (label) label->setString(int2str(value));
}

}  // namespace

// ---- layout ----

// From the bottom of the window to the bottom edge of the board.
float GameLayer::toolsBarHeight() const { return (visibleSize_.height - 1136) / 2 + 200; }

// 50 units below the board.
float GameLayer::toolsButtonRow() const {
    return static_cast<float>(static_cast<int>((visibleSize_.height - 1136) / 2 + 150));
}

// The bar is a disabled item: it is drawn, never reacts and lets its touches through. It
// is flipped, so the wood's lit edge meets the board.
engine::MenuItem* GameLayer::addToolsBackground(engine::Node* menu) const {
    const int w = static_cast<int>(visibleSize_.width);
    const int b = static_cast<int>(toolsBarHeight());
    engine::MenuItemSprite* bar = engine::MenuItemSprite::create(Create9Box("wood1.png", w, b), nullptr);
    bar->setContentSize(engine::Size(static_cast<float>(w), static_cast<float>(b)));
    bar->setEnabled(false);
    bar->setScaleY(-1);
    bar->setPosition(visibleSize_.width / 2, toolsBarHeight() / 2);
    menu->addChild(bar);
    return bar;
}

// ---- the tools bar ----

void GameLayer::CreateToolsMenu() {
    if (getChildByTag(kTagToolsBar)) return;
    const float b = toolsBarHeight();
    const float y = toolsButtonRow();

    ToolsMenu* bar = ToolsMenu::create(visibleSize_.width, b);
    bar->setPosition(0, -b);
    addChild(bar, kZToolsBar, kTagToolsBar);
    addToolsBackground(bar);
    bar->runAction(engine::MoveTo::create(kBarSlideInSeconds, engine::Vec2(0, 0)));

    struct Button {
        const char* picture;
        void (GameLayer::*handler)(engine::Ref*);
        float x;
        int tag;
        engine::LabelBMFont** count;
    };
    const Button buttons[] = {
        {"hammer.png", &GameLayer::menuCallBackUseTool, 80, kTagHammerButton, &hammerCountLabel_},
        {"handsaw.png", &GameLayer::menuCallBackUseTool, 200, kTagReshuffleButton, &reshuffleCountLabel_},
        {"coins.png", &GameLayer::menuCallbackOpenShop, visibleSize_.width - 90, engine::Node::kInvalidTag, &coinCountLabel_},
    };
    for (const Button& spec : buttons) {
        engine::MenuItemLabel* button = pictureButton(spec.picture, this, spec.handler);
        if (!button) continue;
        button->setSelectedColor(kYellow);
        const engine::Size size = button->getContentSize();
        engine::LabelBMFont* count = engine::LabelBMFont::create("0", LocalizedLabelFont());
        if (spec.count == &coinCountLabel_) {
            PlaceCoinCount(button, count);
        } else {
            count->setAnchorPoint(engine::Vec2(1, 0.5f));
            count->setPosition(size.width, size.height - 50);
            count->setScale(kCountScale);
            button->addChild(count);
        }
        button->setScale(kButtonScale);
        button->setPosition(spec.x, y);
        bar->addChild(button, 0, spec.tag);
        *spec.count = count;
    }
    UpdateTools(this);
}

// The counts are only written while the bar is there: the level end takes it away for
// good (its tag turns -1), and the labels go with it.
void GameLayer::UpdateTools(engine::Ref*) {
    const GameData* data = GameData::share();
    if (!data || !getChildByTag(kTagToolsBar)) return;
    setCount(hammerCountLabel_, data->item_01);
    setCount(reshuffleCountLabel_, data->item_02);
    ShowCoinCount(coinCountLabel_, data->coins);
}

// ---- choosing a tool ----

void GameLayer::menuCallBackUseTool(engine::Ref* sender) {
    // Once no move is left the tools do nothing: a panel opened then would stay over the
    // result panel.
    if (!run_.allows(rules::RunInput::ToolButton)) return;
    PlayEffect("sound/select.mp3");
    auto* button = dynamic_cast<engine::Node*>(sender);
    GameData* data = GameData::share();
    if (!button || !data) return;
    const int* stock = tools::StockOf(button->getTag(), *data);
    if (!stock) return;
    // An empty stock never arms the tool: the shop sells more.
    if (*stock < 1) {
        menuCallbackOpenShop(sender);
        return;
    }
    CreateHintMenu(button->getTag());
}

void GameLayer::CreateHintMenu(int type) {
    if (!run_.allows(rules::RunInput::ToolButton)) return;
    const float w = visibleSize_.width;
    const float b = toolsBarHeight();
    const float y = toolsButtonRow();

    // A panel still sliding away from an earlier choice goes at once.
    removeChildByTag(kTagToolPanel, true);
    ToolsMenu* panel = ToolsMenu::create(w, b);
    panel->setPosition(0, -b);
    addChild(panel, kZToolPanel, kTagToolPanel);
    engine::MenuItem* background = addToolsBackground(panel);
    panel->runAction(engine::MoveTo::create(kPanelSlideSeconds, engine::Vec2(0, 0)));

    dropSelection();

    const char* explanationKey = nullptr;
    float explanationX = w / 2;
    float widthLimit = 0;  // none
    // The room the explanation has on the button row, centred on explanationX.
    float buttonsEnd = 0, buttonsStart = w;
    if (type == rules::kReshuffleMode || type == rules::kHammerMode) {
        if (engine::MenuItemLabel* cancel = pictureButton("btn_x.png", this, &GameLayer::menuCallbackCloseTool)) {
            cancel->setColor(kCancelColour);
            cancel->setPosition(80, y);
            panel->addChild(cancel);
            buttonsEnd = cancel->getBoundingBox().getMaxX();
        }
    }
    if (type == rules::kReshuffleMode) {
        if (engine::MenuItemLabel* confirm = pictureButton("btn_v.png", this, &GameLayer::menuCallbackReflash)) {
            confirm->setColor(kConfirmColour);
            confirm->setPosition(w - 80, y);
            panel->addChild(confirm);
            buttonsStart = confirm->getBoundingBox().getMinX();
        }
        explanationKey = "tool2";
        widthLimit = kReshuffleExplanationWidth;
    } else if (type == rules::kHammerMode) {
        explanationKey = "tool1";
        explanationX = w / 2 + 40;
    }
    if (explanationKey) {
        engine::LabelBMFont* explanation =
            engine::LabelBMFont::create(LocalizedText(explanationKey), LocalizedLabelFont());
        // A long text (a language with long words) would run into the buttons: it is
        // narrowed to stay clear of them.
        const float room =
            2 * (std::min(explanationX - buttonsEnd, buttonsStart - explanationX) - kExplanationMargin);
        if (room > 0 && (widthLimit == 0 || room < widthLimit)) widthLimit = room;
        const float width = explanation->getContentSize().width;
        if (widthLimit > 0 && width > widthLimit) explanation->setScaleX(widthLimit / width);
        // Inside the flipped background: flipped again to read upright, at the mirrored
        // height, which is the button row.
        explanation->setScaleY(-1);
        explanation->setPosition(explanationX, b - y);
        background->addChild(explanation);
    }

    toolMode_ = type;
    if (engine::Node* bar = getChildByTag(kTagToolsBar)) {
        bar->stopAllActions();
        bar->runAction(engine::MoveTo::create(kPanelSlideSeconds, engine::Vec2(0, -b)));
    }
}

void GameLayer::menuCallbackCloseTool(engine::Ref*) {
    // A closing after the last move (the hammer's) leaves the board inert.
    if (run_.allows(rules::RunInput::Tap)) setTouchEnabled(true);
    toolMode_ = rules::kNoTool;
    UpdateTools(this);
    PlayEffect("sound/select.mp3");
    const float b = toolsBarHeight();
    if (engine::Node* bar = getChildByTag(kTagToolsBar)) {
        bar->stopAllActions();
        bar->runAction(engine::MoveTo::create(kPanelSlideSeconds, engine::Vec2(0, 0)));
    }
    if (engine::Node* panel = getChildByTag(kTagToolPanel)) {
        panel->stopAllActions();
        // Off its tag at once, so a new panel can come while this one slides away.
        panel->setTag(engine::Node::kInvalidTag);
        panel->runAction(engine::Sequence::create(engine::MoveTo::create(kPanelSlideSeconds, engine::Vec2(0, -b)),
                                                  engine::RemoveSelf::create()));
    }
}

// ---- the hammer ----

void GameLayer::HammerStar(rules::Cell cell) {
    GameData* data = GameData::share();
    if (!data || !board_.tileAt(cell.row, cell.column)) return;
    // The piece and its count are stored as one; a use the store refused does not happen.
    if (tools::UsePiece(rules::kHammerMode, *data, *AchievementInfo::Share()) != tools::PieceUse::Used) {
        menuCallbackCloseTool(this);
        return;
    }
    CheckAchievement(tools::AchievementOf(rules::kHammerMode));
    lastRemoval_ = cell;
    board_.selectSingle(cell.row, cell.column);
    // With the hammer armed the one tile scores 100 and the board collapses; no praise
    // and no group label. It is a move: without a move left after it the level ends (an
    // empty board earns the whole bonus).
    removeCascadeStar();
    menuCallbackCloseTool(this);
    moveMade();
}

// ---- the reshuffle ----

void GameLayer::menuCallbackReflash(engine::Ref*) {
    // One reshuffle per confirm, none once no move is left.
    if (toolMode_ != rules::kReshuffleMode || !isTouchEnabled() || !run_.allows(rules::RunInput::Reshuffle)) return;
    GameData* data = GameData::share();
    if (!data) return;
    PlayEffect("sound/click.mp3");
    dropSelection();
    if (tools::UsePiece(rules::kReshuffleMode, *data, *AchievementInfo::Share()) != tools::PieceUse::Used) {
        menuCallbackCloseTool(this);
        return;
    }
    setTouchEnabled(false);
    // The new colours are drawn and written into the board at once, with the piece they
    // cost: a save point taken while the tiles spin (the app sent to the background) keeps
    // the board that was paid for. Each tile shows its colour when it has shrunk away.
    for (int r = 0; r < rules::kRows; ++r) {
        for (int c = 0; c < rules::kColumns; ++c) {
            Star* star = static_cast<Star*>(board_.tileAt(r, c));
            if (!star) continue;
            board_.recolourTile(star, rules::drawReshuffleType());
            star->runAction(engine::RotateBy::create(kSpinSeconds, 360));
            star->runAction(engine::Sequence::create(engine::ScaleTo::create(kSpinSeconds, 0.0f),
                                                     engine::CallFuncN::create(this, &GameLayer::callFuncChangeType)));
        }
    }
    CheckAchievement(tools::AchievementOf(rules::kReshuffleMode));
    runAction(engine::Sequence::create(engine::DelayTime::create(kReshuffleSeconds),
                                       engine::CallFuncN::create(this, &GameLayer::callFuncReshuffleDone)));
}

void GameLayer::callFuncReshuffleDone(engine::Node*) {
    menuCallbackCloseTool(this);
    moveMade();
}

// A shrunk tile takes the colour the board holds for it and grows back.
void GameLayer::callFuncChangeType(engine::Node* sender) {
    Star* star = dynamic_cast<Star*>(sender);
    if (!star) return;
    const int type = star->type;
    star->setType(type, rules::iconPictureName(board_.iconIndexOfType(type)).c_str());
    star->setScale(0.0f);
    star->setOpacity(255);
    star->runAction(engine::Sequence::create(engine::DelayTime::create(kRegrowDelaySeconds),
                                             engine::ScaleTo::create(kRegrowSeconds, 1.0f)));
}

// ---- the shop ----

void GameLayer::menuCallbackOpenShop(engine::Ref*) {
    if (getChildByTag(kTagShop) || !run_.allows(rules::RunInput::ToolButton)) return;
    // Open() plays the opening sound.
    if (sceneManager_) sceneManager_->openShop(this, kZShop, kTagShop);
}
