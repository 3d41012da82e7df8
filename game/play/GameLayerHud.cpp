// The play screen's heads-up display (level, score, best score, target, pause button),
// the per-frame count-up of won points and the pause dialog with its save point.
#include <cstdio>
#include <cstring>

#include "bridge/ObjCalls.h"
#include "engine/Action.h"
#include "engine/LabelBMFont.h"
#include "engine/Menu.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "play/DialogLayer.h"
#include "play/GameLayer.h"
#include "storage/GameData.h"
#include "storage/sqliteDB.h"
#include "util/LocalizedString.h"
#include "util/SafeFormat.h"
#include "util/Saturating.h"
#include "util/SoundHelpers.h"
#include "util/SpriteHelpers.h"

namespace {

// Composed heads-up texts stay below 128 bytes; the "completed" text below 1024.
constexpr int kHudTextLimit = 127;
constexpr std::size_t kCompletedTextLimit = 1023;
constexpr float kHudLabelScale = 0.75f;
constexpr float kPauseButtonScale = 0.6f;
constexpr float kAdsDelaySeconds = 0.5f;
constexpr int kInterstitialGapSeconds = 120;
const engine::Color3B kYellow(255, 255, 0);

// How many leading bytes of `text` fit in `room` bytes without cutting a UTF-8 character.
int fittingBytes(const char* text, int room) {
    int length = static_cast<int>(std::strlen(text));
    if (length <= room) return length;
    length = room < 0 ? 0 : room;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    return length;
}

engine::LabelBMFont* hudCaptionLabel(float width, float scale) {
    engine::LabelBMFont* label =
        engine::LabelBMFont::create("", LocalizedLabelFont(), width, engine::TextAlignment::Center);
    label->setScale(scale);
    return label;
}

}  // namespace

// ---- heads-up display ----

void GameLayer::initTopSprites() {
    if (getChildByTag(kTagTopMenu)) return;
    const float w = visibleSize_.width;
    const float h = visibleSize_.height;
    const float yTop = static_cast<float>(static_cast<int>((h - 50) - (h - 1136) / 4));
    hudText_.reserve(kHudTextLimit + 1);

    engine::Menu* topMenu = engine::Menu::create();
    topMenu->setPosition(0, 0);
    addChild(topMenu, kZTopMenu, kTagTopMenu);
    // Carries labels only; it has no size and no handler, so it reacts to nothing.
    engine::MenuItem* hud = engine::MenuItem::create();
    hud->setPosition(0, 0);
    topMenu->addChild(hud, 0, kTagHudItem);

    if (engine::Scale9Sprite* panel =
            Create9Box("wood1.png", static_cast<int>(w), static_cast<int>((h - 1136) / 4 + 120))) {
        const engine::Size size = panel->getContentSize();
        if (size.width > 0) panel->setScaleX(w / size.width);
        panel->setPosition(w / 2, h - size.height / 2);
        hud->addChild(panel);
    }

    engine::LabelBMFont* levelLabel = hudCaptionLabel(w, kHudLabelScale);
    setCaptionNumber(levelLabel, LocalizedText("level"), "\n", level_ + 1);
    levelLabel->setPosition(50, yTop);
    hud->addChild(levelLabel);

    engine::LabelBMFont* scoreLabel = hudCaptionLabel(w, kHudLabelScale);
    setCaptionNumber(scoreLabel, LocalizedText("scoreTitle"), "\n", score_);
    scoreLabel->setPosition(w / 2 - 120, yTop);
    hud->addChild(scoreLabel, 0, kTagScoreLabel);

    const GameData* data = GameData::share();
    engine::LabelBMFont* bestLabel = hudCaptionLabel(w, kHudLabelScale);
    setCaptionNumber(bestLabel, LocalizedText("bastScore"), "\n", data ? data->high_score : 0);
    bestLabel->setPosition(w - 200, yTop);
    hud->addChild(bestLabel);

    engine::LabelBMFont* targetLabel = engine::LabelBMFont::create("", LocalizedLabelFont());
    setCaptionNumber(targetLabel, LocalizedText("taget"), " : ", target_);
    targetLabel->setPosition(w / 2, yTop - 90);
    targetLabel->setUserData(nullptr);  // the "completed" mark: not shown yet
    hud->addChild(targetLabel, 0, kTagTargetLabel);

    if (engine::Sprite* pauseSprite = CreateSpriteA("pause.png")) {
        engine::MenuItemLabel* pause = engine::MenuItemLabel::create(pauseSprite, this, &GameLayer::menuCallbackPause);
        pause->setScale(kPauseButtonScale);
        pause->setPosition(w - 50, yTop);
        topMenu->addChild(pause, 0, kTagPauseButton);
    }
}

