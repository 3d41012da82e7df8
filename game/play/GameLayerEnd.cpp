// The level end on the play screen: the clearing of the leftover tiles every 0.4 s with
// its bonus labels, then the win panel (next level) or the failure panel (best score,
// score report, replay for a rewarded video, more games). The rhythm itself is decided
// by rules::clearLeftoverTick.
#include <algorithm>
#include <string>

#include "bridge/BuildSettings.h"
#include "bridge/ObjCalls.h"
#include "bridge/RewardVideo.h"
#include "engine/Action.h"
#include "engine/LabelBMFont.h"
#include "engine/Menu.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "widgets/InvitePulse.h"
#include "widgets/CCAlert.h"
#include "play/GameLayer.h"
#include "play/Star.h"
#include "play/ContinueScore.h"
#include "widgets/Router.h"
#include "storage/GameData.h"
#include "util/LocalizedString.h"
#include "widgets/MoreGames.h"
#include "util/SafeFormat.h"
#include "util/SoundHelpers.h"
#include "util/SpriteHelpers.h"

namespace {

constexpr float kToolsBarLeaveSeconds = 0.5f;
constexpr float kTitleWidth = 600.0f;
constexpr float kTitleMargin = 6.0f;
constexpr std::size_t kTitleTextLimit = 1023;

std::string limited(std::string text, std::size_t limit) {
    if (text.size() > limit) text.resize(limit);
    return text;
}

}  // namespace

// ---- the 0.4 s tick ----

void GameLayer::playDongHuaCanNotTouch(float) {
    if (run_.isOpen() || run_.isDecided()) return;
    if (run_.phase() == rules::RunPhase::Settling) {
        // The result waits until the count-up has shown every point.
        if (run_.settle()) vectoryOrFailed();
        return;
    }
    clearingTick();
}

void GameLayer::clearingTick() {
    if (!clearingStarted_) {
        clearingStarted_ = true;
        leaveToolsAndTopMenu();
    }
    const rules::LeftoverTick tick = rules::clearLeftoverTick(board_, leftover_);
    for (const rules::ClearedTile& cleared : tick.cleared) {
        if (Star* star = static_cast<Star*>(cleared.tile)) {
            if (engine::Node* icon = star->icon()) icon->runAction(engine::FadeOut::create(0.3f));
            reorderChild(star, star->getZOrder() + 1);
            star->runAction(engine::Sequence::create(
                engine::Spawn::create(engine::FadeOut::create(0.3f), engine::ScaleTo::create(0.3f, 0.0f)),
                engine::RemoveSelf::create()));
        }
        PlayEffect("sound/pop03.mp3");
        showBonusLabel(cleared.labelBonus);
    }
    if (tick.foundNoTile) {
        run_.leftoversCleared(0);
        addPendingScore(tick.bonusAdded);
    }
}

// First clearing tick: the achievement popups stop, the pause button goes dead and the
// tools bar (when there is one) slides down and away.
void GameLayer::leaveToolsAndTopMenu() {
    unschedule(&GameLayer::CheckAchievementUpdate);
    removeChildByTag(kTagAchievementPopup, true);
    if (auto* topMenu = static_cast<engine::Menu*>(getChildByTag(kTagTopMenu))) topMenu->setEnabled(false);
    if (engine::Node* tools = getChildByTag(kTagToolsBar)) {
        // Off its tag for good: the counts are not written any more (UpdateTools).
        tools->setTag(-1);
        hammerCountLabel_ = reshuffleCountLabel_ = coinCountLabel_ = nullptr;
        const float h = visibleSize_.height;
        tools->runAction(engine::Sequence::create(
            engine::MoveTo::create(kToolsBarLeaveSeconds, engine::Vec2(0, -((h - 1136) / 2 + 200))),
            engine::RemoveSelf::create()));
    }
}

void GameLayer::showBonusLabel(int bonus) {
    const std::string text = limited(FormatInt(LocalizedText("bonusMsg"), bonus), kTitleTextLimit);
    auto* label = static_cast<engine::LabelBMFont*>(getChildByTag(kTagBonusLabel));
    if (label) {
        label->setString(text);
    } else {
        label = engine::LabelBMFont::create(text, LocalizedLabelFont());
        label->setPosition(visibleSize_.width / 2, origin_.y + 640 + 30);
        addChild(label, kZBonusLabel, kTagBonusLabel);
    }
    label->stopAllActions();
    label->runAction(engine::Sequence::create(engine::ScaleTo::create(0.05f, 1.2f), engine::ScaleTo::create(0.05f, 0.9f),
                                              engine::DelayTime::create(1.0f), engine::RemoveSelf::create()));
}

