// Taps on the board: the touch's cell, the route the rules give it (select, second tap,
// hammer) and, after a move, the no-move test that ends the level.
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/Touch.h"
#include "play/GameLayer.h"
#include "play/SavePoint.h"
#include "progress/AchievementIds.h"
#include "progress/AchievementInfo.h"
#include "rules/TapRouting.h"
#include "util/SoundHelpers.h"

// ---- tap routing ----

bool GameLayer::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    // Once no move is left the board is inert, also for the touches the replay alert
    // hands on to its delegate.
    if (!run_.allows(toolMode_ == rules::kHammerMode ? rules::RunInput::Hammer : rules::RunInput::Tap)) return false;
    const engine::Vec2 p = convertTouchToNodeSpace(touch);
    routeTap(rules::cellOfTouch(p.x, p.y, {origin_.x, origin_.y}));
    // Never claimed: the layer wants no move or end events.
    return false;
}

void GameLayer::routeTap(rules::Cell cell) {
    const rules::TapRoute route = rules::routeTap(board_, cell, toolMode_);
    switch (route.action) {
        case rules::TapAction::Ignore:
            return;
        case rules::TapAction::Hammer:
            HammerStar(cell);
            return;
        case rules::TapAction::SecondTap:
            secondTap(cell);
            return;
        case rules::TapAction::Select:
            if (route.closeReshufflePanel) menuCallbackCloseTool(this);
            if (route.dropSelection) dropSelection();
            selectGroup(cell);
            return;
    }
}

void GameLayer::secondTap(rules::Cell cell) {
    const int n = static_cast<int>(board_.selection().size());
    const rules::TileState* tapped = board_.tileAt(cell.row, cell.column);
    const int icon = board_.iconIndexOfType(tapped ? tapped->type : 0);
    // Counted for every second tap, a lone tile's too.
    CountAchievement(achievement::OfTileIcon(icon), n);
    CheckAchievement(achievement::OfTileIcon(icon));
    lastRemoval_ = cell;
    giveGuLI(n);
    removeCascadeStar();
    pinJieCountAndScoreString();
    moveMade();
}

void GameLayer::moveMade() {
    run_.moveMade(panDuanStarCanTouchForPlay());
    if (run_.isOpen()) return;
    // No move is left: the result is decided now. Touch goes, the tools bar stops
    // answering, and the saved board of the run can no longer be continued.
    setTouchEnabled(false);
    if (auto* bar = static_cast<engine::Menu*>(getChildByTag(kTagToolsBar))) bar->setEnabled(false);
    play::DropSavePoint();
}

void GameLayer::selectGroup(rules::Cell cell) {
    calCascadeStar(cell.row, cell.column);
    changeStarPicture();
    upAndDownAction();
    PlayEffect("sound/select.mp3");
    pinJieCountAndScoreString();
}

void GameLayer::dropSelection() {
    restoreStarPicture();
    board_.clearSelection();
}

void GameLayer::registerWithTouchDispatcher() {
    engine::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
}

void GameLayer::ccTouchMoved(engine::Touch*, engine::Event*) {}
void GameLayer::ccTouchEnded(engine::Touch*, engine::Event*) {}
