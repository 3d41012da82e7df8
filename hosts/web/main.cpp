// huedrop in a browser: the game on a WebGL 1 canvas. Mouse and touch as fingers, the
// keys of the desktop (keyboard play, Escape or Backspace as back), the page hidden as
// going to the background. A frame is asked of the browser (requestAnimationFrame) only
// when the director says one is due; a timer further away waits on a timeout, and a
// still screen asks for nothing at all.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AppFactory.h"
#include "GridHash.h"
#include "HostSupport.h"
#include "KeyboardPlay.h"
#include "WebStore.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/GLRenderer.h"
#include "engine/Graphics.h"
#include "engine/Random.h"
#include "engine/RedrawMark.h"
#include "engine/WebAudio.h"
#include "engine/WebCanvas.h"

namespace {

EM_JS(char*, web_option, (const char* name), {
    const value = (Module.webOptions || {})[UTF8ToString(name)] || "";
    return allocateUTF8(value);
});
EM_JS(char*, web_language, (), {
    const value = (navigator.language || "en-US").replace("-", "_");
    return allocateUTF8(value);
});

std::string takeString(char* text) {
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

struct Web {
    std::unique_ptr<engine::WebCanvas> canvas;
    std::unique_ptr<engine::Application> app;
    std::unique_ptr<engine::GLRenderer> renderer;
    std::unique_ptr<hosts::KeyboardPlay> keyboard;
    std::unique_ptr<engine::VirtualClock> clock;  // ?clock=: moves with the frames
    bool framePending = false;
    long timer = 0;           // a timeout waiting for a later frame
    double lastFrameMs = -1;  // -1: the next frame steps 0 (the start, a return)
    double plannedSeconds = 0;
    bool handling = false;
    int frames = 0, drawn = 0;
    const void* scene = nullptr;  // the running scene, to tell when it changes
    int scenes = 0;               // scenes shown so far (the splash is the first)
    double sceneShownMs = 0;      // page time when the latest one was first drawn
};
Web web;

void schedule();

EM_BOOL onFrame(double nowMs, void*) {
    web.framePending = false;
    engine::Director* director = engine::Director::getInstance();
    if (!director->isAnimating() || web.canvas->contextLost()) return EM_FALSE;
    // A long stall (a hidden tab, a debugger) must not jump the game ahead: a frame covers
    // at most the wait that was planned plus a quarter second.
    double dt = web.lastFrameMs < 0 ? 0 : (nowMs - web.lastFrameMs) / 1000.0;
    dt = std::clamp(dt, 0.0, web.plannedSeconds + 0.25);
    web.lastFrameMs = nowMs;
    if (web.clock) web.clock->advance(dt);
    web.keyboard->refresh();
    director->mainLoop(float(dt));
    ++web.frames;
    if (director->drewLastFrame()) {
        ++web.drawn;
        if (director->getRunningScene() != web.scene) {
            web.scene = director->getRunningScene();
            ++web.scenes;
            web.sceneShownMs = nowMs;
        }
    }
    hosts::web::flushIfChanged();
    schedule();
    return EM_FALSE;
}

void requestFrame() {
    if (web.framePending) return;
    web.framePending = true;
    emscripten_request_animation_frame(onFrame, nullptr);
}

void onTimer(void*) {
    web.timer = 0;
    requestFrame();
}

void schedule() {
    engine::Director* director = engine::Director::getInstance();
    if (web.framePending || web.handling || !director->isAnimating() || web.canvas->contextLost()) return;
    const double due = director->secondsUntilNextFrame();
    const double interval = director->getAnimationInterval();
    if (web.timer) {
        emscripten_clear_timeout(web.timer);
        web.timer = 0;
    }
    if (due >= engine::Director::kNoFrameDue) {
        web.lastFrameMs = -1;  // whatever comes next starts from a standstill
        web.plannedSeconds = 0;
        return;
    }
    web.plannedSeconds = std::max(due, interval);
    if (due <= interval) requestFrame();
    else web.timer = emscripten_set_timeout(onTimer, due * 1000.0, nullptr);
}

bool toHostKey(const engine::WebEvent& e, hosts::KeyPress& out) {
    using hosts::HostKey;
    static const struct {
        const char* code;
        HostKey key;
    } kKeys[] = {{"ArrowLeft", HostKey::Left}, {"ArrowRight", HostKey::Right}, {"ArrowUp", HostKey::Up},
                 {"ArrowDown", HostKey::Down}, {"Enter", HostKey::Enter},      {"NumpadEnter", HostKey::Enter},
                 {"Space", HostKey::Space},    {"Tab", HostKey::Tab},          {"Escape", HostKey::Escape},
                 {"Backspace", HostKey::Backspace}, {"KeyP", HostKey::P},      {"KeyQ", HostKey::Q},
                 {"F11", HostKey::F11}};
    for (const auto& k : kKeys) {
        if (e.code != k.code) continue;
        const bool arrow = k.key == HostKey::Left || k.key == HostKey::Right || k.key == HostKey::Up ||
                           k.key == HostKey::Down;
        if (e.repeat && !arrow) return false;
        out = hosts::KeyPress{k.key, e.ctrl, e.shift};
        return true;
    }
    return false;
}

void handle(const engine::WebEvent& e) {
    engine::Director* director = engine::Director::getInstance();
    engine::TouchDispatcher* touches = director->getTouchDispatcher();
    using T = engine::WebEvent::Type;
    const engine::Vec2 at = director->frameTopLeftToDesign(engine::Vec2(e.x, e.y));
    switch (e.type) {
    case T::FingerDown:
        web.keyboard->pointerUsed();
        touches->touchBegan(e.finger, at);
        break;
    case T::FingerMove: touches->touchMoved(e.finger, at); break;
    case T::FingerUp: touches->touchEnded(e.finger, at); break;
    case T::FingerCancel: touches->cancelAllTouches(); break;
    case T::Key: {
        hosts::KeyPress key;
        if (!toHostKey(e, key)) break;
        // Quitting is the browser's to do (closing the tab); the full screen needs the key's gesture.
        if (web.keyboard->press(key) == hosts::KeyCommand::ToggleFullscreen) {
            EmscriptenFullscreenChangeEvent state;
            if (emscripten_get_fullscreen_status(&state) == EMSCRIPTEN_RESULT_SUCCESS && state.isFullscreen)
                emscripten_exit_fullscreen();
            else
                emscripten_request_fullscreen("#canvas", EM_FALSE);
        }
        break;
    }
    case T::Background:
        if (director->isAnimating()) hosts::enterBackground(web.app.get());
        break;
    case T::Foreground:
        web.lastFrameMs = -1;
        hosts::enterForeground(web.app.get());
        break;
    case T::Resized:
        director->setFrameSize(float(e.width), float(e.height));
        break;
    case T::ContextLost: break;  // no frames until it is back
    case T::ContextRestored:
        if (web.canvas->makeCurrent()) {
            const int missing = engine::restoreGraphicsContext();
            if (missing > 0) std::fprintf(stderr, "huedrop: %d textures could not be reloaded\n", missing);
            engine::markForRedraw();
        }
        break;
    }
}

// The page's input: handled at once, then the store is flushed and a frame planned.
void onInput() {
    if (web.handling) return;  // events queued while handling are taken below
    web.handling = true;
    std::vector<engine::WebEvent> events;
    for (web.canvas->takeEvents(events); !events.empty(); web.canvas->takeEvents(events)) {
        std::vector<engine::WebEvent> batch;
        batch.swap(events);
        for (const auto& e : batch) handle(e);
    }
    web.handling = false;
    hosts::web::flushIfChanged();
    schedule();
}

}  // namespace

// ---- the test page's view of the game (tests/web) ----

extern "C" {

// "{...}" with the running play screen's level, score and board hash, the frames run
// and drawn, the store's writes to IndexedDB started and finished, the game's clock,
// and the scenes shown so far with the page time the latest was first drawn at.
EMSCRIPTEN_KEEPALIVE const char* huedrop_state() {
    static std::string text;
    hosts::GameSummary game;
    const bool playing = hosts::summariseRunningGame(game);
    char buffer[256];
    std::snprintf(buffer, sizeof buffer,
                  "{\"playing\":%s,\"level\":%d,\"score\":%d,\"grid\":\"%s\",\"frames\":%d,\"drawn\":%d,"
                  "\"framePending\":%s,\"timer\":%s,\"flushesStarted\":%d,\"flushesFinished\":%d,\"clock\":%.3f,\"scenes\":%d,\"sceneShownMs\":%.1f}",
                  playing ? "true" : "false", game.level, game.score, hosts::hashText(game.gridHash).c_str(),
                  web.frames, web.drawn, web.framePending ? "true" : "false", web.timer ? "true" : "false",
                  hosts::web::flushesStarted(), hosts::web::flushesFinished(), engine::Clock::current().seconds(), web.scenes, web.sceneShownMs);
    text = buffer;
    return text.c_str();
}

// A design point (origin bottom-left) in CSS pixels from the canvas's top-left corner.
EMSCRIPTEN_KEEPALIVE double huedrop_design_to_css_x(double x) {
    engine::Director* d = engine::Director::getInstance();
    return (d->getViewportPixels().origin.x + x * d->getDesignScale()) / web.canvas->pixelRatio();
}
EMSCRIPTEN_KEEPALIVE double huedrop_design_to_css_y(double y) {
    engine::Director* d = engine::Director::getInstance();
    const double fromBottom = d->getViewportPixels().origin.y + y * d->getDesignScale();
    return (d->getFrameSize().height - fromBottom) / web.canvas->pixelRatio();
}

}  // extern "C"

int main() {
    const std::string seed = takeString(web_option("seed"));
    const std::string clock = takeString(web_option("clock"));
    std::string language = takeString(web_option("lang"));
    if (language.empty()) language = takeString(web_language());

    web.canvas = engine::WebCanvas::open("#canvas", 640, 1136);
    if (!web.canvas) {
        std::fprintf(stderr, "huedrop: this browser gives no WebGL context\n");
        return 1;
    }
    if (!hosts::web::installStoreLayer()) std::fprintf(stderr, "huedrop: the store's file layer is missing\n");
    hosts::configureFiles("/assets", hosts::web::kUserDataDir, language);
    if (!seed.empty()) {  // as the headless host's --seed
        const unsigned value = unsigned(std::strtoul(seed.c_str(), nullptr, 10));
        std::srand(value);
        engine::setFixedRandomSeed(value);
    }
    if (!clock.empty()) {
        web.clock = std::make_unique<engine::VirtualClock>(std::strtod(clock.c_str(), nullptr));
        engine::Clock::setCurrent(web.clock.get());
    }
    engine::WebAudio::install();

    web.renderer = std::make_unique<engine::GLRenderer>();
    engine::Renderer::setCurrent(web.renderer.get());
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(float(web.canvas->width()), float(web.canvas->height()));
    std::vector<engine::WebEvent> startEvents;
    web.canvas->takeEvents(startEvents);  // the first size is already given

    web.app.reset(createApplication());
    if (web.app->run() != 0) {
        std::fprintf(stderr, "huedrop: the application did not start\n");
        return 1;
    }
    web.keyboard = std::make_unique<hosts::KeyboardPlay>();
    web.canvas->setWakeListener(onInput);
    engine::setRedrawListener([] { schedule(); });
    hosts::web::flushIfChanged();
    schedule();
    // The program stays: the browser calls back for input, frames and timeouts.
    emscripten_exit_with_live_runtime();
    return 0;
}
