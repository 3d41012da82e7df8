/*
 * Builds and runs the main menu in stages driven by actions. init() places the background and
 * drops the logo; when the drop ends, callFuncNextAction builds the buttons, the tools bar and the
 * daily gift layer and starts update(). The end of the play button's fade then shows the best
 * score and turns the layer's touch on. Dialogs are children found by tag, so the back key and
 * update() judge what is open by the presence of a tagged child instead of separate flags. The
 * tool counts follow GameData through a notification observed between onEnter and onExit.
 */
#include "menus/MainLayer.h"

#include <string>

#include "bridge/ObjCalls.h"
#include "bridge/Utf8.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/Menu.h"
#include "engine/NotificationCenter.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "menus/BackKeyRule.h"
#include "menus/MainMenuDialogs.h"
#include "progress/DailyBonusLayer.h"
#include "widgets/InvitePulse.h"
#include "widgets/Router.h"
#include "storage/GameData.h"
#include "widgets/SoundSwitch.h"
#include "util/CoinCount.h"
#include "util/LocalizedString.h"
#include "widgets/MoreGames.h"
#include "util/SafeFormat.h"
#include "rules/Saturating.h"
#include "util/SoundHelpers.h"
#include "util/SpriteHelpers.h"
#include "util/int2str.h"

using namespace engine;

namespace {

const char* const kUpdateTools = "ON_UPDATE_TOOLS";
constexpr std::size_t kBestScoreMaxBytes = 127;
// continue.png keeps its word left of x 287 and leaves the upper right, up to 20 from
// its edge, for the saved level: a longer level text shrinks to fit there.
constexpr float kLevelBadgeWidth = 90;
// A pressed picture shows a little darker; the wooden bar's items turn yellow.
const Color3B kPressedTint(190, 190, 190);
const Color3B kToolPressed(255, 255, 0);

// A volume of 0.1f widens to slightly more than 0.1 and so still counts as audible; 0.09 does not.
bool audible(float volume) { return static_cast<double>(volume) >= 0.1; }

}  // namespace

MainLayer* MainLayer::create() { return createAutoreleased<MainLayer>(); }

MainLayer::~MainLayer() = default;

bool MainLayer::init() {
    if (!Layer::init()) return false;
    // The back key works from the start, while the layer's own touch stays off until
    // callFuncMaxScoreShow.
    setKeypadEnabled(true);
    setTouchEnabled(false);

    Director* director = Director::getInstance();
    visibleSize_ = director->getVisibleSize();
    visibleOrigin_ = director->getVisibleOrigin();
    const Size win = director->getWinSize();
    const float W = win.width, H = win.height;

    background_ = CreateSpriteA("main_bg.png");
    if (background_) {
        const Size s = background_->getContentSize();
        // Guards the divisions below. Each axis is scaled on its own, so the picture fills the
        // window even if its proportions change.
        if (s.width > 0 && s.height > 0) {
            background_->setScaleX(W / s.width);
            background_->setScaleY(H / s.height);
        }
        background_->setAnchorPoint(Vec2(0, 0));
        background_->setPosition(visibleOrigin_);
        addChild(background_, 0);
    }

    // The logo falls from above the screen and lands with a wobble; the menus follow.
    const Vec2 landing(W / 2, H - 240 - (H - 1136) / 2);
    // The landing height is 896 on an 1136 high screen and 996 on a 1336 one: half of any extra
    // height goes above the logo.
    Sprite* logo = CreateSpriteA("logo.png");
    // Without a logo picture the layer runs the sequence itself, with a plain delay in place of
    // the fall, so the menu still arrives after 1.5 + 1.0 = 2.5 seconds.
    Node* timer = logo ? static_cast<Node*>(logo) : static_cast<Node*>(this);
    if (logo) {
        logo->setPosition(W / 2, H + 240);
        addChild(logo, 0);
    }
    timer->runAction(Sequence::create(DelayTime::create(1.5f),
                                      logo ? static_cast<FiniteTimeAction*>(
                                                 EaseElasticOut::create(MoveTo::create(1.0f, landing)))
                                           : static_cast<FiniteTimeAction*>(DelayTime::create(1.0f)),
                                      CallFuncND::create(this, &MainLayer::callFuncNextAction, nullptr)));

    PlayMusic("sound/mainTheme.mp3", true);
    ObjCalls::RequestReview();
    return true;
}

