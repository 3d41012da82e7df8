#pragma once
// The application a host program runs. Exactly one library linked into a host
// program defines createApplication(): `host_game` (the game's delegate) or the engine
// demo (`host_demo`); hosts/common/CMakeLists.txt picks one (HUEDROP_HOSTS_RUN_GAME).
namespace engine {
class Application;
}

// A new application object (the host owns it). Its constructor makes it
// engine::Application::getInstance().
engine::Application* createApplication();
