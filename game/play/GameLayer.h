#pragma once
// The screen a level is played on: a view of the board state (rules::Board) and of the
// run (rules::RunModel: scores, phase, the inputs each phase takes). One file a concern:
// construction, deal or restore and the drop-in (GameLayer.cpp); board taps and the
// no-move test (GameLayerTaps.cpp); the selection, removal and collapse animations
// (GameLayerMove.cpp); the heads-up display and the count-up (GameLayerHud.cpp); the
// pause dialog and its save point (GameLayerPause.cpp, storing through SavePoint.h); the
// achievement popups (GameLayerAchievements.cpp); the level end: clearing, win and failure
// panels, replay (GameLayerEnd.cpp); the tools bar and panels, the hammer, the reshuffle
// and the shop (GameLayerTools.cpp).
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "widgets/CCAlertDelegate.h"
#include "rules/Board.h"
#include "rules/Geometry.h"
#include "rules/LevelEnd.h"
#include "rules/RunModel.h"
#include "rules/Tools.h"

class Router;
class Star;
class DialogLayer;

namespace engine {
class LabelBMFont;
class MenuItem;
}

class GameLayer : public engine::Layer, public CCAlertDelegate {
public:
    // Children of the play screen, by tag.
    static constexpr int kTagTopMenu = 0;
    static constexpr int kTagToolsBar = 1;
    static constexpr int kTagToolPanel = 2;
    static constexpr int kTagLogo = 3;
    static constexpr int kTagBonusLabel = 8;
    static constexpr int kTagReplayAlert = 12;
    static constexpr int kTagAchievementPopup = 13;
    static constexpr int kTagPauseDialog = 14;
    static constexpr int kTagShop = 15;
    // Inside the top menu, and inside its heads-up item.
    static constexpr int kTagPauseButton = 4;
    static constexpr int kTagHudItem = 5;
    static constexpr int kTagScoreLabel = 6;
    static constexpr int kTagGroupLabel = 7;
    static constexpr int kTagTargetLabel = 9;
    // Inside the tools bar: the two tool buttons carry the tool modes they arm.
    static constexpr int kTagHammerButton = rules::kHammerMode;
    static constexpr int kTagReshuffleButton = rules::kReshuffleMode;

    static constexpr int kZBackground = 0;
    static constexpr int kZTopMenu = 0;
    static constexpr int kZTile = 4;
    static constexpr int kZPraise = 4;
    static constexpr int kZPoints = 5;
    static constexpr int kZLogo = 5;
    static constexpr int kZAchievementPopup = 5;
    static constexpr int kZBonusLabel = 4;
    static constexpr int kZReplayAlert = 10;
    static constexpr int kZPauseDialog = 6;
    static constexpr int kZToolsBar = 0;
    static constexpr int kZToolPanel = 0;
    static constexpr int kZShop = 6;

    // Tags of the tile actions that move a tile, so a new motion can replace an old one.
    static constexpr int kActionDropIn = 101;
    static constexpr int kActionHop = 102;
    static constexpr int kActionCollapse = 103;

    // newBoard: true deals a new board, false restores the saved one.
    static GameLayer* create(int level, bool newBoard);
    ~GameLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void registerWithTouchDispatcher() override;
    void keyBackClicked() override;
    void onAlertOk(CCAlert* alert) override;
    void onAlertCancel(CCAlert* alert) override;

    void setSceneManager(Router* manager) { sceneManager_ = manager; }
    Router* getSceneManager() const { return sceneManager_; }
    void setMapNumber(int level);

    // ---- board ----
    // Null outside the board, for an empty cell or a tile marked visited.
    Star* getStarFormRC(int row, int column) const;
    int starIsExsit(int row, int column) const { return board_.starIsExsit(row, column); }

    // ---- drop-in, then the heads-up display ----
    void callFuncAferStarAction(engine::Node* node, void* data);
    void initTopSprites();

    // ---- a move ----
    void calCascadeStar(int row, int column);
    void changeStarPicture();
    void restoreStarPicture();
    void upAndDownAction();
    void pinJieCountAndScoreString();
    void giveGuLI(int groupSize);
    void removeCascadeStar();

    // ---- collapse ----
    void calcuMoveDisToDown() { board_.calcuMoveDisToDown(); }
    void updateMapToDown() { board_.updateMapToDown(); }
    void calcuMoveDisToLeft() { board_.calcuMoveDisToLeft(); }
    void updateMapToLeft() { board_.updateMapToLeft(); }
    void moveDownAndLeft();
    void callFuncMoveOver(engine::Node* node, void* data);
    void callFuncMoveOverOfLeft(engine::Node* node, void* data);

    // True while some move is left.
    bool panDuanStarCanTouchForPlay() const { return board_.panDuanStarCanTouchForPlay(); }

    // ---- level end ----
    void vectoryOrFailed();
    void callFuncToNextGameScene(engine::Ref* sender);
    void menuCallbackReplay(engine::Ref* sender);
    void menuCallbackMoregames(engine::Ref* sender);
    void onCheckRewardVideo(float dt);

    // ---- timers and call-backs ----
    void changeScore(float dt);
    // Points won (a removal, a tool, the bonus); the count-up, which holds itself while
    // there is nothing to count, moves them into the score.
    void addPendingScore(int points);
    void playDongHuaCanNotTouch(float dt);
    void CheckAchievementUpdate(float dt);
    void CheckAchievement(int id);
    void CreateToolsMenu();
    void menuCallbackPause(engine::Ref* sender);
    void ActionCallbackShowAds(engine::Node* sender);
    void LoopActionCallback(engine::Node* sender);
    void onEnterBackground(engine::Ref* sender);
    void onEnterForeground(engine::Ref* sender);

