// huedrop: the game (or the engine demo) in a desktop window. Mouse as touch, Escape
// and Backspace as the back key, keyboard play (KeyboardPlay), minimise or focus loss
// as going to the background, closing the window as going to the background and quitting.
#include <SDL.h>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AppFactory.h"
#include "DesktopRecording.h"
#include "HostSupport.h"
#include "KeyboardPlay.h"
#include "MemoryReport.h"
#include "ReplaySummary.h"
#include "WindowIcon.h"
#include "engine/Application.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLRenderer.h"
#include "engine/Log.h"
#include "engine/RedrawMark.h"
#include "engine/SdlAudio.h"
#include "engine/SdlWindow.h"
#ifdef HUEDROP_HOST_SANDBOX
#include "sandbox/Sandbox.h"
#include "util/LocalizedString.h"
#endif

namespace {

const char* kUsage =
    "usage: huedrop [--assets DIR] [--lang CODE] [--size WxH] [--record FILE | --record-session]\n"
    "               [--no-sandbox] [--no-ad-frames] [--verbose]\n"
    "  --assets DIR   resource root (default $HUEDROP_ASSETS, the installed assets, or the build's)\n"
    "  --lang CODE    device language, e.g. en_US or zh_TW (default: LC_ALL / LANG)\n"
    "  --size WxH     window size in pixels (default: the design aspect in 90 % of the screen)\n"
    "  --write-icon FILE  write the window icon (made from the atlas) as PNG and exit\n"
    "  --report-start  print what the first frame waited for (since the program started) and,\n"
    "                 5 s after the start, where the memory goes\n"
    "  --record FILE  record the session as a replay for huedrop-headless --replay (docs/replay.md):\n"
    "                 a fresh game (its own store, removed at the end), fixed 1/60 s frames\n"
    "  --record-session  the same, into the data folder: replays/replay-YYYYMMDD-HHMMSS.txt\n"
    "  --no-sandbox   no sandbox: videos, store, leaderboard and ads answer as with no phone\n"
    "                 (by default they are played out here, each marked SANDBOX)\n"
    "  --no-ad-frames the sandbox shows nothing where interstitials and banners would be\n"
    "  --verbose      the game's log lines go to the terminal (default: huedrop.log in the data folder)\n"
    "Mouse: touch.  Escape or Backspace: back.  Arrow keys: move the cursor over the board,\n"
    "Enter or Space: tap the tile under it.  P (or Escape): pause.  Tab / Shift+Tab: walk the\n"
    "buttons, Enter: press the one in the frame.  Escape on the pause dialog: continue.\n"
    "F11: full screen.  Ctrl+Q (or Escape twice on the main menu): quit.\n"
    "Without a display use huedrop-headless.\n";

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

// The keys keyboard play knows; held keys repeat only for the arrows.
bool toHostKey(const engine::WindowEvent& e, hosts::KeyPress& out) {
    using hosts::HostKey;
    HostKey key = HostKey::Other;
    switch (e.keyCode) {
    case SDLK_LEFT: key = HostKey::Left; break;
    case SDLK_RIGHT: key = HostKey::Right; break;
    case SDLK_UP: key = HostKey::Up; break;
    case SDLK_DOWN: key = HostKey::Down; break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: key = HostKey::Enter; break;
    case SDLK_SPACE: key = HostKey::Space; break;
    case SDLK_TAB: key = HostKey::Tab; break;
    case SDLK_ESCAPE: key = HostKey::Escape; break;
    case SDLK_BACKSPACE: key = HostKey::Backspace; break;
    case SDLK_p: key = HostKey::P; break;
    case SDLK_q: key = HostKey::Q; break;
    case SDLK_F11: key = HostKey::F11; break;
    default: return false;
    }
    const bool arrow = key == HostKey::Left || key == HostKey::Right || key == HostKey::Up || key == HostKey::Down;
    if (e.repeat && !arrow) return false;
    out = hosts::KeyPress{key, e.ctrl, e.shift};
    return true;
}

// The sandbox's dialogs hear the back key before the game does (nullptr: no sandbox).
using BackFirst = bool (*)(void* context);
// The start as --report-start tells it: seconds since main() for each step before the
// first frame is shown, and the memory 5 s after the process started.
struct StartReport {
    bool on = false;
    Uint64 mainStart = 0;
    double beforeMain = 0;  // from the process's start to main(), as the kernel counts it
    std::string lines;
    bool memoryDone = false;

