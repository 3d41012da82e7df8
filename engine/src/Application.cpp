/*
 * Tracks the most recently constructed application as the shared instance and turns the launch
 * result into an exit code, 0 for success.
 */
#include "engine/Application.h"

namespace engine {

namespace {
Application* theApplication = nullptr;
}

Application::Application() { theApplication = this; }

Application::~Application() {
    if (theApplication == this) theApplication = nullptr;
}

Application* Application::getInstance() { return theApplication; }

int Application::run() { return applicationDidFinishLaunching() ? 0 : 1; }

}  // namespace engine
