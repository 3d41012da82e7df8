// Hosts that run the game rather than the demo (HUEDROP_HOSTS_RUN_GAME).
#include "AppFactory.h"
#include "shell/AppDelegate.h"

engine::Application* createApplication() { return CreateGameApplication(); }
