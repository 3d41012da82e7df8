#pragma once
// The director runs the frame: scheduler (actions, updates, timers), scene
// switches, drawing the running scene into Renderer::current() with the show-all
// viewport, and the autorelease pool drain. Hosts call mainLoop(dt) once per
// frame, deliver touches through the TouchDispatcher in design coordinates (see
// frameToDesign) and the back key through dispatchBackKey().
//
// Show-all: the whole design area is shown, scaled uniformly by
// min(frameW / designW, frameH / designH) and centred; the rest of the frame
// stays clear colour (letterbox bars). The window size is the design size.
//
// Transition protocol (for Scene subclasses whose isTransition() is true):
//  - replaceScene(transition): at the switch the director does NOT exit or clean up
//    the outgoing scene. The transition takes it from getRunningScene() when it is
//    created, retains it and exits it itself. The director makes the transition the
//    running scene, calls its onEnter() and onEnterTransitionDidFinish(), and turns
//    touch dispatch off while it runs.
//  - The transition calls onEnter() on the incoming scene when it starts and draws
//    both scenes itself (they are not its children).
//  - When it is over the transition calls finishTransition(incoming). The director
//    then calls onExit() and cleanup() on the transition (which must exit and clean
//    up the outgoing scene — and the incoming one too if it is replaced before it
//    finishes), frees the transition at the end of the frame, makes `incoming` the
//    running scene WITHOUT calling its onEnter() again, calls its
//    onEnterTransitionDidFinish() and turns touch dispatch back on.
#include <cstdint>
#include <vector>

#include "engine/Action.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"
#include "engine/TouchDispatcher.h"
#include "engine/Types.h"

namespace engine {

class Layer;
class Node;
class Scene;

// How the host's framebuffer keeps its picture from one frame to the next. With one, a
// frame redraws only what changed (the change mark's rectangles, scissored) over the
// kept picture; without one every drawn frame is drawn whole.
class FrameKeeper {
public:
    virtual ~FrameKeeper() = default;
    // Age of the buffer the next frame draws into: 1 = it holds the last drawn frame,
    // n = the frame drawn n presents ago, 0 = nothing usable (the frame is drawn whole).
    virtual int bufferAge() = 0;
    // The frame about to be drawn changes only these framebuffer pixels (called before it
    // draws, only for frames that are not whole).
    virtual void willDraw(const std::vector<PixelRect>& /*rects*/) {}
};

class Director {
public:
    static Director* getInstance();