    double now() const { return double(SDL_GetPerformanceCounter() - mainStart) / double(SDL_GetPerformanceFrequency()); }
    void step(const char* what, double seconds) {
        if (!on) return;
        char line[160];
        std::snprintf(line, sizeof line, "  %-44s %7.1f ms  (at %7.1f ms)\n", what, seconds * 1e3, now() * 1e3);
        lines += line;
    }
    void firstFrameShown() {
        if (!on) return;
        std::printf("start: process start to main() %.0f ms (10 ms grain)\n%s  first frame shown %.1f ms after main(), "
                    "%.0f ms after the process started\n",
                    beforeMain * 1e3, lines.c_str(), now() * 1e3, (beforeMain + now()) * 1e3);
        std::fflush(stdout);
    }
    void poll() {
        if (!on || memoryDone || beforeMain + now() < 5.0) return;
        memoryDone = true;
        std::printf("5 s after the start:\n%s", hosts::describeMemory().c_str());
        std::fflush(stdout);
    }
};

// Seconds from the process's start to now, from /proc (clock ticks since boot).
double secondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field;) ++i;  // fields 3..21
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) return 0;
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return std::max(0.0, double(boot.tv_sec) + boot.tv_nsec * 1e-9 - double(startTicks) / ticks);
}

struct Desktop {
    engine::SdlWindow* window = nullptr;
    engine::Application* app = nullptr;
    hosts::KeyboardPlay* keyboard = nullptr;
    hosts::ReplayRecorder* recorder = nullptr;  // while recording
    bool quit = false;
    BackFirst backFirst = nullptr;
    void* backContext = nullptr;
    bool takenByBackFirst() const { return backFirst && backFirst(backContext); }
    StartReport* report = nullptr;
    // The window icon is made from the atlas once the first frame is shown, on a thread
    // of its own; set when it is ready.
    struct Icon {
        engine::Image picture;
        double seconds = 0;  // what making it cost its thread
    };
    std::future<Icon> icon;
    // The sound device opens once the first frame is shown, on a thread of its own (the
    // search for a device can take a tenth of a second); until it is handed over the
    // game talks to the silent backend, which keeps what it is told.
    struct Sound {
        std::unique_ptr<engine::SdlAudio> audio;
        std::string error;
        double seconds = 0;
    };
    std::future<Sound> sound;
    bool shown = false;
};

Desktop::Sound openSound() {
    const auto start = std::chrono::steady_clock::now();
    Desktop::Sound opened;
    opened.audio = engine::SdlAudio::open();
    if (!opened.audio) opened.error = engine::SdlAudio::lastError();
    opened.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return opened;
}

void installSound(Desktop& d, Desktop::Sound opened) {
    const bool found = opened.audio != nullptr;
    if (found)
        engine::AudioEngine::handOver(opened.audio.release());
    else
        std::fprintf(stderr, "huedrop: no sound device (%s), playing without sound\n", opened.error.c_str());
    if (d.report)
        std::printf("  sound device %s after the first frame, on its own thread: %.1f ms\n",
                    found ? "opened" : "looked for", opened.seconds * 1e3);
    if (d.report) std::fflush(stdout);
}