void MainLayer::onEnter() {
    Layer::onEnter();
    // Paired with the removal in onExit under the same name; without that, the center would go on
    // notifying a layer that has left the scene.
    NotificationCenter::getInstance()->addObserver(this, &MainLayer::UpdateTools, kUpdateTools);
}

void MainLayer::onExit() {
    NotificationCenter::getInstance()->removeObserver(this, kUpdateTools);
    Layer::onExit();
}

MenuItem* MainLayer::pictureItem(const char* picture, void (MainLayer::*handler)(Ref*)) {
    // The normal and pressed states need a sprite each, because a node can have only one parent
    // and the tint must not show on the normal one.
    Sprite* pressed = CreateSpriteA(picture);
    if (pressed) pressed->setColor(kPressedTint);
    return MenuItemSprite::create(CreateSpriteA(picture), pressed, this, handler);
}

void MainLayer::callFuncNextAction(Node*, void*) {
    ObjCalls::AdsBannerVisibled(false);
    const Size win = Director::getInstance()->getWinSize();
    const float W = win.width, H = win.height;

    mainMenu_ = Menu::create();
    mainMenu_->setPosition(0, 0);
    addChild(mainMenu_, 0, kTagMainMenu);

    MenuItem* play = pictureItem("play.png", &MainLayer::menuCallbackStartGame);
    play->setPosition(W / 2, H / 2 - 100);
    // Starts transparent and four times too large; the actions below fade it in while it shrinks
    // to normal size.
    play->setOpacity(0);
    play->setScale(4);
    mainMenu_->addChild(play);
    FiniteTimeAction* grow = Sequence::create(DelayTime::create(0.1f), ScaleTo::create(0.3f, 1.0f));
    // The fade ends at 0.4 seconds and then calls callFuncMaxScoreShow, so this action has to run
    // in both branches below for touch to be turned on.
    FiniteTimeAction* appear = Sequence::create(DelayTime::create(0.1f), FadeIn::create(0.3f),
                                                CallFuncND::create(this, &MainLayer::callFuncMaxScoreShow, nullptr));
    // Given to just one button: resume when there is a saved level, otherwise play. Its 0.7 second
    // delay outlasts both entrances, which end at 0.4 for play and 0.7 for resume, so the pulse
    // does not fight the first scaling.
    FiniteTimeAction* pulse =
        Sequence::create(DelayTime::create(0.7f), CallFuncND::create(this, &MainLayer::LoopActionCallback, nullptr));

    GameData* data = GameData::share();
    if (data && data->have_map) {
        PlayEffect("sound/pop03.mp3");
        MenuItem* resume = pictureItem("continue.png", &MainLayer::menuCallbackContinueGame);
        const Size size = resume->getContentSize();
        // The stored level counts from 0 and is shown one higher, so 11 reads as 12. The
        // saturating addition keeps the largest int from overflowing.
        LabelBMFont* level = LabelBMFont::create(
            int2str(rules::saturatingAdd(data->curr_map, 1), LocalizedText("LevelNumber_s")), LocalizedLabelFont());
        // Anchored at the right middle, so shrinking the text leaves its right end in place, 20
        // from the picture's edge.
        level->setAnchorPoint(Vec2(1, 0.5f));
        const float levelWidth = level->getContentSize().width;
        // A text 120 wide is scaled by 90 / 120 = 0.75; one of 90 or less keeps its size.
        if (levelWidth > kLevelBadgeWidth) level->setScale(kLevelBadgeWidth / levelWidth);
        level->setRotation(-8);
        level->setPosition(size.width - 20, size.height / 2 + 20);
        resume->addChild(level);
        resume->setPosition(W / 2, H / 2 - 200);
        resume->setOpacity(0);
        resume->setScale(4);
        mainMenu_->addChild(resume);
        // Moves play up by 100 from the place set above, leaving 200 between the centres of the
        // two buttons.
        play->setPosition(W / 2, H / 2);
        play->runAction(Spawn::create(grow, appear));
        resume->runAction(Spawn::create(
            Sequence::create(DelayTime::create(0.4f), ScaleTo::create(0.3f, 1.0f)),
            Sequence::create(DelayTime::create(0.4f), FadeIn::create(0.3f)), pulse));
    } else {
        play->runAction(Spawn::create(grow, appear, pulse));
    }

    // The bottom row slides up from below the edge.
    const float rowY = static_cast<float>(static_cast<int>((H - 1136) / 4 + 150));
    // The row rests at 150 on an 1136 high screen and at 200 on a 1336 one, as 200 / 4 adds 50. A
    // tag of -1 means none; the achievement button gets a real one because refreshRewardMark looks
    // it up.
    addBottomRowItem("leaderboard.png", &MainLayer::menuCallbackShowRanking, 0.75f * W + 20, rowY, -1);
    addBottomRowItem("moregames.png", &MainLayer::menuCallbackMoregames, 0.25f * W - 20, rowY, -1);
    addBottomRowItem("achievement.png", &MainLayer::menuCallbackOpenAchi, W / 2, rowY, kTagAchievementButton);

    addSoundToggle();
    // Per-frame work begins only here, so neither the reward mark nor the medium ad is handled
    // while the logo is still falling.
    scheduleUpdate();
    CreateToolsMenu();

    // While this child exists, keyBackClicked finds its tag and the back key does nothing.
    if (DailyBonusLayer* bonus = DailyBonusLayer::create()) addChild(bonus, kZOrderDailyBonus, kTagDailyBonus);
}

