#pragma once
// The reached-achievement popup: a strip that slides up at the bottom of the play
// screen and shows one achievement whose reward is pending, with a reward button. One
// press pays the reward, posts "ON_UPDATE_TOOLS" and slides the strip away. The
// advertising banner is hidden while the popup is on the stage.
#include "engine/Layer.h"

class AchiNotifyLayer : public engine::LayerColor {
public:
    static constexpr int kTagMenu = 0;
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kHiddenY = -90;

    static AchiNotifyLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // Builds the strip for this achievement and slides it up; without a pending reward
    // it builds nothing and slides away at once.
    void SetAchievement(int id);
    void onAchiReward(engine::Ref* sender);

private:
    void slideAway();
};