// After every shown frame and every wake-up: the first frame's report, then the icon.
void afterFrame(Desktop& d, bool drew) {
    if (drew && !d.shown) {
        d.shown = true;
        if (d.report) d.report->firstFrameShown();
#ifdef __GLIBC__
        // From here on pictures are decoded into blocks of up to a few MiB, on two threads,
        // and freed once uploaded. A fixed threshold keeps every such block in a mapping of
        // its own that goes back to the system when freed; glibc's sliding one would move
        // them into the arenas after the first free, where they stay resident as free
        // space. (Not before the first frame: the driver's start is quicker without it.)
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
        d.sound = std::async(std::launch::async, openSound);
        std::shared_ptr<engine::FileUtils> files(engine::FileUtils::getInstance()->cloneForThread());
        if (files)
            d.icon = std::async(std::launch::async, [files] {
                const auto start = std::chrono::steady_clock::now();
                Desktop::Icon made{hosts::makeWindowIcon(*files), 0};
                made.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                return made;
            });
        else
            d.window->setIcon(hosts::makeWindowIcon());
    }
    if (d.icon.valid() && d.icon.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        const Desktop::Icon made = d.icon.get();
        d.window->setIcon(made.picture);
        if (d.report)
            std::printf("  window icon made after the first frame, on its own thread: %.1f ms\n", made.seconds * 1e3);
#ifdef __GLIBC__
        malloc_trim(0);  // the atlas it was cut from was decoded in the thread's own arena
#endif
    }
    if (d.sound.valid() && d.sound.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        installSound(d, d.sound.get());
    if (d.report) d.report->poll();
}

void handle(const engine::WindowEvent& e, Desktop& d) {
    engine::Director* director = engine::Director::getInstance();
    engine::TouchDispatcher* touches = director->getTouchDispatcher();
    using T = engine::WindowEvent::Type;
    using Kind = hosts::ReplayEvent::Kind;
    hosts::ReplayRecorder* rec = d.recorder;
    const engine::Vec2 at = director->frameTopLeftToDesign(engine::Vec2(e.x, e.y));
    switch (e.type) {
    case T::PointerDown:
        d.keyboard->pointerUsed();
        if (rec) rec->touch(Kind::Down, kMouseTouchId, at.x, at.y);
        touches->touchBegan(kMouseTouchId, at);
        break;
    case T::PointerMove:
        if (rec) rec->touch(Kind::Move, kMouseTouchId, at.x, at.y);
        touches->touchMoved(kMouseTouchId, at);
        break;
    case T::PointerUp:
        if (rec) rec->touch(Kind::Up, kMouseTouchId, at.x, at.y);
        touches->touchEnded(kMouseTouchId, at);
        break;
    case T::Back:
        if (d.takenByBackFirst()) break;
        if (rec) rec->back();
        director->dispatchBackKey();
        break;
    case T::Key: {
        hosts::KeyPress key;
        if (!toHostKey(e, key)) break;
        if ((key.key == hosts::HostKey::Escape || key.key == hosts::HostKey::Backspace) && d.takenByBackFirst()) break;
        const hosts::KeyCommand left = d.keyboard->press(key);
        if (left == hosts::KeyCommand::Quit) d.quit = true;
        if (left == hosts::KeyCommand::ToggleFullscreen) d.window->toggleFullscreen();
        break;
    }
    case T::Background:
        if (rec) rec->background();
        hosts::enterBackground(d.app);
        break;
    case T::Foreground:
        if (rec) rec->foreground();
        hosts::enterForeground(d.app);
        break;
    case T::Resized:
        if (e.width > 0 && e.height > 0) {
            if (rec) rec->resize(e.width, e.height);
            director->setFrameSize(float(e.width), float(e.height));
        }
        break;
    case T::Exposed:
        engine::markForRedraw();
        break;
    case T::Quit:
        d.quit = true;
        break;
    }
}

// How much sooner than the animation interval a frame may come (the wait's millisecond grain).
constexpr double kEarly = 0.0015;

double secondsSince(Uint64 then, Uint64 now) { return double(now - then) / double(SDL_GetPerformanceFrequency()); }

// Runs frames until the game ends or the player quits. A frame is stepped only when the
// director says one is due (something changed, an action runs, a timer comes up), and
// no sooner than the animation interval; in between the host sleeps on the event queue,
// so a still screen costs next to nothing. A frame is shown only when it was drawn.
void runFrames(Desktop& d) {
    engine::Director* director = engine::Director::getInstance();
    std::vector<engine::WindowEvent> events;
    Uint64 last = SDL_GetPerformanceCounter();
    while (!d.quit && !director->isEnded()) {
        const double interval = director->getAnimationInterval();
        const double due = director->secondsUntilNextFrame();
        const double rest = std::max(due, interval) - secondsSince(last, SDL_GetPerformanceCounter());
        // Whole milliseconds: rounded down to keep the frame rate (the step below allows for
        // it), rounded up for a timer so it is not woken a hair early; at most a second,
        // then the loop asks again.
        const double ms = due > interval ? std::ceil(rest * 1000) : std::floor(rest * 1000);
        const int timeoutMs = rest <= 0 ? 0 : int(std::min(1000.0, ms));
        events.clear();
        d.window->pollEvents(events, timeoutMs);
        for (const auto& e : events) handle(e, d);
        if (d.quit) break;

        const Uint64 now = SDL_GetPerformanceCounter();
        if (!director->isAnimating()) {  // in the background: time does not count
            last = now;
            continue;
        }
        const double dueNow = director->secondsUntilNextFrame();
        const double elapsed = secondsSince(last, now);
        if (dueNow >= engine::Director::kNoFrameDue || elapsed + kEarly < std::max(dueNow, interval)) continue;
        // A long stall (a dragged window, a debugger) must not jump the game ahead: a frame
        // covers at most the wait that was planned plus a quarter second.
        const double planned = due >= engine::Director::kNoFrameDue ? interval : std::max(due, interval);
        last = now;
        d.keyboard->refresh();
        director->mainLoop(float(std::min(elapsed, planned + 0.25)));
        if (director->drewLastFrame()) d.window->present(director->lastFrameWhole(), director->lastFrameRects());
        afterFrame(d, director->drewLastFrame());
    }
}

// While recording: the game moves in fixed frames of 1/60 s, as on the headless host, so
// the replay's frame numbers are the steps taken here. Real time is owed to the game and
// paid in whole frames whenever the loop wakes (input, a due frame, or once a second on a
// still screen), at most kMaxCatchUp at once (a stall is not run ahead, it is dropped);
// in the background no time is owed. Frames with nothing to draw are stepped but not
// shown; a batch is shown once, when any frame of it was drawn.
constexpr double kFixedFrame = 1.0 / 60.0;
constexpr float kFrameStep = 1.0f / 60.0f;  // what the headless host gives mainLoop
constexpr int kMaxCatchUp = 120;

void runRecordedFrames(Desktop& d, hosts::DesktopRecording& recording) {
    engine::Director* director = engine::Director::getInstance();
    std::vector<engine::WindowEvent> events;
    Uint64 last = SDL_GetPerformanceCounter();
    double owed = 0;
    while (!d.quit && !director->isEnded()) {
        const double due = director->secondsUntilNextFrame();
        const double pending = owed + secondsSince(last, SDL_GetPerformanceCounter());
        const double rest = (due >= engine::Director::kNoFrameDue ? 1.0 : std::max(due, kFixedFrame)) - pending;
        const int timeoutMs = rest <= 0 ? 0 : int(std::min(1000.0, std::ceil(rest * 1000)));
        events.clear();
        d.window->pollEvents(events, timeoutMs);
        // Input comes after the frames it was given in: pay what is owed first.
        const Uint64 now = SDL_GetPerformanceCounter();
        if (director->isAnimating()) {
            owed += secondsSince(last, now);
            int steps = int(owed / kFixedFrame);
            if (steps > kMaxCatchUp) {
                steps = kMaxCatchUp;
                owed = 0;
            } else {
                owed -= steps * kFixedFrame;
            }
            bool drew = false;
            if (steps > 0) d.keyboard->refresh();
            for (int i = 0; i < steps && !director->isEnded(); ++i) {
                recording.advanceClock();
                director->mainLoop(kFrameStep);
                recording.frameStepped();
                drew = drew || director->drewLastFrame();
            }
            // Several frames at once: the window gets the whole picture.
            if (drew) d.window->present(true, {});
            afterFrame(d, drew);
        } else {
            owed = 0;
        }
        last = now;
        for (const auto& e : events) handle(e, d);
    }
}

}  // namespace

