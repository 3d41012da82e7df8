#include "engine/AndroidSurface.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/RedrawMark.h"

namespace engine {
namespace android {

namespace {

struct SurfaceState {
    bool paused = false;
    bool haveLastFrame = false;
    double lastFrame = 0;
    double plannedWait = 0;  // what the last frame said the Java side may wait
    bool bufferPreserved = false;
};

SurfaceState& state() {
    static SurfaceState s;
    return s;
}

// The game has started once the start hook gave the director its first frame size.
bool launched() { return Director::getInstance()->hasFrameSize(); }

Vec2 toDesign(float x, float y) { return Director::getInstance()->frameTopLeftToDesign(Vec2(x, y)); }

bool finite(float x, float y) { return std::isfinite(x) && std::isfinite(y); }

}  // namespace

bool renderFrame() {
    Director* director = Director::getInstance();
    if (director->isEnded()) return false;
    if (!launched()) return true;
    SurfaceState& s = state();
    const double now = Clock::current().seconds();
    // The wall clock can be set back or jump ahead; neither may run the game backwards or skip it far.
    double dt = s.haveLastFrame ? now - s.lastFrame : 0;
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    // A wait for a timer is game time up to the timer; a stall beyond that is cut short.
    dt = std::min(dt, s.plannedWait + kMaxFrameSeconds);
    s.lastFrame = now;
    s.haveLastFrame = true;
    // Partial frames over the picture the surface keeps (see surfaceFrameKeeper).
    if (director->getFrameKeeper() != surfaceFrameKeeper()) director->setFrameKeeper(surfaceFrameKeeper());
    // The platform swaps after every frame: a buffer of unknown content is drawn whole, an
    // older one is brought up to date; only a preserved one may be left as it is. This
    // frame is already running, so the mark must not request another one.
    if (surfaceKnowsBufferAge())
        markPartForThisFrame();
    else if (!s.bufferPreserved)
        markForThisFrame();
    director->mainLoop(static_cast<float>(dt));
    const double due = director->secondsUntilNextFrame();
    s.plannedWait = due < Director::kNoFrameDue ? due : 0;
    return !director->isEnded();
}

float secondsUntilNextFrame() {
    Director* director = Director::getInstance();
    if (!launched() || director->isEnded()) return kNothingDue;
    const double due = director->secondsUntilNextFrame();
    if (!(due < Director::kNoFrameDue)) return kNothingDue;
    return static_cast<float>(std::max(0.0, due));
}

void setBufferPreserved(bool preserved) { state().bufferPreserved = preserved; }
bool isBufferPreserved() { return state().bufferPreserved; }

void surfaceChanged(int width, int height) {
    if (!launched() || width < 1 || height < 1) return;
    Director::getInstance()->setFrameSize(static_cast<float>(width), static_cast<float>(height));
}

void pause() {
    SurfaceState& s = state();
    if (!launched() || s.paused) return;
    s.paused = true;
    // A finger cannot stay down while the app is away.
    Director::getInstance()->getTouchDispatcher()->cancelAllTouches();
    if (Application* app = Application::getInstance()) app->applicationDidEnterBackground();
}

void resume() {
    SurfaceState& s = state();
    if (!launched() || !s.paused) return;
    s.paused = false;
    // The time spent away is not game time.
    s.haveLastFrame = false;
    s.plannedWait = 0;
    if (Application* app = Application::getInstance()) app->applicationWillEnterForeground();
}

bool isPaused() { return state().paused; }

void touchBegan(int id, float x, float y) {
    if (launched() && finite(x, y)) Director::getInstance()->getTouchDispatcher()->touchBegan(id, toDesign(x, y));
}
void touchMoved(int id, float x, float y) {
    if (launched() && finite(x, y)) Director::getInstance()->getTouchDispatcher()->touchMoved(id, toDesign(x, y));
}
void touchEnded(int id, float x, float y) {
    if (launched() && finite(x, y)) Director::getInstance()->getTouchDispatcher()->touchEnded(id, toDesign(x, y));
}
void touchCancelled(int id, float x, float y) {
    // A cancel must still end the touch when the position is garbage.
    if (!launched()) return;
    const Vec2 at = finite(x, y) ? toDesign(x, y) : Vec2(0, 0);
    Director::getInstance()->getTouchDispatcher()->touchCancelled(id, at);
}

bool keyDown(int keyCode) {
    if (!launched()) return false;
    Director* director = Director::getInstance();
    if (keyCode == kKeyCodeBack) {
        director->dispatchBackKey();
        return true;
    }
    if (keyCode == kKeyCodeMenu) {
        director->dispatchMenuKey();
        return true;
    }
    return false;
}

void resetSurfaceState() {
    state() = SurfaceState();
    setRedrawListener({});
    forgetSurfaceKeeping();
    if (Director::getInstance()->getFrameKeeper() == surfaceFrameKeeper())
        Director::getInstance()->setFrameKeeper(nullptr);
}

}  // namespace android
}  // namespace engine