// ---- the result ----

void GameLayer::vectoryOrFailed() {
    removeChildByTag(kTagPauseDialog, true);
    if (auto* topMenu = static_cast<engine::Menu*>(getChildByTag(kTagTopMenu))) topMenu->setEnabled(true);
    // The panel's title says how the level went; the target line below the heads-up
    // display would only repeat it, and on tall screens the final score lands on it.
    if (engine::Node* target = hudLabel(kTagTargetLabel)) target->setVisible(false);
    if (run_.phase() == rules::RunPhase::Won) {
        showWinPanel();
    } else {
        showFailurePanel();
    }
}

engine::MenuItem* GameLayer::addResultButton(const char* picture, void (GameLayer::*handler)(engine::Ref*), float y,
                                             bool pulse) {
    engine::Node* topMenu = getChildByTag(kTagTopMenu);
    engine::Node* sprite = CreateSpriteA(picture);
    if (!topMenu || !sprite) return nullptr;
    engine::MenuItemLabel* item = engine::MenuItemLabel::create(sprite, this, handler);
    item->setPosition(visibleSize_.width / 2, y);
    topMenu->addChild(item);
    if (pulse) LoopActionCallback(item);
    return item;
}

// The container both panels share; the pause button goes dead with it.
engine::Node* GameLayer::addPanelContainer() {
    engine::Node* topMenu = getChildByTag(kTagTopMenu);
    if (!topMenu) return nullptr;
    if (engine::Node* pause = topMenu->getChildByTag(kTagPauseButton))
        static_cast<engine::MenuItem*>(pause)->setEnabled(false);
    engine::MenuItem* container = engine::MenuItem::create();
    container->setPosition(0, 0);
    topMenu->addChild(container);
    return container;
}

void GameLayer::showWinPanel() {
    const float w = visibleSize_.width;
    const float h = visibleSize_.height;
    if (engine::Node* logo = getChildByTag(kTagLogo)) {
        logo->runAction(engine::Sequence::create(
            engine::DelayTime::create(0.5f),
            engine::EaseElasticOut::create(engine::MoveTo::create(1.0f, engine::Vec2(w / 2, h - 240 - (h - 1136) / 2)),
                                           0.3f)));
    }
    addResultButton("awesome.png", &GameLayer::callFuncToNextGameScene, h / 2 - 100, true);
    if (engine::Node* container = addPanelContainer()) {
        addTopPanelAndTitle(container, "completed");
    }
    CONTINUESCORE = run_.carriedScore();
    PlayEffect("sound/game-win.mp3");
}

void GameLayer::showFailurePanel() {
    const float w = visibleSize_.width;
    const float h = visibleSize_.height;
    if (engine::Node* container = addPanelContainer()) {
        if (engine::Sprite* animals = CreateSpriteA("animals.png")) {
            animals->setPosition(w / 2, h / 2);
            animals->setOpacity(0);
            container->addChild(animals);
            animals->runAction(engine::Sequence::create(
                engine::DelayTime::create(0.5f), engine::CallFuncN::create(this, &GameLayer::ActionCallbackShowAds),
                engine::FadeIn::create(5.0f)));
        }
        const std::string final =
            limited(std::string(LocalizedText("yourscore")) + " : " + std::to_string(run_.score()), kTitleTextLimit);
        engine::LabelBMFont* scoreLabel = engine::LabelBMFont::create(final, LocalizedLabelFont());
        // 80 below the top panel, which grows by (H - 1136) / 4 on taller screens (at a
        // fixed H - 200 the label would touch the panel there).
        scoreLabel->setPosition(w / 2, h - 200 - static_cast<int>((h - 1136) / 4));
        container->addChild(scoreLabel);
        addTopPanelAndTitle(container, "failed");
    }
    addResultButton("loose.png", &GameLayer::menuCallbackReplay, h / 2 - 100, true);
    addResultButton("moregames.png", &GameLayer::menuCallbackMoregames, h / 2 - 300, false);
    PlayEffect("sound/game-fail.mp3");
    CONTINUESCORE = run_.carriedScore();
    GameData* data = GameData::share();
    if (data && run_.takeNewBest(data->high_score)) {
        data->have_map = false;
        data->high_score = run_.score();
        data->Save();
    }
    ObjCalls::ReportScore(run_.score(), BuildSettings::LeaderboardID());
}