    // ---- display ----
    // The host's framebuffer size in pixels. Until a design size is set, the design size equals it.
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frameSize_; }
    bool hasFrameSize() const { return hasFrameSize_; }  // "has a GL view": set on first surface
    // Show-all is the only policy.
    void setDesignResolutionSize(float width, float height);
    Size getDesignResolutionSize() const { return designSize_; }
    Size getWinSize() const { return designSize_; }
    Size getVisibleSize() const { return designSize_; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    float getDesignScale() const { return scale_; }  // framebuffer pixels per design unit
    Rect getViewportPixels() const { return viewport_; }  // origin bottom-left
    // Framebuffer pixel (origin bottom-left, y up) to design coordinates.
    Vec2 frameToDesign(const Vec2& pixel) const;
    // The same for window pixels with the origin at the top-left (y down), as SDL reports them.
    Vec2 frameTopLeftToDesign(const Vec2& pixel) const {
        return frameToDesign(Vec2(pixel.x, frameSize_.height - pixel.y));
    }
    void setClearColor(const Color4B& color);

    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    // Depth testing is never used by this 2D renderer; the switch is only remembered.
    void setDepthTest(bool on) { depthTest_ = on; }
    bool isDepthTest() const { return depthTest_; }
    // Called after a lost graphics context once the renderer is back; nothing to restore here.
    void setGLDefaultValues() {}

    // ---- scenes ----
    // Makes the scene the running one at once (the first scene).
    void runWithScene(Scene* scene);
    // The switch happens in the next mainLoop, after the scheduler step, so that a
    // call from inside a handler never frees the scene that is calling.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_; }
    Scene* getNextScene() const { return next_; }
    // See the transition protocol above.
    void finishTransition(Scene* incoming);

    // ---- time ----
    // Paused: the scene is still drawn, but schedules and actions are frozen.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // Stopped: mainLoop neither steps nor draws until startAnimation.
    void stopAnimation() { animating_ = false; }
    void startAnimation();
    bool isAnimating() const { return animating_; }
    // Asks the host to quit; the next mainLoop releases the scenes.
    void end() { endRequested_ = true; }
    bool isEnded() const { return ended_ || endRequested_; }

    // One frame: scheduler (unless paused), pending scene switch, drawing when
    // something visible changed (see RedrawMark.h; paced actions first take the time
    // they hold), pool drain.
    void mainLoop(float dt);
    float getDeltaTime() const { return lastDt_; }
    unsigned getTotalFrames() const { return totalFrames_; }
    // Frames actually drawn (a still screen steps frames but draws none).
    unsigned getDrawnFrames() const { return drawnFrames_; }
    bool drewLastFrame() const { return drewLastFrame_; }
    // Framebuffer pixels drawn in all (a whole frame counts every pixel of the framebuffer).
    std::uint64_t getDrawnPixels() const { return drawnPixels_; }
    // What the last drawn frame changed: the whole framebuffer, or these pixel rectangles
    // (what a host passes to a swap with damage or copies to the window).
    bool lastFrameWhole() const { return lastWhole_; }
    const std::vector<PixelRect>& lastFrameRects() const { return lastRects_; }

    // Partial frames (see FrameKeeper); null: every frame is drawn whole. Not owned.
    void setFrameKeeper(FrameKeeper* keeper);
    FrameKeeper* getFrameKeeper() const { return keeper_; }
    // Above this share of the framebuffer a frame is drawn whole.
    static constexpr double kWholeFrameShare = 0.5;
    // Draws the running scene whole at once, without stepping time or taking the change
    // mark (tests compare it with the frames drawn from damage).
    void drawWholeFrame();

    // How long the host may wait before the next mainLoop is needed: 0 while something
    // is marked, a scene switch is pending, an unpaced action runs or a per-frame update
    // is scheduled; the time to the next paced step (see Paced) or timer otherwise; kNoFrameDue when nothing is
    // due at all (stopped, paused and unchanged, or nothing scheduled). Input that
    // arrives meanwhile may change that, so hosts ask again after every event.
    static constexpr double kNoFrameDue = 1e30;
    double secondsUntilNextFrame() const;

    // A node the host draws over every scene (a keyboard cursor, a focus frame), in
    // design coordinates, kept across scene switches; null removes it. Retained; it
    // is on the stage, so its actions run and its changes mark the frame.
    void setOverlay(Node* overlay);
    Node* getOverlay() const { return overlay_; }

    Scheduler* getScheduler() { return &scheduler_; }
    ActionManager* getActionManager() { return &actions_; }
    TouchDispatcher* getTouchDispatcher() { return &touch_; }

    // Calls keyBackClicked() on every running layer of the running scene that
    // enabled the keypad, in drawing order. Nothing during a transition.
    void dispatchBackKey();
    void dispatchMenuKey();

    // Back to the start state: scenes exited, cleaned up and released, every
    // schedule, action and touch delegate dropped, pool drained. Display settings stay.
    void reset();

private:
    Director();
    void updateViewport();
    void switchToNextScene();
    void drawScene(bool whole);
    void collectKeypadLayers(Node* node);
    void dispatchKey(bool back);

    ActionManager actions_;
    Scheduler scheduler_;
    TouchDispatcher touch_;

    Scene* running_ = nullptr;
    Scene* next_ = nullptr;
    Node* overlay_ = nullptr;
    std::vector<Layer*> keypadLayers_;

    Size frameSize_{640, 1136};
    Size designSize_{640, 1136};
    bool hasFrameSize_ = false;
    bool hasDesignSize_ = false;
    float scale_ = 1;
    Rect viewport_{0, 0, 640, 1136};
    Color4B clearColor_{0, 0, 0, 255};

    double animationInterval_ = 1.0 / 60;
    bool depthTest_ = false;
    bool paused_ = false;
    bool animating_ = true;
    bool endRequested_ = false;
    bool ended_ = false;
    float lastDt_ = 0;
    unsigned totalFrames_ = 0;
    unsigned drawnFrames_ = 0;
    bool drewLastFrame_ = false;
    std::uint64_t drawnPixels_ = 0;

    FrameKeeper* keeper_ = nullptr;
    // The damage of the last presented frames, newest first (empty rects = whole), for
    // buffers older than one frame.
    static constexpr std::size_t kHistory = 4;
    std::vector<std::vector<PixelRect>> history_;
    int lastFbWidth_ = 0, lastFbHeight_ = 0;
    bool lastWhole_ = true;
    std::vector<PixelRect> lastRects_;
    RedrawRegion region_;
};

}  // namespace engine
