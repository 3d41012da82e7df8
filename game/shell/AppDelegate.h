#pragma once
// The game's application object: launch (design resolution, frame interval, first
// scene), and the trips to the background and back, relayed as notifications first.
#include "engine/Application.h"

class AppDelegate : public engine::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

// What a host constructs to run the game (the host owns it).
engine::Application* CreateGameApplication();
