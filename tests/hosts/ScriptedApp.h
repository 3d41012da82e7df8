/*
 * Gives a host test a minimal application: launching sets a 640 x 1136 design size and runs the
 * scene the test's function returns, while going to the background and back halts and restarts the
 * director. Each callback first adds a word to calls, so a test can check which ones came and in
 * what order.
 */
#pragma once
// A small application for host tests: runs the scene a test builds and records the
// platform's calls to it.
#include <functional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Scene.h"

class ScriptedApp : public engine::Application {
public:
    explicit ScriptedApp(std::function<engine::Scene*()> makeScene) : makeScene_(std::move(makeScene)) {}

    bool applicationDidFinishLaunching() override {
        calls.push_back("launch");
        auto* director = engine::Director::getInstance();
        director->setDesignResolutionSize(640, 1136);
        // The function runs here, not in the constructor, so the scene is built after the design
        // size is set.
        director->runWithScene(makeScene_());
        return true;
    }
    void applicationDidEnterBackground() override {
        calls.push_back("background");
        engine::Director::getInstance()->stopAnimation();
        engine::Director::getInstance()->pause();
    }
    void applicationWillEnterForeground() override {
        calls.push_back("foreground");
        // Undoes the two background steps in reverse order.
        engine::Director::getInstance()->resume();
        engine::Director::getInstance()->startAnimation();
    }

    std::vector<std::string> calls;

private:
    std::function<engine::Scene*()> makeScene_;
};