void MainLayer::addBottomRowItem(const char* picture, void (MainLayer::*handler)(Ref*), float x, float y,
                                 int tag) {
    MenuItem* item = pictureItem(picture, handler);
    item->setScale(0.5f);
    item->setPosition(x, -50);
    if (tag >= 0) item->setTag(tag);
    mainMenu_->addChild(item);
    item->runAction(MoveTo::create(0.4f, Vec2(x, y)));
}

void MainLayer::addSoundToggle() {
    const Size win = Director::getInstance()->getWinSize();
    const bool on = audible(GetSfxVol());
    const int tags[2] = {kTagSoundOn, kTagSoundOff};
    const char* pictures[2] = {"sound_on.png", "sound_off.png"};
    // Both pictures share one spot and exactly one starts visible, chosen by the effects volume.
    // Their tags let menuCallbackSetsnd find the pair again.
    for (int i = 0; i < 2; ++i) {
        MenuItem* item = pictureItem(pictures[i], &MainLayer::menuCallbackSetsnd);
        item->setTag(tags[i]);
        item->setPosition(win.width - 70, win.height - 60);
        item->setScale(0.8f);
        item->setVisible(i == 0 ? on : !on);
        mainMenu_->addChild(item);
    }
}

void MainLayer::callFuncMaxScoreShow(Node*, void*) {
    PlayEffect("sound/select.mp3");
    GameData* data = GameData::share();
    // With no save data or a score below 1 there is no label, but touch is still turned on below.
    if (data && data->high_score >= 1) {
        // A long translation is cut at 127 bytes on a character boundary.
        const std::string text =
            bridge::TruncateUtf8(FormatStrInt("%s%d", LocalizedText("bastScore"), data->high_score), kBestScoreMaxBytes);
        LabelBMFont* best = LabelBMFont::create(text, LocalizedLabelFont());
        // 70 above the bottom row, which rises by (H - 1136) / 4 on taller screens (at
        // a fixed 220 it would sit on the achievement button there).
        const Size win = Director::getInstance()->getWinSize();
        // Gives 220 on an 1136 high screen and 270 on a 1336 one; the cast drops any fraction.
        best->setPosition(win.width / 2, 220 + static_cast<int>((win.height - 1136) / 4));
        best->setScale(0.9f);
        addChild(best, 0);
    }
    setTouchEnabled(true);
}

// Loops by restarting itself: each round plays one pulse cycle, and the closing callback returns
// here with the same node. Cleaning up the node stops its actions and with them the loop.
void MainLayer::LoopActionCallback(Node* item, void*) {
    if (!item) return;
    item->runAction(Sequence::create(InvitePulseCycle(), CallFuncND::create(this, &MainLayer::LoopActionCallback, nullptr)));
}

