#pragma once
// A stand-in first screen until the real startup screen and main menu exist: it loads
// what the board needs (search paths, string table, progress record, sprite atlas,
// fonts) once per process and then goes to the first level.
#include "engine/Layer.h"
#include "engine/Scene.h"

class SceneManager;

class StandInLayer : public engine::Layer {
public:
    static StandInLayer* create();
    // A scene holding the stand-in; the first scene the application runs.
    static engine::Scene* scene();
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    void setSceneManager(SceneManager* manager) { sceneManager_ = manager; }
    SceneManager* getSceneManager() const { return sceneManager_; }

    // What the stand-in loads, also used by tests that build a play screen directly.
    // Sets the search paths each time; loads what is not loaded yet.
    static void LoadBoardResources();

private:
    void callFuncGoToGame(float dt);
    SceneManager* sceneManager_ = nullptr;
};
