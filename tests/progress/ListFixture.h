#pragma once
// Scene tests of the achievement screens over a plain scene on the headless host: the
// string table of the chosen language, the atlas, the progress record and the shipped
// catalogue are loaded as at start-up; a test sets progress, then opens a screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HeadlessHost.h"
#include "engine/Layer.h"
#include "engine/Ref.h"
#include "engine/Types.h"

class AchiLayer;
class AchievementCell;
struct AchievementData;

namespace engine {
class Node;
}

// The screen the dialogs open over: the main menu's background; counts the touches
// that reach it (priority 0, swallowing, like the screens).
class PlainLayer : public engine::Layer {
public:
    bool init() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    int touches = 0;
};

// Counts "ON_UPDATE_TOOLS" posts.
class ToolsObserver : public engine::Ref {
public:
    ToolsObserver();
    ~ToolsObserver() override;
    void onUpdate(engine::Ref*) { ++posts; }
    int posts = 0;
};

class ListFixture : public ::testing::Test {
protected:
    void TearDown() override;

    // language: "EN" or "TC". Frame size in pixels.
    void startStage(const std::string& language = "EN", int width = 640, int height = 1136);
    PlainLayer* stage() const;
    AchievementData* achievement(int id) const;
    AchiLayer* openList();
    // The list's cell of a row while it is in sight, else null.
    AchievementCell* row(int index) const;
    // Taps the centre of a node (world coordinates).
    void tapNode(engine::Node* node);
    int effects(const std::string& file) const;
    int coins() const;

    std::unique_ptr<hosts::HeadlessHost> host;
    engine::WeakPtr<AchiLayer> list;
};