void MainLayer::CreateToolsMenu() {
    const Size win = Director::getInstance()->getWinSize();
    const float W = win.width, H = win.height;
    const float B = (H - 1136) / 2 + 200;

    Menu* tools = Menu::create();
    // B is 200 on an 1136 high screen and 300 on a 1336 one. The menu starts a full B below the
    // edge and later rises to -B / 2, so only the upper half of the B-high bar comes into view.
    tools->setPosition(0, -B);
    addChild(tools, kZOrderToolsBar);

    // The bar is a disabled item: it shows, never reacts, and passes its touches on.
    const int barWidth = static_cast<int>(W), barHeight = static_cast<int>(B);
    MenuItemSprite* bar =
        MenuItemSprite::create(Create9Box("wood1.png", barWidth, barHeight), Create9Box("wood1.png", barWidth, barHeight));
    bar->setContentSize(Size(static_cast<float>(barWidth), static_cast<float>(barHeight)));
    bar->setEnabled(false);
    bar->setScaleY(-1);
    bar->setPosition(W / 2, B / 2);
    tools->addChild(bar);
    tools->runAction(MoveTo::create(0.3f, Vec2(0, -B / 2)));

    const float rowY = static_cast<float>(static_cast<int>((H - 1136) / 2 + 150));
    const char* pictures[3] = {"hammer.png", "handsaw.png", "coins.png"};
    const float xs[3] = {80, 200, W - 90};
    // Addresses of the member pointers, so the loop can store each new label where UpdateTools
    // will look for it.
    LabelBMFont** labels[3] = {&hammerLabel_, &handsawLabel_, &coinLabel_};
    for (int i = 0; i < 3; ++i) {
        MenuItemLabel* item = MenuItemLabel::create(CreateSpriteA(pictures[i]), this, &MainLayer::menuCallbackOpenShop);
        item->setSelectedColor(kToolPressed);
        item->setPosition(xs[i], rowY);
        const Size size = item->getContentSize();
        LabelBMFont* count = LabelBMFont::create("0", LocalizedLabelFont());
        if (labels[i] == &coinLabel_) {
            PlaceCoinCount(item, count);
        } else {
            count->setAnchorPoint(Vec2(1, 0.5f));
            count->setPosition(size.width, size.height - 50);
            // Cancels the 0.5 scale given to the whole item below: 2 * 0.5 shows the digits at
            // normal size.
            count->setScale(2);
            item->addChild(count);
        }
        item->setScale(0.5f);
        tools->addChild(item);
        *labels[i] = count;
    }
    // Replaces the "0" placeholders at once instead of waiting for the next notification.
    UpdateTools(nullptr);
}

void MainLayer::UpdateTools(Ref*) {
    GameData* data = GameData::share();
    // The observer is registered in onEnter, but the labels are built only after the logo has
    // landed, so a notification in between has to end here.
    if (!data || !hammerLabel_ || !handsawLabel_ || !coinLabel_) return;
    hammerLabel_->setString(int2str(data->item_01));
    handsawLabel_->setString(int2str(data->item_02));
    ShowCoinCount(coinLabel_, data->coins);
}

void MainLayer::update(float) {
    refreshRewardMark();
    // Sent every frame from the prompt's presence, so the ad request is withdrawn on the next
    // frame however the prompt was removed.
    ObjCalls::MediumAdsVisibled(getChildByTag(kTagExitPrompt) != nullptr);
}

void MainLayer::refreshRewardMark() {
    Node* button = mainMenu_ ? mainMenu_->getChildByTag(kTagAchievementButton) : nullptr;
    if (!button) return;
    Node* mark = button->getChildByTag(kTagRewardMark);
    // Created on the first frame that needs it and then only shown or hidden. If the picture
    // cannot be loaded, the next frame tries again.
    if (!mark) {
        mark = CreateSpriteA("achi_mark.png");
        if (!mark) return;
        mark->setPosition(50, 87);
        button->addChild(mark, 0, kTagRewardMark);
    }
    mark->setVisible(MainMenuHasClaimableReward());
}

// ---------- back key ----------

