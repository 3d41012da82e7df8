#pragma once
// Every scene switch of the game goes through the one SceneManager, the Router the
// screens are handed. It is the one file that includes every screen: a new screen gets
// its line here. Each call builds a fresh scene with a fresh layer that gets a
// back-reference to the manager. The scenes
// belong to the engine; the manager only remembers the last one of each kind (weakly,
// so a scene the engine has freed reads as null).
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "widgets/Router.h"

class SceneManager final : public Router {
public:
    SceneManager() = default;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void createMainScene();
    void createBetweenScene(int level, bool newBoard);
    void createGameScene(int level, bool newBoard);

    void goToMainScene() override;
    void goToBetweenScene(int level, bool newBoard) override;
    void goToGameScene(int level, bool newBoard) override;
    engine::Node* openShop(engine::Node* parent, int zOrder, int tag) override;
    engine::Node* openAchievements(engine::Node* parent, int zOrder, int tag) override;

    engine::Scene* gameScene() const { return gameScene_.get(); }
    engine::Scene* mainScene() const { return mainScene_.get(); }
    engine::Scene* betweenScene() const { return betweenScene_.get(); }

private:
    engine::WeakPtr<engine::Scene> gameScene_;
    engine::WeakPtr<engine::Scene> mainScene_;
    engine::WeakPtr<engine::Scene> betweenScene_;
};
