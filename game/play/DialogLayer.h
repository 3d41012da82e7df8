#pragma once
// The play screen's pause dialog: a dark veil with a pulsing Continue, a Menu button back
// to the main menu and the sound toggle. Opening it is the level's save point
// (setCurrMapInfo). While shown it claims every touch and hands it to its own menu only,
// so the board beneath cannot be played.
#include "engine/Layer.h"

class Router;

namespace engine {
class Menu;
class MenuItem;
}  // namespace engine

class DialogLayer : public engine::LayerColor {
public:
    static constexpr int kTagMenu = 0;
    static constexpr int kTagSoundOn = 1;
    static constexpr int kTagSoundOff = 2;

    static DialogLayer* create();
    bool init() override;
    void initDialog();

    void setSceneManager(Router* manager) { sceneManager_ = manager; }
    Router* getSceneManager() const { return sceneManager_; }

    // Copies the board and writes it with the level and both scores as the saved board
    // (have_map set). The caller wraps this in its batch when more belongs to the save.
    void setCurrMapInfo(int (*board)[10], int level, int score, int levelScore);
    const int (&boardCopy() const)[10][10] { return board_; }

    void menuCallbackContinueGame(engine::Ref* sender);
    void menuCallbackExitGame(engine::Ref* sender);
    void menuCallbackSetsnd(engine::Ref* sender);
    void LoopActionCallback(engine::Node* sender);

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    engine::Menu* menu() const { return menu_; }

private:
    int board_[10][10] = {};
    engine::Menu* menu_ = nullptr;  // a child, so it lives as long as the dialog
    bool menuHasTouch_ = false;
    bool closing_ = false;
    Router* sceneManager_ = nullptr;
};
