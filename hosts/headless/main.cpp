// huedrop-headless: runs the game (or the engine demo) without a window and executes
// its options in order, for screenshots and scripted runs.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "AppFactory.h"
#include "HeadlessHost.h"
#include "HostSupport.h"
#include "KeyboardPlay.h"
#include "MemoryReport.h"
#include "ReplayPlayer.h"
#include "ReplayRecorder.h"
#include "engine/Director.h"
#ifdef HUEDROP_HOST_SANDBOX
#include "sandbox/Sandbox.h"
#endif

namespace {

// Goes to standard output for --help, with exit code 0, and to standard error after an unknown
// option or when no action was given, with exit code 2.
const char* kUsage =
    "usage: huedrop-headless [setup options] [actions]\n"
    "Setup (apply before the game starts, wherever they stand):\n"
    "  --size WxH         frame size in pixels (default 640x1136)\n"
    "  --assets DIR       resource root (default $HUEDROP_ASSETS or the build's assets folder)\n"
    "  --writable DIR     writable directory (default: a temporary one, removed at the end)\n"
    "  --lang CODE        device language, e.g. en_US or zh_TW\n"
    "  --seed N           the game's random seed: deals with N instead of the clock\n"
    "  --clock SECONDS    start the virtual wall clock at this epoch time (default 2026-01-01 12:00 UTC)\n"
    "  --real-clock       use the system clock instead of the virtual one\n"
    "  --sandbox          play the phone's services out here, as the desktop window does:\n"
    "                     videos, store, leaderboard and ads, each marked SANDBOX\n"
    "  --no-ad-frames     with --sandbox: nothing where interstitials and banners would be\n"
    "  --max-frames N     refuse to start a run (a replay, --frames, --wait) that asks for more\n"
    "                     than N frames in all; without it there is no limit\n"
    "Actions (run in order; every frame is exactly 1/60 s):\n"
    "  --wait SECONDS     run the game for this long\n"
    "  --frames N         run N frames\n"
    "  --tap X,Y          tap at design coordinates (touch began + ended)\n"
    "  --down X,Y  --move X,Y  --up X,Y   a touch in steps\n"
    "  --back             the back key\n"
    "  --background       the app leaves the screen;  --foreground  it comes back\n"
    "  --resize WxH       a new frame size\n"
    "  --key KEY          a desktop key: left right up down enter space tab shift+tab p escape\n"
    "                     (arrows move the cursor over the board, enter taps the tile under it)\n"
    "  --screenshot FILE  write the current frame as PNG\n"
    "  --dump             print the node tree\n"
    "  --stats            print the frames stepped, the frames drawn and the pixels drawn so far\n"
    "  --mark TEXT        print \"mark TEXT: frames N, level L, score S, grid H\" (as a replay\n"
    "                     ends) and flush it at once: a test watching the output knows the\n"
    "                     game got this far (every store write before it is committed)\n"
    "  --tap-node PATH    tap the centre of the node at a tag path from the running scene,\n"
    "                     \"*\" for any child (see --dump), e.g. \"*/1/10\": the hammer\n"
    "Cost: the host renders in software; a frame the game draws takes 10-20 ms of CPU at\n"
    "640x1136 (less than half that at 320x568), a still one well under 1 ms. An hour of\n"
    "game time (216,000 frames) can take half an hour or more, and the longest replay the\n"
    "format allows, 10,000,000 frames (46 hours of game time), more than a day:\n"
    "--max-frames refuses a run that asks for more than you want to spend.\n"
    "  --memory           print where the process's memory goes (resident, heap, textures, fonts, archive)\n"
    "Example (640x1136): through the splash and the menu's entrance, collect the first\n"
    "start's daily gift, press Play, wait for the intro and the tiles to land, then tap the\n"
    "bottom-left tile twice (select its group, clear it):\n"
    "  huedrop-headless --seed 5 --wait 7 --tap 560,280 --wait 1 --tap 320,468 --wait 8 \\\n"
    "      --tap 32,232 --wait 0.5 --tap 32,232 --wait 1 --screenshot shot.png\n";

// Matches the whole name exactly, after taking off an optional shift prefix: "shift+tab" gives Tab
// with shift set, "Tab" matches nothing. The output is reset first, so nothing of an earlier key
// stays in it. When the result is false its contents mean nothing, and the caller drops it.
bool keyFromName(const std::string& name, hosts::KeyPress& out) {
    using hosts::HostKey;
    struct Named {
        const char* name;
        HostKey key;
    };
    static const Named names[] = {{"left", HostKey::Left},   {"right", HostKey::Right}, {"up", HostKey::Up},
                                  {"down", HostKey::Down},   {"enter", HostKey::Enter}, {"space", HostKey::Space},
                                  {"tab", HostKey::Tab},     {"p", HostKey::P},         {"escape", HostKey::Escape},
                                  {"backspace", HostKey::Backspace}};
    std::string rest = name;
    out = hosts::KeyPress{};
    // Searching backwards from position 0 can only match at the very start, which makes this a
    // starts-with test. The 6 below is the length of "shift+".
    if (rest.rfind("shift+", 0) == 0) {
        out.shift = true;
        rest = rest.substr(6);
    }
    for (const Named& n : names)
        if (rest == n.name) {
            out.key = n.key;
            return true;
        }
    return false;
}

// Keyboard play comes into being with the first --key (its cursor overlay then stays).
using KeyboardSlot = std::unique_ptr<hosts::KeyboardPlay>;

// With --sandbox its dialogs hear the back key first (Escape, Backspace, --back).
std::function<bool()> g_sandboxBack;
// True means a sandbox dialog used the key, and the caller must then not pass it to the game.
// Without a sandbox the hook is empty and the answer is false, so the key goes straight through.
bool sandboxTakesBack() { return g_sandboxBack && g_sandboxBack(); }

// One step of the run, built while the arguments are parsed and called only after the host has
// started. The name serves the error message; returning false ends the whole run with exit code 2.
struct Action {
    std::string name;
    std::function<bool(hosts::HeadlessHost&, KeyboardSlot&)> run;
};

// Prints the message and returns the exit code, so that a caller can report and leave in one
// statement, either directly or through finish() once the host exists.
int fail(const std::string& message) {
    std::cerr << "huedrop-headless: " << message << "\n";
    return 2;
}

// Recorded and replayed runs keep local time in UTC (the daily gift asks for the local
// date), so a replay gives the same result in every time zone.
void useUtc() {
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
}

}  // namespace