void MainLayer::keyBackClicked() {
    PlayEffect("sound/click.mp3");
    MainMenuDialogs open;
    // Read from the children at the moment of the press, so a dialog that closed itself needs no
    // extra bookkeeping.
    open.dailyBonus = getChildByTag(kTagDailyBonus) != nullptr;
    open.shop = getChildByTag(kTagShop) != nullptr;
    open.achievements = getChildByTag(kTagAchievements) != nullptr;
    open.exitPrompt = getChildByTag(kTagExitPrompt) != nullptr;
    switch (DecideMainBackKey(open)) {
        case MainBackKey::Nothing:
            break;
        case MainBackKey::CloseShop:
            // Passing true also stops the dialog's actions and scheduled callbacks.
            removeChildByTag(kTagShop, true);
            break;
        case MainBackKey::CloseAchievements:
            removeChildByTag(kTagAchievements, true);
            break;
        case MainBackKey::Quit:
            Director::getInstance()->end();
            break;
        case MainBackKey::ShowExitPrompt:
            showExitPrompt();
            break;
    }
}

void MainLayer::showExitPrompt() {
    const Size win = Director::getInstance()->getWinSize();
    LayerColor* prompt = LayerColor::create(Color4B(0, 0, 0, 150), win.width, win.height);
    prompt->setAnchorPoint(Vec2(0, 0));
    prompt->setPosition(0, 0);
    addChild(prompt, kZOrderExitPrompt, kTagExitPrompt);
    LabelBMFont* message = LabelBMFont::create(LocalizedText("backMsg"), LocalizedLabelFont());
    // Kept 50 above the bottom row as on the design screen (a fixed 200 would sit on
    // the row of taller screens).
    message->setPosition(win.width / 2, 200 + static_cast<int>((win.height - 1136) / 4));
    prompt->addChild(message);
    // The prompt removes itself when its time is up. A second back press before then finds its tag
    // and quits; a later one finds nothing and asks again.
    prompt->runAction(Sequence::create(DelayTime::create(kExitPromptSeconds),
                                       CallFuncO::create(this, &MainLayer::actionCallbackCancelExit, prompt)));
}

void MainLayer::actionCallbackCancelExit(Ref* prompt) {
    // The prompt runs the timer itself, so removing it earlier with cleanup also cancels this
    // callback.
    if (auto* node = dynamic_cast<Node*>(prompt)) node->removeFromParentAndCleanup(true);
}

// ---------- menu handlers ----------

void MainLayer::menuCallbackStartGame(Ref*) {
    PlayEffect("sound/click.mp3");
    if (sceneManager_) sceneManager_->goToBetweenScene(0, true);
}

void MainLayer::menuCallbackContinueGame(Ref*) {
    PlayEffect("sound/click.mp3");
    GameData* data = GameData::share();
    // have_map is tested again because the button was built from the data as it stood earlier. The
    // stored index is passed on without the 1 added for display, and with false where a new game
    // passes true.
    if (sceneManager_ && data && data->have_map) sceneManager_->goToBetweenScene(data->curr_map, false);
}

void MainLayer::menuCallbackShowRanking(Ref*) {
    PlayEffect("sound/click.mp3");
    ObjCalls::ShowLeaderboard();
}

void MainLayer::menuCallbackMoregames(Ref*) { ShowMoreGames(); }

void MainLayer::menuCallbackOpenAchi(Ref*) {
    PlayEffect("sound/click.mp3");
    if (sceneManager_) sceneManager_->openAchievements(this, kZOrderDialog, kTagAchievements);
}

void MainLayer::menuCallbackOpenShop(Ref*) {
    if (sceneManager_) sceneManager_->openShop(this, kZOrderDialog, kTagShop);  // plays the opening sound
}

void MainLayer::menuCallbackSetsnd(Ref*) {
    // If the menu is not found, both nodes stay null and are handed on as such.
    Menu* menu = dynamic_cast<Menu*>(getChildByTag(kTagMainMenu));
    Node* on = menu ? menu->getChildByTag(kTagSoundOn) : nullptr;
    Node* off = menu ? menu->getChildByTag(kTagSoundOff) : nullptr;
    ToggleSoundSwitch(on, off);
}
