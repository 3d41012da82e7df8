#pragma once
// A stand-in main menu until the real one exists: once the switch that brought it in is
// over, it goes to the first level on a new board. (The startup screen loads the game.)
#include "engine/Layer.h"

class SceneManager;

class StandInLayer : public engine::Layer {
public:
    static StandInLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    void setSceneManager(SceneManager* manager) { sceneManager_ = manager; }
    SceneManager* getSceneManager() const { return sceneManager_; }

private:
    void callFuncGoToGame(float dt);
    SceneManager* sceneManager_ = nullptr;
};
