#pragma once
// The level intro: over the game background the logo, then the level number, the
// target's caption and the target slide in one after another; 3.5 s after it starts
// running the intro asks the scene manager for the play screen. No input, no sound.
#include "engine/Layer.h"

class Router;

namespace engine {
class Node;
}

class LayerBetweenMainAndGame : public engine::Layer {
public:
    static constexpr int kZLabels = 2;
    static constexpr float kSlideSeconds = 0.5f;
    static constexpr float kHoldSeconds = 2.0f;

    static LayerBetweenMainAndGame* create();
    bool init() override;

    void setSceneManager(Router* manager) { sceneManager_ = manager; }
    Router* getSceneManager() const { return sceneManager_; }
    void setLevel(int level) { level_ = level; }
    int getLevel() const { return level_; }
    void setNewBoard(bool newBoard) { newBoard_ = newBoard; }
    bool isNewBoard() const { return newBoard_; }

    // Builds the three labels off the right edge and queues their entrance; needs the level.
    void initString();
    void CallFuncBetweenLayerOver(engine::Node* node, void* data);

private:
    Router* sceneManager_ = nullptr;
    engine::Vec2 visibleOrigin_;
    int level_ = 0;
    bool newBoard_ = false;
    bool handedOver_ = false;
};
