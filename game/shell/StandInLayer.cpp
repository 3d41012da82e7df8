#include "shell/StandInLayer.h"

#include "shell/SceneManager.h"

StandInLayer* StandInLayer::create() { return engine::createAutoreleased<StandInLayer>(); }

bool StandInLayer::init() { return engine::Layer::init(); }

void StandInLayer::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // Only once the switch that brought us here is over (leaving earlier would cut the
    // fade short), and from the scheduler, not from inside that switch.
    scheduleOnce(&StandInLayer::callFuncGoToGame, 0.0f);
}

void StandInLayer::callFuncGoToGame(float) {
    if (sceneManager_) sceneManager_->goToGameScene(0, true);
}
