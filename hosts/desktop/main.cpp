// huedrop: the game (or the engine demo) in a desktop window. Mouse as touch, Escape
// and Backspace as the back key, minimise or focus loss as going to the background.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "AppFactory.h"
#include "HostSupport.h"
#include "engine/Application.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLRenderer.h"
#include "engine/SdlAudio.h"
#include "engine/SdlWindow.h"

namespace {

const char* kUsage =
    "usage: huedrop [--assets DIR] [--lang CODE]\n"
    "  --assets DIR   resource root (default $HUEDROP_ASSETS or the build's assets folder)\n"
    "  --lang CODE    device language, e.g. en_US or zh_TW (default: LC_ALL / LANG)\n"
    "Mouse: touch.  Escape or Backspace: back.  Without a display use huedrop-headless.\n";

constexpr int kMouseTouchId = 0;

// The game's data goes where the desktop keeps per-user application data.
std::string userDataDir() {
    std::string dir;
    if (char* pref = SDL_GetPrefPath("", "huedrop")) {
        dir = pref;
        SDL_free(pref);
    }
    return dir;  // empty: the file service's own default under the user's data directory
}

void handle(const engine::WindowEvent& e, engine::Application* app, bool& quit) {
    engine::Director* director = engine::Director::getInstance();
    engine::TouchDispatcher* touches = director->getTouchDispatcher();
    using T = engine::WindowEvent::Type;
    switch (e.type) {
    case T::PointerDown:
        touches->touchBegan(kMouseTouchId, director->frameTopLeftToDesign(engine::Vec2(e.x, e.y)));
        break;
    case T::PointerMove:
        touches->touchMoved(kMouseTouchId, director->frameTopLeftToDesign(engine::Vec2(e.x, e.y)));
        break;
    case T::PointerUp:
        touches->touchEnded(kMouseTouchId, director->frameTopLeftToDesign(engine::Vec2(e.x, e.y)));
        break;
    case T::Back:
        director->dispatchBackKey();
        break;
    case T::Background:
        hosts::enterBackground(app);
        break;
    case T::Foreground:
        hosts::enterForeground(app);
        break;
    case T::Resized:
        if (e.width > 0 && e.height > 0) director->setFrameSize(float(e.width), float(e.height));
        break;
    case T::Quit:
        quit = true;
        break;
    }
}

}  // namespace

// Sanitizer builds: the system's D-Bus library keeps a buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

int main(int argc, char** argv) {
    std::string assets, language;
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        if (opt == "-h" || opt == "--help") {
            std::printf("%s", kUsage);
            return 0;
        }
        if ((opt == "--assets" || opt == "--lang") && i + 1 < argc) {
            (opt == "--assets" ? assets : language) = argv[++i];
        } else {
            std::fprintf(stderr, "huedrop: unknown option or missing value: %s\n%s", opt.c_str(), kUsage);
            return 2;
        }
    }

    auto window = engine::SdlWindow::open("Hue Drop", 640, 1136);
    if (!window) {
        std::fprintf(stderr,
                     "huedrop: cannot open a window (%s).\n"
                     "Run it headless instead: huedrop-headless --wait 6 --screenshot shot.png\n"
                     "(bash scripts/run.sh does that by itself when $DISPLAY is empty).\n",
                     engine::SdlWindow::lastError().c_str());
        SDL_Quit();
        return 1;
    }
    hosts::configureFiles(hosts::resolveAssetsDir(assets), userDataDir(), language);
    if (!engine::SdlAudio::install()) std::fprintf(stderr, "huedrop: no sound device, playing silently\n");

    {
        engine::GLRenderer renderer;
        engine::Renderer::setCurrent(&renderer);
        engine::Director* director = engine::Director::getInstance();
        director->setFrameSize(float(window->framebufferWidth()), float(window->framebufferHeight()));

        std::unique_ptr<engine::Application> app(createApplication());
        if (app->run() != 0) {
            std::fprintf(stderr, "huedrop: the application did not start\n");
            director->reset();
            hosts::releaseGraphicsCaches();
            engine::Renderer::setCurrent(nullptr);
            engine::AudioEngine::destroyInstance();
            window.reset();
            SDL_Quit();
            return 1;
        }

        const double ticksPerSecond = double(SDL_GetPerformanceFrequency());
        Uint64 last = SDL_GetPerformanceCounter();
        std::vector<engine::WindowEvent> events;
        bool quit = false;
        while (!quit && !director->isEnded()) {
            events.clear();
            // While the game is stopped (in the background) sleep on the event queue.
            window->pollEvents(events, director->isAnimating() ? 0 : 100);
            for (const auto& e : events) handle(e, app.get(), quit);

            const Uint64 now = SDL_GetPerformanceCounter();
            // A long stall (a dragged window, a debugger) must not jump the game ahead.
            const double dt = std::min(0.25, double(now - last) / ticksPerSecond);
            if (!director->isAnimating()) {
                last = now;
                continue;
            }
            last = now;
            director->mainLoop(float(dt));
            window->swapBuffers();

            // Keep to the animation interval (a swap without vsync returns at once).
            const double spent = double(SDL_GetPerformanceCounter() - now) / ticksPerSecond;
            const double rest = director->getAnimationInterval() - spent;
            if (rest > 0.002) SDL_Delay(Uint32(rest * 1000));
        }
        director->reset();
        app.reset();
        hosts::releaseGraphicsCaches();
        engine::Renderer::setCurrent(nullptr);
    }
    engine::AudioEngine::destroyInstance();
    window.reset();
    SDL_Quit();
    return 0;
}