// The wood panel over the heads-up display and the title, always 600 units wide.
void GameLayer::addTopPanelAndTitle(engine::Node* container, const char* titleKey) {
    const float w = visibleSize_.width;
    const float h = visibleSize_.height;
    if (engine::Scale9Sprite* panel =
            Create9Box("wood1.png", static_cast<int>(w), static_cast<int>((h - 1136) / 4 + 120))) {
        const engine::Size size = panel->getContentSize();
        if (size.width > 0) panel->setScaleX(w / size.width);
        panel->setPosition(w / 2, h - size.height / 2);
        container->addChild(panel);
    }
    const std::string text = limited(FormatInt(LocalizedText(titleKey), run_.level() + 1), kTitleTextLimit);
    engine::LabelBMFont* title = engine::LabelBMFont::create(text, LocalizedLabelFont());
    const float y = h - 50 - (h - 1136) / 4;
    const float panelBottom = h - static_cast<int>((h - 1136) / 4 + 120);
    const engine::Size size = title->getContentSize();
    if (size.width > 0 && size.height > 0) {
        // 600 units wide, unless that would reach past the panel: a short text in big
        // glyphs would otherwise be cut at the top of the screen.
        const float room = 2 * (std::min(h - y, y - panelBottom) - kTitleMargin);
        title->setScale(std::min(kTitleWidth / size.width, room / size.height));
    }
    title->setPosition(w / 2, y);
    container->addChild(title);
}

// ---- the panels' buttons ----

void GameLayer::callFuncToNextGameScene(engine::Ref*) {
    PlayEffect("sound/click.mp3");
    if (sceneManager_) sceneManager_->goToBetweenScene(run_.level() + 1, true);
}

void GameLayer::menuCallbackMoregames(engine::Ref*) { ShowMoreGames(); }

void GameLayer::menuCallbackReplay(engine::Ref*) {
    PlayEffect("pop.mp3");
    if (getChildByTag(kTagReplayAlert)) return;
    if (ObjCalls::ADS_IsRewardReady(rules::kRewardGapSeconds)) {
        if (CCAlert* alert = CCAlert::create(LocalizedText("Replay"), kTagReplayAlert, this, ALERT_OK_CANCEL,
                                             engine::TextAlignment::Left)) {
            addChild(alert, kZReplayAlert, kTagReplayAlert);
            return;
        }
    }
    if (sceneManager_) sceneManager_->goToMainScene();
}

void GameLayer::onAlertOk(CCAlert* alert) {
    PlayEffect("pop.mp3");
    if (!alert || alert->getTag() != kTagReplayAlert) return;
    schedule(&GameLayer::onCheckRewardVideo, 0.0f);
    // Started as the replay's video: only its end reaches the poll below, and a coin
    // video the shop asked for never starts a replay.
    RewardVideo::Show(RewardAsker::Replay);
}

void GameLayer::onAlertCancel(CCAlert*) {
    PlayEffect("pop.mp3");
    if (sceneManager_) sceneManager_->goToMainScene();
}

void GameLayer::onCheckRewardVideo(float) {
    const RewardResult result = RewardVideo::Take(RewardAsker::Replay);
    if (result == RewardResult::Watched) {
        unschedule(&GameLayer::onCheckRewardVideo);
        // The same level again, on a new board, with the score the run had when it began.
        CONTINUESCORE = run_.replayScore();
        if (sceneManager_) sceneManager_->goToBetweenScene(run_.level(), true);
    } else if (result == RewardResult::NotWatched) {
        unschedule(&GameLayer::onCheckRewardVideo);
        if (sceneManager_) sceneManager_->goToMainScene();
    }
}

// Pulses a result button for as long as it exists.
void GameLayer::LoopActionCallback(engine::Node* sender) {
    if (!sender) return;
    sender->runAction(
        engine::Sequence::create(InvitePulseCycle(), engine::CallFuncN::create(this, &GameLayer::LoopActionCallback)));
}
