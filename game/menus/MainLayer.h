#pragma once
// The title screen and the hub between runs. The logo drops in, then the menu is built
// in stages: Play (and Continue when a board is saved), the bottom row (leaderboard,
// more games, achievements), the sound toggle, the best score and the wooden bar with
// the tool stock and coins that opens the shop. It hosts the achievement list, the shop
// and the daily gift as child dialogs, keeps the achievement button's reward mark up to
// date every frame and answers the back key (close the open dialog, else ask before
// quitting).
#include "engine/Layer.h"
#include "engine/Types.h"

class Router;

namespace engine {
class LabelBMFont;
class Menu;
class MenuItem;
class Node;
class Ref;
class Sprite;
}  // namespace engine

class MainLayer : public engine::Layer {
public:
    // Children of the layer by tag.
    static constexpr int kTagMainMenu = 0;
    static constexpr int kTagExitPrompt = 4;
    static constexpr int kTagAchievements = 5;
    static constexpr int kTagDailyBonus = 6;
    static constexpr int kTagShop = 7;
    // Items of the main menu by tag, and the reward mark on the achievement button.
    static constexpr int kTagAchievementButton = 1;
    static constexpr int kTagSoundOn = 2;
    static constexpr int kTagSoundOff = 3;
    static constexpr int kTagRewardMark = 999;
    // Drawing layers of the layer's children. The menu's own parts (background, logo,
    // main menu, best score) lie at 0 and the wooden bar at 1; the achievement list and
    // the shop lie above all of them, whenever they are opened during the entrance; the
    // daily gift's alert comes above a dialog opened before it (it takes every touch),
    // and the exit prompt above everything.
    static constexpr int kZOrderToolsBar = 1;
    static constexpr int kZOrderDialog = 2;
    static constexpr int kZOrderDailyBonus = 3;
    static constexpr int kZOrderExitPrompt = 10;

    static constexpr float kExitPromptSeconds = 3.0f;

    static MainLayer* create();
    ~MainLayer() override;

    bool init() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void keyBackClicked() override;

    void setSceneManager(Router* manager) { sceneManager_ = manager; }
    Router* getSceneManager() const { return sceneManager_; }

    // ---- building, in the order the timeline runs them ----
    void callFuncNextAction(engine::Node* node, void* data);
    void callFuncMaxScoreShow(engine::Node* node, void* data);
    void LoopActionCallback(engine::Node* item, void* data);
    void CreateToolsMenu();
    void UpdateTools(engine::Ref* object);
    void actionCallbackCancelExit(engine::Ref* prompt);

    // ---- menu handlers ----
    void menuCallbackStartGame(engine::Ref* sender);
    void menuCallbackContinueGame(engine::Ref* sender);
    void menuCallbackShowRanking(engine::Ref* sender);
    void menuCallbackMoregames(engine::Ref* sender);
    void menuCallbackOpenAchi(engine::Ref* sender);
    void menuCallbackOpenShop(engine::Ref* sender);
    void menuCallbackSetsnd(engine::Ref* sender);

    // The three count labels of the wooden bar (null until CreateToolsMenu ran).
    engine::LabelBMFont* hammerCountLabel() const { return hammerLabel_; }
    engine::LabelBMFont* handsawCountLabel() const { return handsawLabel_; }
    engine::LabelBMFont* coinCountLabel() const { return coinLabel_; }
    engine::Menu* mainMenu() const { return mainMenu_; }

private:
    engine::MenuItem* pictureItem(const char* picture, void (MainLayer::*handler)(engine::Ref*));
    void addBottomRowItem(const char* picture, void (MainLayer::*handler)(engine::Ref*), float x, float y, int tag);
    void addSoundToggle();
    void showExitPrompt();
    void refreshRewardMark();

    Router* sceneManager_ = nullptr;
    engine::LabelBMFont* hammerLabel_ = nullptr;
    engine::LabelBMFont* handsawLabel_ = nullptr;
    engine::LabelBMFont* coinLabel_ = nullptr;
    engine::Size visibleSize_;
    engine::Vec2 visibleOrigin_;
    engine::Sprite* background_ = nullptr;
    engine::Menu* mainMenu_ = nullptr;
};