// Sanitizer builds: the system's D-Bus library keeps a buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

int main(int argc, char** argv) {
    StartReport report;
    report.mainStart = SDL_GetPerformanceCounter();
    std::string assets, language, size, iconFile, recordPath;
    bool help = false, recordSession = false, sandbox = true, adFrames = true, verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        if (opt == "-h" || opt == "--help") {
            help = true;
        } else if (opt == "--record-session") {
            recordSession = true;
        } else if (opt == "--no-sandbox") {
            sandbox = false;
        } else if (opt == "--no-ad-frames") {
            adFrames = false;
        } else if (opt == "--verbose") {
            verbose = true;
        } else if (opt == "--report-start") {
            report.on = true;
            report.beforeMain = secondsSinceProcessStart() - report.now();
        } else if ((opt == "--assets" || opt == "--lang" || opt == "--size" || opt == "--write-icon" ||
                    opt == "--record") &&
                   i + 1 < argc) {
            (opt == "--assets" ? assets
             : opt == "--lang" ? language
             : opt == "--size" ? size
             : opt == "--record" ? recordPath
                                 : iconFile) = argv[++i];
        } else {
            std::fprintf(stderr, "huedrop: unknown option or missing value: %s\n%s", opt.c_str(), kUsage);
            return 2;
        }
    }

    int width = 0, height = 0;
    if (!size.empty() && !hosts::parseSize(size, width, height)) {
        std::fprintf(stderr, "huedrop: bad size: %s\n", size.c_str());
        return 2;
    }
    if (help) {
        // The window's own size is known only once it is open; the default is the design
        // aspect, whose design area is the 640 x 1136 box itself.
        std::printf("%s\n%s", kUsage, hosts::describeLayout(width > 0 ? width : 640, height > 0 ? height : 1136).c_str());
        return 0;
    }
    if (!iconFile.empty()) {  // the picture the install rule puts beside the .desktop file
        hosts::configureFiles(hosts::resolveAssetsDir(assets), "", language);
        const engine::Image icon = hosts::makeWindowIcon();
        if (icon.rgba.empty() || !engine::writePNG(iconFile, icon)) {
            std::fprintf(stderr, "huedrop: cannot make the icon %s\n", iconFile.c_str());
            return 1;
        }
        return 0;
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
    const engine::SdlWindow::OpenTimes& opened = window->openTimes();
    report.step("video system", opened.video);
    report.step("window", opened.window);
    report.step("GL context", opened.context);
    double mark = report.now();
    auto lap = [&] {
        const double at = report.now(), seconds = at - mark;
        mark = at;
        return seconds;
    };
    if (width > 0) window->resize(width, height);
    const std::string dataDir = userDataDir();
    hosts::configureFiles(hosts::resolveAssetsDir(assets), dataDir, language);
    std::unique_ptr<hosts::DesktopRecording> recording;
    if (recordSession || !recordPath.empty()) {
        if (recordPath.empty())
            recordPath = hosts::DesktopRecording::sessionPath(
                dataDir.empty() ? engine::FileUtils::getInstance()->getWritablePath() : dataDir);
        recording = std::make_unique<hosts::DesktopRecording>();
        std::string error;
        if (!recording->begin(recordPath, window->framebufferWidth(), window->framebufferHeight(), error)) {
            std::fprintf(stderr, "huedrop: %s\n", error.c_str());
            recording.reset();
            window.reset();
            SDL_Quit();
            return 1;
        }
        std::printf("huedrop: recording a fresh game to %s\n", recordPath.c_str());
        std::fflush(stdout);
    }
    // The log goes to a file in the data folder; a player's terminal stays quiet.
    std::ofstream logFile;
    if (!verbose) {
        const std::string logDir = dataDir.empty() ? engine::FileUtils::getInstance()->getWritablePath() : dataDir;
        logFile.open(logDir + "huedrop.log", std::ios::app);
        engine::setLogSink([&logFile](const std::string& line) {
            if (logFile) logFile << line << '\n' << std::flush;
        });
    }
    report.step("files set up", lap());

    {
        engine::GLRenderer renderer;
        engine::Renderer::setCurrent(&renderer);
        engine::Director* director = engine::Director::getInstance();
        director->setFrameSize(float(window->framebufferWidth()), float(window->framebufferHeight()));
        // Frames redraw only what changed over the picture the window keeps (where it keeps one).
        director->setFrameKeeper(window->frameKeeper());
        if (std::getenv("HUEDROP_SHOW_KEEPING")) std::printf("huedrop: picture kept by %s\n", window->keepingName());
        report.step("renderer (shaders, buffers)", lap());

#ifdef HUEDROP_HOST_SANDBOX
        LocalizedString::SetVariant("desktop");  // e.g. the quit prompt names the desktop's keys
#endif
        std::unique_ptr<engine::Application> app(createApplication());
        const int launched = app->run();
        report.step("launch (archive mounted, splash and logo)", lap());
        if (launched != 0) {
            std::fprintf(stderr, "huedrop: the application did not start\n");
            director->reset();
            hosts::releaseGraphicsCaches();
            engine::Renderer::setCurrent(nullptr);
            engine::AudioEngine::destroyInstance();
            window.reset();
            SDL_Quit();
            return 1;
        }

        hosts::KeyboardPlay keyboard;
        Desktop desktop;
        desktop.window = window.get();
        desktop.app = app.get();
        desktop.keyboard = &keyboard;
        if (report.on) desktop.report = &report;
#ifdef HUEDROP_HOST_SANDBOX
        // A recording replays on the headless host, which has no sandbox by default: keep
        // its sessions to what the bare desktop does.
        std::unique_ptr<hosts::Sandbox> sandboxHost;
        if (sandbox && !recording) {
            hosts::SandboxOptions options;
            options.adFrames = adFrames;
            sandboxHost = std::make_unique<hosts::Sandbox>(options);
            desktop.backFirst = [](void* s) { return static_cast<hosts::Sandbox*>(s)->back(); };
            desktop.backContext = sandboxHost.get();
        }
#else
        (void)sandbox;
        (void)adFrames;
#endif
        if (recording) {
            // Several frames go to one swap there, which a buffer's age cannot follow.
            director->setFrameKeeper(nullptr);
            desktop.recorder = &recording->recorder();
            keyboard.setRecorder(desktop.recorder);
            runRecordedFrames(desktop, *recording);
        } else {
            runFrames(desktop);
        }
        // Closing the window (or Ctrl+Q) is first the app leaving the screen, so the play
        // screen reaches its save point; then the process ends at once.
        if (desktop.quit && director->isAnimating()) {
            if (desktop.recorder) desktop.recorder->background();
            hosts::enterBackground(app.get());
        }
        keyboard.setRecorder(nullptr);
#ifdef HUEDROP_HOST_SANDBOX
        sandboxHost.reset();
#endif
        if (recording) {
            const std::string summary = hosts::replaySummary(hosts::outcomeAfter(recording->frames(), director->isEnded()));
            if (recording->recorder().finish())
                std::printf("huedrop: recorded %s\n%s\n", recordPath.c_str(), summary.c_str());
            else
                std::fprintf(stderr, "huedrop: the replay %s could not be written whole\n", recordPath.c_str());
        }
        if (desktop.icon.valid()) desktop.icon.wait();
        if (desktop.sound.valid()) desktop.sound.get();  // closed unused: the game is over
        director->reset();
        director->setFrameKeeper(nullptr);
        app.reset();
        hosts::closeApplication();  // the store is closed cleanly, nothing left to recover
        hosts::releaseGraphicsCaches();
        engine::Renderer::setCurrent(nullptr);
    }
    engine::AudioEngine::destroyInstance();
    engine::setLogSink({});
    recording.reset();  // the recording's store goes once the game has closed it
    window.reset();
    SDL_Quit();
    return 0;
}
