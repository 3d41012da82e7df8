// The play screen's heads-up display (level, score, best score, target, pause button) and
// the per-frame count-up of won points, as the run model counts them.
#include <cstdio>
#include <cstring>

#include "engine/Action.h"
#include "engine/LabelBMFont.h"
#include "engine/Menu.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "play/GameLayer.h"
#include "storage/GameData.h"
#include "util/LocalizedString.h"
#include "util/SafeFormat.h"
#include "util/SoundHelpers.h"
#include "util/SpriteHelpers.h"

namespace {

// Composed heads-up texts stay below 128 bytes; the "completed" text below 1024.
constexpr int kHudTextLimit = 127;
constexpr std::size_t kCompletedTextLimit = 1023;
constexpr float kHudLabelScale = 0.75f;
constexpr float kPauseButtonScale = 0.6f;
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
    setCaptionNumber(levelLabel, LocalizedText("level"), "\n", run_.level() + 1);
    levelLabel->setPosition(50, yTop);
    hud->addChild(levelLabel);

    engine::LabelBMFont* scoreLabel = hudCaptionLabel(w, kHudLabelScale);
    setCaptionNumber(scoreLabel, LocalizedText("scoreTitle"), "\n", run_.score());
    scoreLabel->setPosition(w / 2 - 120, yTop);
    hud->addChild(scoreLabel, 0, kTagScoreLabel);

    const GameData* data = GameData::share();
    engine::LabelBMFont* bestLabel = hudCaptionLabel(w, kHudLabelScale);
    setCaptionNumber(bestLabel, LocalizedText("bastScore"), "\n", data ? data->high_score : 0);
    bestLabel->setPosition(w - 200, yTop);
    hud->addChild(bestLabel);

    engine::LabelBMFont* targetLabel = engine::LabelBMFont::create("", LocalizedLabelFont());
    setCaptionNumber(targetLabel, LocalizedText("taget"), " ", run_.target());  // the caption ends in its colon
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
    setCaptionNumber(hudLabel(kTagScoreLabel), LocalizedText("scoreTitle"), "\n", run_.score());
    engine::LabelBMFont* target = hudLabel(kTagTargetLabel);
    if (!target || !run_.takeCompletedTurn()) return;
    PlayEffect("sound/click.mp3");
    const std::string completed = FormatInt(LocalizedText("completed"), run_.level() + 1);
    target->setString(completed.size() > kCompletedTextLimit ? completed.substr(0, kCompletedTextLimit) : completed);
    target->setColor(kYellow);
    target->setUserData(target);  // any non-null value marks it shown
}

void GameLayer::addPendingScore(int points) {
    run_.addPending(points);
    resumeSchedule(&GameLayer::changeScore);
}

void GameLayer::changeScore(float) {
    // Idle, the count-up waits without keeping a frame due: a still board asks for none.
    if (run_.countUpStep() == 0) {
        pauseSchedule(&GameLayer::changeScore);
        return;
    }
    refreshScoreDisplay();
}
