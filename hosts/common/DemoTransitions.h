#pragma once
// How the demo switches scenes.
namespace engine {
class Scene;
}

namespace demo {
void replaceWithFade(engine::Scene* next);       // fade through white, 0.8 s
void replaceWithCrossFade(engine::Scene* next);  // cross-fade, 0.8 s
}  // namespace demo
