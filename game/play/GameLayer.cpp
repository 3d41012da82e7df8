// The play screen's construction: layout, dealing or restoring the board, the drop-in
// and what follows it, and the stage's notifications.
#include "play/GameLayer.h"

#include <cstdlib>

#include "bridge/ObjCalls.h"
#include "engine/Action.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/NotificationCenter.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "play/Star.h"
#include "progress/AchievementIds.h"
#include "progress/AchiNotifyLayer.h"
#include "progress/AchievementInfo.h"
#include "rules/Deal.h"
#include "rules/DropIn.h"
#include "rules/LevelEnd.h"
#include "rules/Pictures.h"
#include "play/ContinueScore.h"
#include "storage/GameData.h"
#include "util/SoundHelpers.h"
#include "util/SpriteHelpers.h"

// The run and newBoard_ have to be set before init(), which deals or restores the board from them.
// The best score counts as 0 without a GameData.
GameLayer* GameLayer::create(int level, bool newBoard) {
    auto* layer = new GameLayer();
    const GameData* data = GameData::share();
    layer->run_ = rules::RunModel(level, CONTINUESCORE, data ? data->high_score : 0);
    // run_ was just built with this level, so the call serves to report the level to the
    // achievements.
    layer->setMapNumber(level);
    layer->newBoard_ = newBoard;
    if (!layer->init()) {
        // Only the engine layer's own set-up can fail; the scene then stays without it.
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

GameLayer::~GameLayer() = default;

// A different level rebuilds the run but carries the score and the best score over.
void GameLayer::setMapNumber(int level) {
    if (level != run_.level()) run_ = rules::RunModel(level, run_.score(), run_.best());
    // Achievement 1 follows the highest level number reached.
    AchievementInfo* achievements = AchievementInfo::Share();
    // Levels count from 0 and the achievement from 1: level 4 is stored as 5 if the recorded value
    // is 5 or less, while a recorded 7 stays untouched.
    if (const AchievementData* reached = achievements->GetAchievement(achievement::kLevelReached); reached && level + 1 >= reached->current)
        achievements->SetVal(achievement::kLevelReached, level + 1);
}

bool GameLayer::init() {
    if (!engine::Layer::init()) return false;
    // Touches stay off until callFuncAferStarAction() enables them after the drop-in; the back key
    // works from the start.
    setTouchEnabled(false);
    setKeypadEnabled(true);
    visibleSize_ = engine::Director::getInstance()->getVisibleSize();
    const float w = visibleSize_.width;
    const float h = visibleSize_.height;

    if (engine::Sprite* background = CreateSpriteA("game_bg.png")) {
        const engine::Size size = background->getContentSize();
        // Each axis is stretched on its own to fill the visible area, and the size check keeps an
        // empty picture from dividing by zero.
        if (size.width > 0 && size.height > 0) background->setScale(w / size.width, h / size.height);
        background->setAnchorPoint(engine::Vec2(0, 0));
        background->setPosition(0, 0);
        addChild(background, kZBackground);
    }

    // The logo leaves upwards while the tiles fall; the win panel brings it back.
    if (engine::Sprite* logo = CreateSpriteA("logo.png")) {
        // This comes to h / 2 + 328, that is 896 at height 1136 and 968 at 1280, so the logo keeps
        // its distance from the middle of the screen.
        logo->setPosition(w / 2, h - 240 - (h - 1136) / 2);
        addChild(logo, kZLogo, kTagLogo);
        logo->runAction(engine::Sequence::create(engine::DelayTime::create(2.0f),
                                                 engine::MoveTo::create(0.3f, engine::Vec2(w / 2, h + 200))));
    }

    const rules::Point origin = rules::boardOrigin(w, h);
    // Needed before the board is dealt, since dropInTiles() places every tile relative to it.
    origin_ = engine::Vec2(origin.x, origin.y);

    // Seeded from the clock (its own seam) through the random seam, so the headless
    // host can make a deal repeatable with --clock or --seed.
    engine::seedRandom(static_cast<unsigned>(engine::Clock::current().now()));
    dealOrRestoreBoard();

    // An interval of 0 means a call every frame.
    schedule(&GameLayer::changeScore, 0.0f);
    schedule(&GameLayer::playDongHuaCanNotTouch, 0.4f);
    ObjCalls::AdsBannerVisibled(true);
    return true;
}

void GameLayer::dealOrRestoreBoard() {
    rules::Grid grid{};
    // A reference to the board's own assignment: dealing or restoring fills it in place, and
    // dropInTiles() then reads the pictures from it.
    rules::IconAssignment& icons = board_.icons();
    // The order of the test matters: restoreSavedBoard() uses up the saved board, so it must not
    // run when a new one is wanted.
    const bool restored = !newBoard_ && restoreSavedBoard(grid, icons);
    if (!restored) {
        // A board that cannot be restored is dealt anew rather than shown broken or empty.
        if (run_.level() == 0) run_.resetScore();
        rules::dealBoard(grid);
        rules::dealIcons(icons);
    }
    dropInTiles(grid);
}

// Reads into local copies first. The caller's grid and icons and the run's scores change only once
// the saved cells have passed the check; a false result leaves them alone and makes the caller
// deal.
bool GameLayer::restoreSavedBoard(rules::Grid& grid, rules::IconAssignment& icons) {
    GameData* data = GameData::share();
    if (!data) return false;
    // Cells the record does not fill stay invalid, which the check below catches.
    int cells[rules::kCellCount];
    for (int& cell : cells) cell = -1;
    data->GetMapData(cells);
    rules::Grid saved{};
    bool anyTile = false;
    for (int i = 0; i < rules::kCellCount; ++i) {
        saved[i / rules::kColumns][i % rules::kColumns] = cells[i];
        anyTile = anyTile || cells[i] != rules::kEmpty;
    }
    int savedIcons[rules::kIconCount];
    for (int& icon : savedIcons) icon = -1;
    data->LoadIcon(savedIcons);
    rules::IconAssignment savedAssignment{};
    for (int i = 0; i < rules::kIconCount; ++i) savedAssignment[i] = savedIcons[i];

    // A board without a single tile is refused even if its cells are valid: no tile would land, so
    // nothing would ever call callFuncAferStarAction() and open play.
    const bool usable = rules::isValidGrid(saved) && anyTile;
    if (usable) {
        grid = saved;
        // The icons are judged apart from the cells. A bad assignment costs only the old pictures,
        // while the board and its scores are still restored.
        if (rules::isValidIconAssignment(savedAssignment)) {
            icons = savedAssignment;
        } else {
            rules::dealIcons(icons);
        }
        run_.restoreScores(data->last_score, data->level_score);
    }
    // A saved board is continued once, whether or not it could be read.
    data->have_map = false;
    data->Save();
    return usable;
}

// Creates a Star for each filled cell and sends it to its place. At most one cell, the closing
// one, carries the follow-up call, so play is opened once however many tiles fall.
void GameLayer::dropInTiles(const rules::Grid& grid) {
    rules::Cell closing;
    const bool hasClosing = rules::closingCell(grid, closing);
    for (int r = 0; r < rules::kRows; ++r) {
        for (int c = 0; c < rules::kColumns; ++c) {
            const int type = grid[r][c];
            if (type == rules::kEmpty) continue;
            const std::string icon = rules::iconPictureName(board_.iconIndexOfType(type));
            Star* star = Star::create(rules::dropInStartRow(r, c), c, type, icon, origin_);
            if (!star) continue;
            addChild(star, kZTile);
            board_.putTile(star);

            const bool isClosing = hasClosing && closing == rules::Cell{r, c};
            engine::FiniteTimeAction* move =
                engine::MoveTo::create(rules::dropInDuration(r, c, isClosing), cellCentre(r, c));
            engine::Action* action = move;
            // As the sequence's second step, the call comes only when this tile has reached its
            // cell.
            if (isClosing)
                action = engine::Sequence::create(
                    move, engine::CallFuncND::create(this, &GameLayer::callFuncAferStarAction, nullptr));
            // Tagged after the wrapping, because the star runs the outer action; a tag on the
            // inner move alone would not be found on the star.
            action->setTag(kActionDropIn);
            star->runAction(action);
        }
    }
}

engine::Vec2 GameLayer::cellCentre(int row, int column) const {
    const rules::Point p = rules::cellCentre({origin_.x, origin_.y}, row, column);
    return engine::Vec2(p.x, p.y);
}

// Opens play after the closing tile has landed. Touches are enabled last, so no tap can arrive
// before the display and tools bar are built and the run has been told that the deal is over.
void GameLayer::callFuncAferStarAction(engine::Node*, void*) {
    initTopSprites();
    CreateToolsMenu();
    schedule(&GameLayer::CheckAchievementUpdate, 1.0f);
    run_.dealt();
    setTouchEnabled(true);
}

// Null while either the top menu or the item inside it is absent, so callers have to check.
engine::Node* GameLayer::hudItem() const {
    engine::Node* topMenu = getChildByTag(kTagTopMenu);
    return topMenu ? topMenu->getChildByTag(kTagHudItem) : nullptr;
}

// The cast holds only as long as every tile put on the board is a Star, as dropInTiles() does.
Star* GameLayer::getStarFormRC(int row, int column) const {
    return static_cast<Star*>(board_.getStarFormRC(row, column));
}

// ---- stage and notifications ----

void GameLayer::onEnter() {
    // Observers live exactly as long as the layer is on stage. A name added here needs its removal
    // in onExit(), or the centre would keep calling a layer that has left.
    engine::Layer::onEnter();
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(this, &GameLayer::onEnterForeground, "APP_ENTER_FOREGROUND");
    centre->addObserver(this, &GameLayer::onEnterBackground, "APP_ENTER_BACKGROUND");
    centre->addObserver(this, &GameLayer::UpdateTools, "ON_UPDATE_TOOLS");
}

void GameLayer::onExit() {
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    centre->removeObserver(this, "ON_UPDATE_TOOLS");
    centre->removeObserver(this, "APP_ENTER_FOREGROUND");
    centre->removeObserver(this, "APP_ENTER_BACKGROUND");
    engine::Layer::onExit();
}
