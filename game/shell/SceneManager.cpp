/*
 * Builds the game's scenes and hands them to the director. Each create call makes a scene,
 * remembers it in a weak pointer and puts one layer in it that knows this manager. The goTo calls
 * run the matching create call first and then replace the running scene, directly or through a
 * transition. The shop and the achievements are not scenes: they open as nodes under a parent the
 * caller gives.
 */
#include "shell/SceneManager.h"

#include "engine/Director.h"
#include "engine/Transitions.h"
#include "menus/MainLayer.h"
#include "play/GameLayer.h"
#include "play/LayerBetweenMainAndGame.h"
#include "progress/AchiLayer.h"
#include "progress/ShopLayer.h"

namespace {
constexpr float kSwitchSeconds = 1.2f;
}

void SceneManager::createGameScene(int level, bool newBoard) {
    engine::Scene* scene = engine::Scene::create();
    // The pointer is weak and keeps nothing alive, so a scene made here lasts only if someone
    // else, such as the director, takes hold of it.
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

void SceneManager::createBetweenScene(int level, bool newBoard) {
    engine::Scene* scene = engine::Scene::create();
    betweenScene_ = scene;
    if (LayerBetweenMainAndGame* layer = LayerBetweenMainAndGame::create()) {
        layer->setSceneManager(this);
        layer->setLevel(level);
        layer->setNewBoard(newBoard);
        // Runs after the level and the board flag are set, so the layer's texts can rely on both.
        layer->initString();
        scene->addChild(layer);
    }
}

void SceneManager::goToGameScene(int level, bool newBoard) {
    engine::Director* director = engine::Director::getInstance();
    createGameScene(level, newBoard);
    // No transition here: the game scene takes over at once, unlike the two switches below.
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

engine::Node* SceneManager::openShop(engine::Node* parent, int zOrder, int tag) {
    // The shop attaches itself to the parent, so only the tag is left to set. Null comes back when
    // it did not open.
    ShopLayer* shop = ShopLayer::Open(parent, zOrder);
    if (shop) shop->setTag(tag);
    return shop;
}

engine::Node* SceneManager::openAchievements(engine::Node* parent, int zOrder, int tag) {
    // The list is attached here rather than by itself, so a parent is needed before anything is
    // created.
    if (!parent) return nullptr;
    AchiLayer* list = AchiLayer::create();
    if (list) parent->addChild(list, zOrder, tag);
    return list;
}
