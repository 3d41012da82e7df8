#pragma once
// The startup screen: the publisher's logo on the game's green, faded in and held for
// 2.5 s; then, in one frame, the game's data is loaded, the one SceneManager is created
// and the game fades to the main menu. Shown once per process, as the first scene.
#include "engine/Layer.h"
#include "engine/Scene.h"

namespace engine {
class Ref;
}

class InitWorld : public engine::Layer {
public:
    static constexpr int kTagBackground = 0;
    static constexpr int kTagLogo = 1;
    // The logo is scaled to W / (b + 200) when its width b + 140 does not fit in W.
    static constexpr float kFitTestMargin = 140.0f;
    static constexpr float kFitScaleMargin = 200.0f;
    static constexpr float kFadeInSeconds = 0.5f;
    static constexpr float kHoldSeconds = 2.0f;
    static constexpr float kSwitchSeconds = 0.5f;
    static constexpr const char* kLogoPicture = "tindrel_logo.png";

    static engine::Scene* scene();
    static InitWorld* create();
    bool init() override;
    void cleanup() override;
    // While the splash is on: once it has been drawn, the pictures the frame at its end
    // needs are decoded on another thread and go up one a frame.
    void update(float dt) override;

    // The logo's scale for a logo b wide in a window W wide.
    static float LogoScale(float logoWidth, float windowWidth);

    void LoadMenu();
    // The end of the logo's sequence (the argument, the logo, is not used).
    void menuCallbackNext(engine::Ref* sender);
    // The switch to the main menu alone.
    void menuNextScene(engine::Ref* sender);
};
