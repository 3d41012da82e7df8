#pragma once
// The headless host: runs an application (the game, the demo, or a test's own) with
// no window, on an OpenGL ES 2 context from EGL's surfaceless platform, with scripted
// input and a fixed frame clock. Library `headless_host`; scene tests link it.
//
//   hosts::HeadlessHost host;                 // 640 x 1136 frame, virtual clock, seed 1
//   ASSERT_TRUE(host.start(createApplication()));   // takes ownership, runs launch
//   host.wait(2.5);                           // 150 frames of exactly 1/60 s
//   host.tap(320, 568);                       // design coordinates: touch began + ended
//   host.frames(1);
//   EXPECT_EQ(host.labelText("100/3"), "TAPS: 1");
//   host.audio()->count("playEffect", "sound/click.mp3");
//   host.screenshot("shot.png");
//
// Time: every frame is Director::mainLoop(1/60 s). With a virtual clock (the default)
// engine::Clock::current() starts at options.clockStart and moves 1/60 s per frame,
// also while the director's animation is stopped (the app is in the background).
//
// Input: tap/touchDown/touchMove/touchUp take design coordinates and go through the
// director's TouchDispatcher (touch id 0 unless given). A tap is began + ended in the
// same moment, with no frame between; step frames afterwards to let actions run.
// back() is the back key (Director::dispatchBackKey). background()/foreground() cancel
// touches in progress and call the Application's applicationDidEnterBackground /
// applicationWillEnterForeground, exactly as the desktop and Android do.
//
// Inspection: a tag path is a list of tags from the running scene down, written
// "100/3"; "*" matches any child at that level (searched depth-first in drawing
// order). find() returns nullptr when nothing matches. Positions are in the parent's
// coordinates; worldPosition() is the anchor point in design coordinates. isVisible()
// is true only when the node and every ancestor are visible.
//
// Process-wide state: the GL context and renderer are made once and kept for the
// process (textures stay valid from one host to the next). Only one host may be alive
// at a time; its destructor resets the director, the audio backend, the clock and the
// file-lookup service, and removes the writable directory it created.
#include <memory>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Types.h"

namespace engine {
class Application;
class Node;
class Scene;
class RecordingAudio;
class VirtualClock;
}  // namespace engine

namespace hosts {

class ReplayRecorder;

struct HeadlessOptions {
    int width = 640;            // frame (framebuffer) size in pixels
    int height = 1136;
    std::string assetsDir;      // resource root; empty: $HUEDROP_ASSETS, else the build-time assets folder
    std::string writableDir;    // empty: a fresh temporary directory, removed with the host
    std::string language;       // engine::setLanguageOverride when not empty
    bool virtualClock = true;   // false: the system clock
    double clockStart = 1767268800.0;  // 2026-01-01 12:00:00 UTC
    bool seedRandom = true;     // srand(seed) before launch
    unsigned seed = 1;
    // The seed also replaces the game's own (clock) seed through engine::seedRandom,
    // so it decides the deal. Off by default: the clock decides, as on a phone.
    bool fixGameSeed = false;
    bool recordAudio = true;    // install engine::RecordingAudio (false: keep the current backend)
    // Frames redraw only what changed over the picture the framebuffer keeps (false:
    // every drawn frame is drawn whole).
    bool partialFrames = true;
};

class HeadlessHost {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    explicit HeadlessHost(HeadlessOptions options = HeadlessOptions());
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Sets up GL, files, clock, seed and audio, gives the director the frame size and
    // runs the application (which calls applicationDidFinishLaunching). Takes ownership
    // of app. False when the GL context cannot be made (see error()) or launching fails.
    bool start(engine::Application* app);
    bool started() const { return started_; }
    // The end of a run: the director lets go of the scenes and the application goes (its
    // own objects, the store for one, are the caller's to close). Frames step no more.
    // The destructor does this too; the writable directory stays until then.
    void stop();
    const std::string& error() const { return error_; }
    engine::Application* application() const { return app_.get(); }

