#pragma once
// The application a host program runs. Exactly one library linked into a host
// program defines createApplication(): the game's `game_app` library once it exists,
// otherwise the engine demo (`host_demo`). hosts/*/CMakeLists.txt pick whichever is
// there, so the game replaces the demo by adding that target.
namespace engine {
class Application;
}

// A new application object (the host owns it). Its constructor makes it
// engine::Application::getInstance().
engine::Application* createApplication();
