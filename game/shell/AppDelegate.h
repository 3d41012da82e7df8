#pragma once
// The game's application object: launch (design resolution, frame interval, first
// scene), and the trips to the background and back, relayed as notifications first.
#include <functional>

#include "engine/Application.h"
#include "engine/Scene.h"

class SceneManager;

class AppDelegate : public engine::Application {
public:
    // Builds a first scene with the process's one manager, after the start-up loading.
    using FirstScene = std::function<engine::Scene*(SceneManager*)>;

    AppDelegate() = default;
    // For scene tests: launches like the game, but loads at once (no splash) and runs
    // the scene firstScene builds.
    explicit AppDelegate(FirstScene firstScene) : firstScene_(std::move(firstScene)) {}
    ~AppDelegate() override = default;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    FirstScene firstScene_;
};

// What a host constructs to run the game (the host owns it).
engine::Application* CreateGameApplication();
// For scene tests: the game's delegate starting at the scene firstScene builds, e.g.
//   CreateGameApplicationAt([](SceneManager* m) { m->createGameScene(0, true); return m->gameScene(); })
engine::Application* CreateGameApplicationAt(AppDelegate::FirstScene firstScene);