    // ---- time ----
    void frames(int count);          // steps count frames
    void wait(double seconds);       // steps round(seconds * 60) frames
    unsigned frameCount() const { return frameCount_; }
    // Frames of this host that were drawn: only those where something visible changed.
    unsigned drawnFrameCount() const { return drawnCount_; }
    engine::VirtualClock* clock() const { return clock_.get(); }  // nullptr with the system clock

    // ---- input (design coordinates) ----
    void tap(float x, float y);
    void tap(const engine::Vec2& p) { tap(p.x, p.y); }
    void touchDown(float x, float y, int id = 0);
    void touchMove(float x, float y, int id = 0);
    void touchUp(float x, float y, int id = 0);
    void touchCancel(float x, float y, int id = 0);
    // Taps the centre of a node's bounding box (world coordinates); false when not found.
    bool tapNode(const std::string& tagPath);
    void back();
    void background();
    void foreground();
    // A new frame size in pixels (as a window resize does).
    bool resize(int width, int height);
    // The graphics context is lost and a new one takes its place (as on Android when the
    // app comes back with a new surface): the old EGL context and every GL name in it are
    // destroyed, a fresh one is made current, and the engine is told as the renderer start
    // hook tells it (graphics state restored, "event_come_to_foreground" posted). The
    // count of textures that could not be brought back; -1 when no context could be made.
    int replaceContext();

    // ---- output ----
    // The last drawn frame. Draws one frame first when none has been drawn yet.
    engine::Image capture();
    bool screenshot(const std::string& path);
    // The colour of the framebuffer pixel under a design point (of the last frame).
    engine::Color4B pixelAtDesign(float x, float y);
    // Design point to framebuffer pixel with the origin top-left (image coordinates).
    engine::Vec2 designToImagePixel(float x, float y) const;

    // ---- the node tree ----
    engine::Scene* runningScene() const;
    engine::Node* find(const std::string& tagPath) const;
    engine::Node* find(engine::Node* from, const std::string& tagPath) const;
    // The first node with this tag anywhere under the running scene (depth-first).
    engine::Node* findTag(int tag) const;
    // A bitmap-font label's text, or the text of the label a menu item wraps; "" otherwise.
    std::string labelText(const std::string& tagPath) const;
    static std::string labelText(const engine::Node* node);
    bool exists(const std::string& tagPath) const { return find(tagPath) != nullptr; }
    bool isVisible(const std::string& tagPath) const;
    static bool isVisible(const engine::Node* node);
    engine::Vec2 position(const std::string& tagPath) const;       // (0,0) when missing
    engine::Vec2 worldPosition(const std::string& tagPath) const;  // (0,0) when missing
    static engine::Vec2 worldPosition(const engine::Node* node);
    // One line per node: indentation, class, tag, position, visibility, label text.
    std::string dumpTree() const;

    // ---- recording ----
    // Every input given to this host from now on (and the frame count after every frame)
    // goes to the recorder too; nullptr stops it. Not owned.
    void setRecorder(ReplayRecorder* recorder);
    ReplayRecorder* recorder() const { return recorder_; }

    // ---- seams ----
    engine::RecordingAudio* audio() const { return audio_; }  // nullptr unless recordAudio
    const std::string& writableDir() const { return writableDir_; }
    const HeadlessOptions& options() const { return options_; }

private:
    void step();
    bool ensureContext();

    HeadlessOptions options_;
    std::unique_ptr<engine::Application> app_;
    std::unique_ptr<engine::VirtualClock> clock_;
    engine::RecordingAudio* audio_ = nullptr;
    ReplayRecorder* recorder_ = nullptr;
    std::string writableDir_;
    bool ownsWritableDir_ = false;
    std::string error_;
    bool started_ = false;
    bool drawn_ = false;
    unsigned frameCount_ = 0;
    unsigned drawnCount_ = 0;
};

}  // namespace hosts
