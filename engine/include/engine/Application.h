#pragma once
// The game's application object. The platform creates exactly one, calls run()
// once the first drawing surface exists (run calls applicationDidFinishLaunching),
// and calls the background / foreground operations as the app loses and regains
// the screen. The host then drives Director::mainLoop.
namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one application object, or nullptr before it is made.
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Starts the application: 0 when launching succeeded, 1 otherwise.
    int run();
};

}  // namespace engine
