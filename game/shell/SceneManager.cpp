#include "shell/SceneManager.h"

#include "engine/Director.h"
#include "engine/Transitions.h"
#include "menus/MainLayer.h"
#include "play/GameLayer.h"

namespace {
constexpr float kSwitchSeconds = 1.2f;
}

void SceneManager::createGameScene(int level, bool newBoard) {
    engine::Scene* scene = engine::Scene::create();
    gameScene_ = scene;
    // A layer that failed to build is simply not there: the scene stays empty.
    if (GameLayer* layer = GameLayer::create(level, newBoard)) {
        layer->setSceneManager(this);
        scene->addChild(layer);
    }
}

void SceneManager::createMainScene() {
    engine::Scene* scene = engine::Scene::create();
    mainScene_ = scene;
    if (MainLayer* layer = MainLayer::create()) {
        layer->setSceneManager(this);
        scene->addChild(layer);
    }
}

// The level intro is built by its own screen, which is not in the game yet. Until then
// it goes straight on to the play screen it would lead to.
void SceneManager::createBetweenScene(int level, bool newBoard) {
    createGameScene(level, newBoard);
    betweenScene_ = gameScene_.get();
}

void SceneManager::goToGameScene(int level, bool newBoard) {
    engine::Director* director = engine::Director::getInstance();
    createGameScene(level, newBoard);
    director->replaceScene(gameScene_.get());
}

void SceneManager::goToBetweenScene(int level, bool newBoard) {
    engine::Director* director = engine::Director::getInstance();
    createBetweenScene(level, newBoard);
    director->setDepthTest(false);
    director->replaceScene(engine::TransitionTurnOffTiles::create(kSwitchSeconds, betweenScene_.get()));
}

void SceneManager::goToMainScene() {
    engine::Director* director = engine::Director::getInstance();
    createMainScene();
    director->setDepthTest(false);
    director->replaceScene(engine::TransitionCrossFade::create(kSwitchSeconds, mainScene_.get()));
}
