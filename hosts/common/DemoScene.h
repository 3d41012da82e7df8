#pragma once
// The engine demo shown until the game exists: sprites with actions, bitmap-font
// labels, a 9-slice panel, a menu that reacts to taps and a transition to a second
// scene and back. Everything it draws is made at run time (see DemoArt.h).
//
// Tags (for tests and the headless host's tag paths):
//   scene -> DemoLayer (kLayer) -> kBackground (colour layer), kTitle, kCounter (label
//   "TAPS: n"), kTiles (node holding the tiles), kPanel, kMenu -> kTapItem, kNextItem.
//   The second scene: scene -> SecondLayer (kLayer) -> kTitle, kSpinner, kMenu -> kBackItem.
#include "engine/Layer.h"
#include "engine/LabelBMFont.h"
#include "engine/Scene.h"

namespace demo {

enum Tag {
    kLayer = 100,
    kBackground = 1,
    kTitle = 2,
    kCounter = 3,
    kTiles = 4,
    kPanel = 5,
    kSpinner = 6,
    kMenu = 10,
    kTapItem = 11,
    kNextItem = 12,
    kBackItem = 13,
};

// The colours the background cycles through on each tap (the first is the start colour).
extern const engine::Color3B kBackgroundColors[4];

class DemoLayer : public engine::Layer {
public:
    static engine::Scene* scene();
    static DemoLayer* create();
    bool init() override;
    void keyBackClicked() override;

    void menuCallbackTap(engine::Ref* sender);
    void menuCallbackNext(engine::Ref* sender);
    int taps() const { return taps_; }

private:
    void addTiles(float boxBottom);
    int taps_ = 0;
    engine::LayerColor* background_ = nullptr;
    engine::LabelBMFont* counter_ = nullptr;
};

class SecondLayer : public engine::Layer {
public:
    static engine::Scene* scene();
    static SecondLayer* create();
    bool init() override;
    void keyBackClicked() override;
    void menuCallbackBack(engine::Ref* sender);
};

}  // namespace demo
