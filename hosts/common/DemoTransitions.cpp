/*
 * Each helper wraps the next scene in a 0.8-second transition and passes that transition to the
 * director's replaceScene, so the switch is animated.
 */
#include "DemoTransitions.h"

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Transitions.h"

namespace demo {

void replaceWithFade(engine::Scene* next) {
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(0.8f, next, engine::Color3B(255, 255, 255)));
}

void replaceWithCrossFade(engine::Scene* next) {
    engine::Director::getInstance()->replaceScene(engine::TransitionCrossFade::create(0.8f, next));
}

}  // namespace demo