engine::LabelBMFont* GameLayer::hudLabel(int tag) const {
    engine::Node* item = hudItem();
    return item ? static_cast<engine::LabelBMFont*>(item->getChildByTag(tag)) : nullptr;
}

void GameLayer::setCaptionNumber(engine::LabelBMFont* label, const char* caption, const char* separator, int number) {
    if (!label) return;
    char text[kHudTextLimit + 1];
    // Room for the separator and the widest int ("-2147483648").
    const int room = kHudTextLimit - static_cast<int>(std::strlen(separator)) - 11;
    const char* shown = caption ? caption : "";
    std::snprintf(text, sizeof text, "%.*s%s%d", fittingBytes(shown, room), shown, separator, number);
    hudText_.assign(text);
    label->setString(hudText_);
}

// The score label, and the target label's one turn to "completed" when the counted
// score reaches the target.
void GameLayer::refreshScoreDisplay() {
    setCaptionNumber(hudLabel(kTagScoreLabel), LocalizedText("scoreTitle"), "\n", score_);
    engine::LabelBMFont* target = hudLabel(kTagTargetLabel);
    if (!target || score_ < target_ || target->getUserData()) return;
    PlayEffect("sound/click.mp3");
    const std::string completed = FormatInt(LocalizedText("completed"), level_ + 1);
    target->setString(completed.size() > kCompletedTextLimit ? completed.substr(0, kCompletedTextLimit) : completed);
    target->setColor(kYellow);
    target->setUserData(target);  // any non-null value marks it shown
}

void GameLayer::addPendingScore(int points) {
    pendingScore_ += points;
    resumeSchedule(&GameLayer::changeScore);
}

void GameLayer::changeScore(float) {
    // Idle, the count-up waits without keeping a frame due: a still board asks for none.
    if (pendingScore_ < 1) {
        pauseSchedule(&GameLayer::changeScore);
        return;
    }
    int step = pendingScore_ < 80 ? 5 : pendingScore_ / 4;
    if (step > pendingScore_) step = pendingScore_;
    pendingScore_ -= step;
    score_ = SaturatingAdd(score_, step);
    levelScore_ = SaturatingAdd(levelScore_, step);
    refreshScoreDisplay();
}

// ---- pause dialog and save point ----

void GameLayer::menuCallbackPause(engine::Ref*) {
    // One dialog at most (the back key, the button and the background notification can
    // all arrive in one frame), none over the shop, and none once the level end settles.
    if (getChildByTag(kTagPauseDialog) || getChildByTag(kTagShop) || leftoverDone_ || levelEnded_) return;
    PlayEffect("sound/select.mp3");
    DialogLayer* dialog = DialogLayer::create();
    if (!dialog) return;
    dialog->setSceneManager(sceneManager_);
    dialog->setPosition(0, 0);
    lastSaveStored_ = storeSavePoint(dialog);
    addChild(dialog, kZPauseDialog, kTagPauseDialog);
    dialog->runAction(engine::Sequence::create(engine::DelayTime::create(kAdsDelaySeconds),
                                               engine::CallFuncN::create(this, &GameLayer::ActionCallbackShowAds)));
}

bool GameLayer::storeSavePoint(DialogLayer* dialog) {
    GameData* data = GameData::share();
    sqliteDB* db = sqliteDB::Share();
    if (!data || !db) return false;
    // Without a transaction nothing is written: single writes could store the flag
    // without the board.
    if (!db->beginBatch()) return false;
    const GameData before = *data;
    int cells[rules::kRows][rules::kColumns];
    for (int r = 0; r < rules::kRows; ++r)
        for (int c = 0; c < rules::kColumns; ++c) cells[r][c] = board_.grid()[r][c];
    // Points still counting up belong to the save too: a process that dies at the dialog
    // would otherwise continue without them.
    dialog->setCurrMapInfo(cells, level_, SaturatingAdd(score_, pendingScore_),
                           SaturatingAdd(levelScore_, pendingScore_));
    int icons[rules::kIconCount];
    for (int i = 0; i < rules::kIconCount; ++i) icons[i] = board_.icons()[i];
    data->SaveIcon(icons);
    if (db->commitBatch()) return true;
    // The store kept the previous save point; so does the record, or a later Save()
    // (the sound toggle) would set have_map over a board that was never written.
    *data = before;
    return false;
}

void GameLayer::ActionCallbackShowAds(engine::Node*) { ObjCalls::ADS_ShowInterstitial(kInterstitialGapSeconds); }

void GameLayer::LoopActionCallback(engine::Node* sender) {
    if (!sender) return;
    sender->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 0.9f), engine::DelayTime::create(0.1f),
                                               engine::ScaleTo::create(0.2f, 1.0f), engine::DelayTime::create(0.1f),
                                               engine::CallFuncN::create(this, &GameLayer::LoopActionCallback)));
}