// Works in phases: parse every argument, refuse combinations that contradict each other, settle
// the options, start the host, run the actions. Setup options are written to the options at once
// while actions are only queued, which is why a setup option counts wherever it stands. Bad
// arguments end the program before a host is made.
int main(int argc, char** argv) {
    hosts::HeadlessOptions options;
    std::vector<Action> actions;
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string recordPath;
    // Shared between the queued --replay action, which plays the events, and the code below the
    // parsing loop, which takes the host options from the header.
    auto replay = std::make_shared<hosts::Replay>();
    bool replaying = false;
    // What a replay's header decides, and what a recording must leave as it is.
    bool setsRunFacts = false, setsWritable = false, realClock = false, sandbox = false, adFrames = true;
    // Frames the run asks for (replay, --frames, --wait) against --max-frames.
    unsigned long long askedFrames = 0;
    // Kept apart from the number so that --max-frames 0 is a real limit, refusing a run that asks
    // for even one frame, and not the same as having no limit.
    bool frameLimit = false;
    unsigned long long maxFrames = 0;

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& opt = args[i];
        // Takes the next argument as the option's value and moves the loop index past it, so it is
        // not read again as an option. It is taken as it stands, even when it begins with dashes.
        // At the end of the list it returns false and changes nothing.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (opt == "-h" || opt == "--help") {
            // The layout of the frame that --size chose, wherever it stands.
            for (size_t j = 0; j + 1 < args.size(); ++j)
                if (args[j] == "--size") hosts::parseSize(args[j + 1], options.width, options.height);
            std::cout << kUsage << "\n" << hosts::describeLayout(options.width, options.height);
            return 0;
        } else if (opt == "--sandbox") {
            sandbox = true;
        } else if (opt == "--no-ad-frames") {
            adFrames = false;
        } else if (opt == "--real-clock") {
            options.virtualClock = false;
            realClock = true;
        } else if (opt == "--stats") {
            actions.push_back({opt, [](hosts::HeadlessHost& h, KeyboardSlot&) {
                                   std::cout << "frames stepped " << h.frameCount() << ", drawn " << h.drawnFrameCount()
                                             << ", pixels drawn " << engine::Director::getInstance()->getDrawnPixels()
                                             << "\n";
                                   return true;
                               }});
        } else if (opt == "--memory") {
            actions.push_back({opt, [](hosts::HeadlessHost&, KeyboardSlot&) {
                                   std::cout << hosts::describeMemory();
                                   return true;
                               }});
        } else if (opt == "--back" || opt == "--background" || opt == "--foreground" || opt == "--dump") {
            // The option text is copied into the closure, and one closure body serves all four
            // options by comparing it when the action runs.
            actions.push_back({opt, [opt](hosts::HeadlessHost& h, KeyboardSlot&) {
                                   if (opt == "--back") {
                                       if (!sandboxTakesBack()) h.back();
                                   }
                                   else if (opt == "--background") h.background();
                                   else if (opt == "--foreground") h.foreground();
                                   else std::cout << h.dumpTree();
                                   return true;
                               }});
        } else if (!value(v)) {
            // Every option tested below takes a value, so an option without one must be tested
            // above this point, or it would swallow its neighbour. An unknown option standing last
            // also lands here, which is why the message names both causes; an unknown one with
            // something after it reaches the final branch.
            return fail(opt == "" ? "empty option" : "unknown option or missing value: " + opt + "\n" + kUsage);
        } else if (opt == "--record") {
            recordPath = v;
        } else if (opt == "--replay") {
            if (replaying) return fail("only one --replay");
            // Events are placed by the host's frame count, which starts at 0, so frames stepped
            // earlier would shift the input against the game. Actions after the replay are fine:
            // they carry on from where it ended.
            if (!actions.empty()) return fail("--replay comes before every action: its input starts at frame 0");
            std::string error;
            if (!hosts::loadReplayFile(v, *replay, error)) return fail(error);
            replaying = true;
            // The full recorded length counts towards the limit, although playing stops sooner if
            // the game ends early.
            askedFrames += replay->endFrame;
            actions.push_back({opt, [replay](hosts::HeadlessHost& h, KeyboardSlot&) {
                                   std::cout << hosts::replaySummary(hosts::playReplay(h, *replay)) << "\n";
                                   return true;
                               }});
        } else if (opt == "--size") {
            setsRunFacts = true;
            if (!hosts::parseSize(v, options.width, options.height)) return fail("bad size: " + v);
        } else if (opt == "--assets") {
            options.assetsDir = v;
        } else if (opt == "--writable") {
            options.writableDir = v;
            setsWritable = true;
        } else if (opt == "--lang") {
            options.language = v;
            setsRunFacts = true;
        } else if (opt == "--seed") {
            setsRunFacts = true;
            char* end = nullptr;
            unsigned long seed = std::strtoul(v.c_str(), &end, 10);
            // The end pointer must have reached the terminator, which rejects "12x". An empty
            // value would pass that test too, so it is checked separately.
            if (v.empty() || *end != '\0') return fail("bad seed: " + v);
            options.seed = static_cast<unsigned>(seed);
            // Without this the seed would only feed srand, and the game would still deal from the
            // clock.
            options.fixGameSeed = true;
        } else if (opt == "--clock") {
            setsRunFacts = true;
            char* end = nullptr;
            const double t = std::strtod(v.c_str(), &end);
            // Written as a negated range so that "nan", which strtod accepts, is refused as well:
            // every comparison with it is false. "inf" fails the upper bound.
            if (v.empty() || *end != '\0' || !(t >= 0 && t < 1e11)) return fail("bad clock: " + v);
            options.clockStart = t;
        } else if (opt == "--wait") {
            double s = 0;
            if (!hosts::parseSeconds(v, s)) return fail("bad seconds: " + v);
            // Rounds the way the host's wait() does, so the limit is checked against the frames
            // really stepped: 2.5 seconds counts as 150.
            askedFrames += static_cast<unsigned long long>(std::llround(s * 60.0));
            actions.push_back({opt, [s](hosts::HeadlessHost& h, KeyboardSlot&) { h.wait(s); return true; }});
        } else if (opt == "--frames") {
            char* end = nullptr;
            const unsigned long n = std::strtoul(v.c_str(), &end, 10);
            // The upper bound keeps the later cast to int in range. It also catches negative
            // input, since strtoul wraps "-5" to a huge number.
            if (v.empty() || *end != '\0' || n > 10000000) return fail("bad frame count: " + v);
            askedFrames += n;
            actions.push_back({opt, [n](hosts::HeadlessHost& h, KeyboardSlot&) { h.frames(static_cast<int>(n)); return true; }});
        } else if (opt == "--max-frames") {
            char* end = nullptr;
            maxFrames = std::strtoull(v.c_str(), &end, 10);
            // The minus sign needs its own test here: strtoull would turn "-5" into an enormous
            // limit, and there is no upper bound to catch it.
            if (v.empty() || v[0] == '-' || *end != '\0') return fail("bad frame count: " + v);
            frameLimit = true;
        } else if (opt == "--mark") {
            actions.push_back({opt, [v](hosts::HeadlessHost& h, KeyboardSlot&) {
                                   const std::string summary = hosts::replaySummary(hosts::currentOutcome(h));
                                   const std::string prefix = "replay: ";
                                   // Cuts off as many characters as the prefix has without
                                   // comparing them, so this line depends on replaySummary()
                                   // beginning with exactly that text. Change the two together.
                                   std::cout << "mark " << v << ": " << summary.substr(prefix.size()) << std::endl;
                                   return true;
                               }});
        } else if (opt == "--tap-node") {
            actions.push_back({opt, [v](hosts::HeadlessHost& h, KeyboardSlot&) {
                                   // The path is looked up when the action runs, so it is matched
                                   // against the scene showing at that moment. A missing node
                                   // fails the action and ends the run.
                                   if (h.tapNode(v)) return true;
                                   std::cerr << "huedrop-headless: no node at " << v << "\n";
                                   return false;
                               }});
        } else if (opt == "--tap" || opt == "--down" || opt == "--move" || opt == "--up") {
            engine::Vec2 p;
            if (!hosts::parsePoint(v, p)) return fail("bad point: " + v);
            actions.push_back({opt, [opt, p](hosts::HeadlessHost& h, KeyboardSlot&) {
                                   if (opt == "--tap") h.tap(p);
                                   else if (opt == "--down") h.touchDown(p.x, p.y);
                                   else if (opt == "--move") h.touchMove(p.x, p.y);
                                   else h.touchUp(p.x, p.y);
                                   return true;
                               }});
        } else if (opt == "--key") {
            hosts::KeyPress key;
            if (!keyFromName(v, key)) return fail("unknown key: " + v);
            actions.push_back({opt, [key](hosts::HeadlessHost& h, KeyboardSlot& k) {
                                   // Later keys reuse the same object. It is given the host's
                                   // recorder at creation, because the recorder was attached
                                   // before the first action ran; without --record this is
                                   // nullptr.
                                   if (!k) {
                                       k = std::make_unique<hosts::KeyboardPlay>();
                                       k->setRecorder(h.recorder());
                                   }
                                   const bool back = key.key == hosts::HostKey::Escape ||
                                                     key.key == hosts::HostKey::Backspace;
                                   // Only Escape and Backspace are offered to the sandbox. The
                                   // order of the test matters: for other keys the sandbox must
                                   // not be asked, since asking already performs its back step.
                                   if (!(back && sandboxTakesBack())) k->press(key);
                                   return true;
                               }});
        } else if (opt == "--resize") {
            int w = 0, hgt = 0;
            if (!hosts::parseSize(v, w, hgt)) return fail("bad size: " + v);
            actions.push_back({opt, [w, hgt](hosts::HeadlessHost& h, KeyboardSlot&) { return h.resize(w, hgt); }});
        } else if (opt == "--screenshot") {
            actions.push_back({opt, [v](hosts::HeadlessHost& h, KeyboardSlot&) {
                                   if (!h.screenshot(v)) return false;
                                   std::cout << "screenshot: " << v << "\n";
                                   return true;
                               }});
        } else {
            return fail("unknown option: " + opt + "\n" + kUsage);
        }
    }
    // Setup options alone are not a run: --size or --record without an action ends here, before a
    // host or a recording file is made.
    if (actions.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    // Checked once all arguments are known, so --max-frames may stand anywhere. The minutes come
    // from whole-number division by 60 frames and then 60 seconds: 216,000 frames give 60 minutes,
    // and 3,599 give 0.
    if (frameLimit && askedFrames > maxFrames)
        return fail("the run asks for " + std::to_string(askedFrames) + " frames (" +
                    std::to_string(askedFrames / 60 / 60) + " minutes of game time), more than --max-frames " +
                    std::to_string(maxFrames) + "; nothing was run");
    if (replaying && (setsRunFacts || setsWritable || realClock || !recordPath.empty()))
        return fail("--replay sets the frame size, seed, clock and language from its file, on a fresh store: "
                    "--size, --seed, --clock, --lang, --writable, --real-clock and --record do not go with it");
    if (replaying && sandbox) return fail("--replay runs without the sandbox, as it was recorded");
    // --size, --seed, --clock and --lang stay allowed with --record, because their values are
    // written to the header and a replay gets them back.
    if (!recordPath.empty() && (setsWritable || realClock))
        return fail("--record starts from a fresh store on the virtual clock: --writable and --real-clock do not go with it");

    // Declared before the host, which keeps only a plain pointer to it, so the recorder is
    // destroyed after the host.
    hosts::ReplayRecorder recorder;
    if (replaying) {
        useUtc();
        // The parsed options serve as the base, so --assets still applies; the header then
        // overwrites the size, seed, clock start and language.
        options = hosts::replayOptions(replay->header, options);
    } else if (!recordPath.empty()) {
        useUtc();
        // The header stores a seed even when --seed was not given (the default is 1), so the game
        // has to deal from it, or the replay would see another deal.
        options.fixGameSeed = true;
        const hosts::ReplayHeader header = hosts::recordingHeader(options);
        options.language = header.language;  // the game gets exactly what the file says
        std::string error;
        if (!recorder.open(recordPath, header, error)) return fail(error);
    }

    hosts::HeadlessHost host(options);
    // The end of every run that started, as on the desktop: the scenes go, then the store
    // closes (its log copied into the file and removed), then the host's folders.
    auto finish = [&host](int code) {
        host.stop();
        hosts::closeApplication();
        return code;
    };
    // The error text is read and printed before finish() stops the host. A failed start goes
    // through the same closing steps as a completed run.
    if (!host.start(createApplication())) return finish(fail(host.error()));
    // Attached after launch, so the recording holds only what follows it. A replay launches the
    // application on its own host before giving the first event.
    if (recorder.isOpen()) host.setRecorder(&recorder);
#ifdef HUEDROP_HOST_SANDBOX
    // Stays null without --sandbox. Being declared after the host, it is destroyed before it,
    // though only when main returns, by which time finish() has already stopped the host.
    std::unique_ptr<hosts::Sandbox> sandboxHost;
    if (sandbox) {
        hosts::SandboxOptions sandboxOptions;
        sandboxOptions.adFrames = adFrames;
        sandboxHost = std::make_unique<hosts::Sandbox>(sandboxOptions);
        // Refers to the local pointer above, so the hook may be called only while main is running.
        g_sandboxBack = [&sandboxHost] { return sandboxHost->back(); };
    }
#else
    if (sandbox) return finish(fail("--sandbox: this build has no sandbox (it runs the engine demo)"));
    (void)adFrames;
#endif
    KeyboardSlot keyboard;
    for (const Action& action : actions) {
        // Asked before each action, so the one during which the game ends still completes.
        // Skipping the rest is no failure: a recording is still finished and the exit code is 0.
        if (engine::Director::getInstance()->isEnded()) {
            std::cout << "the game ended; the remaining options are skipped\n";
            break;
        }
        if (keyboard) keyboard->refresh();
        // The first action that fails ends the run with exit code 2, and the ones behind it are
        // not tried.
        if (!action.run(host, keyboard)) return finish(fail(action.name + " failed: " + host.error()));
    }
    if (recorder.isOpen()) {
        // Both the host and the keyboard hold the recorder, so both let go of it before the file
        // is completed.
        host.setRecorder(nullptr);
        if (keyboard) keyboard->setRecorder(nullptr);
        // Taken while the scenes still exist: finish() stops the host, and the outcome describes
        // what it shows now.
        const std::string summary = hosts::replaySummary(hosts::currentOutcome(host));
        if (!recorder.finish()) return finish(fail("cannot write the replay " + recordPath));
        std::cout << "recorded: " << recordPath << "\n" << summary << "\n";
    }
    return finish(0);
}