    // ---- tools ----
    void UpdateTools(engine::Ref* sender);
    void menuCallBackUseTool(engine::Ref* sender);
    void CreateHintMenu(int type);
    void menuCallbackCloseTool(engine::Ref* sender);
    void menuCallbackReflash(engine::Ref* sender);
    void callFuncChangeType(engine::Node* sender);
    // The tiles have their new colours: the panel closes and, as after a move, the level
    // ends when no two neighbours share a colour.
    void callFuncReshuffleDone(engine::Node* sender);
    void menuCallbackOpenShop(engine::Ref* sender);

    // ---- state, for the screens and tests that look at it ----
    const rules::Board& board() const { return board_; }
    rules::Board& board() { return board_; }
    const engine::Vec2& boardOrigin() const { return origin_; }
    const engine::Size& visibleSize() const { return visibleSize_; }
    int level() const { return run_.level(); }
    int target() const { return run_.target(); }
    int score() const { return run_.score(); }
    int levelScore() const { return run_.levelScore(); }
    int pendingScore() const { return run_.pending(); }
    // The run model the screen shows: scores, phase, the inputs the phase takes.
    const rules::RunModel& run() const { return run_; }
    bool isPlaying() const { return run_.isOpen(); }
    bool isLeftoverDone() const {
        return run_.phase() == rules::RunPhase::Settling || run_.isDecided();
    }
    bool isLevelEnded() const { return run_.isDecided(); }
    int leftoverCount() const { return leftover_.leftoverCount; }
    // Whether the last pause save point reached the store.
    bool lastSavePointStored() const { return lastSaveStored_; }
    bool isNewBoard() const { return newBoard_; }
    int toolMode() const { return toolMode_; }
    // The tools bar's three count labels; null before the bar is built and once it left.
    engine::LabelBMFont* hammerCountLabel() const { return hammerCountLabel_; }
    engine::LabelBMFont* reshuffleCountLabel() const { return reshuffleCountLabel_; }
    engine::LabelBMFont* coinCountLabel() const { return coinCountLabel_; }
    rules::Cell lastRemovalCell() const { return lastRemoval_; }
    // The group label (top menu, heads-up item, tag 7), or null while there is none.
    engine::LabelBMFont* groupLabel() const;

private:
    GameLayer() = default;

    void dealOrRestoreBoard();
    bool restoreSavedBoard(rules::Grid& grid, rules::IconAssignment& icons);
    void dropInTiles(const rules::Grid& grid);
    void routeTap(rules::Cell cell);
    // After a second tap or a hammer use: the no-move test, and the level end it starts.
    void moveMade();
    void secondTap(rules::Cell cell);
    void selectGroup(rules::Cell cell);
    void dropSelection();
    void showPointsLabel();
    void animateRemoval(Star* star);
    void animateMoves(const std::vector<rules::TileMove>& moves);
    // Sends a tile from wherever it is drawn now to the centre of its cell.
    void animateToCell(Star* star);
    engine::Vec2 cellCentre(int row, int column) const;
    engine::Node* hudItem() const;

    // ---- heads-up display ----
    // Shows "caption\nnumber" (or "caption : number") without allocating once the
    // label's text has grown to its usual length: the count-up runs every frame.
    void setCaptionNumber(engine::LabelBMFont* label, const char* caption, const char* separator, int number);
    engine::LabelBMFont* hudLabel(int tag) const;
    void refreshScoreDisplay();
    // The pause dialog with the level's save point, when the phase takes the input.
    void openPause(rules::RunInput input);

    // ---- level end ----
    void clearingTick();
    void leaveToolsAndTopMenu();
    void showBonusLabel(int bonus);
    void showWinPanel();
    void showFailurePanel();
    engine::Node* addPanelContainer();
    void addTopPanelAndTitle(engine::Node* container, const char* titleKey);
    engine::MenuItem* addResultButton(const char* picture, void (GameLayer::*handler)(engine::Ref*), float y, bool pulse);
    void CountAchievement(int id, int amount);

    // ---- tools ----
    // The hammer's tap: one piece, one tile for 100 points, the collapse.
    void HammerStar(rules::Cell cell);
    // A flipped wood bar as high as the room below the board, on the button row.
    engine::MenuItem* addToolsBackground(engine::Node* menu) const;
    float toolsBarHeight() const;
    float toolsButtonRow() const;

    int lastPopupId_ = 0;  // argument of the last CheckAchievement that showed a popup
    Router* sceneManager_ = nullptr;
    rules::Board board_;
    rules::Removal removal_;              // reused by every second tap
    std::vector<rules::TileMove> moves_;  // reused by moveDownAndLeft()
    rules::RunModel run_{0, 0, 0};
    engine::Size visibleSize_;
    engine::Vec2 origin_;
    rules::Cell lastRemoval_{0, 0};
    rules::LeftoverProgress leftover_;
    bool newBoard_ = true;
    engine::LabelBMFont* hammerCountLabel_ = nullptr;     // in the tools bar, while it exists
    engine::LabelBMFont* reshuffleCountLabel_ = nullptr;
    engine::LabelBMFont* coinCountLabel_ = nullptr;
    int toolMode_ = rules::kNoTool;
    bool clearingStarted_ = false;
    bool lastSaveStored_ = false;
    std::string hudText_;  // the count-up's reused text buffer
};
