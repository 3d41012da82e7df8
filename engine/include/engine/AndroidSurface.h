#pragma once
// What the engine's Java side drives once the app runs: one frame per draw call of its
// GL renderer, touches in surface pixels (origin top-left, y down, as Android reports
// them), the back and menu keys, the activity's pause and resume, and a new surface
// size. The JNI exports in AndroidJni.cpp only convert their arguments and call these;
// everything here runs on the GL thread (the Java side queues its events onto it).
//
// Until the start hook has given the director its first frame size (the launch), every
// call is ignored: a touch or a resize cannot reach a game that has not started, and a
// size change must not look like a launch to the start hook.
//
// Lives in engine_android (linked whole into libhuedrop.so).
namespace engine {
class FrameKeeper;
namespace android {

constexpr int kKeyCodeBack = 4;   // android.view.KeyEvent.KEYCODE_BACK
constexpr int kKeyCodeMenu = 82;  // android.view.KeyEvent.KEYCODE_MENU
// A longer gap between two frames (a stall, a debugger) counts as this much game time.
constexpr double kMaxFrameSeconds = 0.25;

// One frame: the time since the previous frame on engine::Clock (clamped to
// 0..kMaxFrameSeconds past the wait the previous frame asked for, so a timer the Java
// side waited for is reached; the first frame after the launch or a resume steps 0).
// Returns false once the director has ended, so the Java side finishes the activity.
bool renderFrame();

// Rendering on request. After a frame the Java side asks how long it may wait before
// the next one: 0 = at once (something moves or changed), t > 0 = after t seconds
// (only timers wait), kNothingDue = nothing until input, the lifecycle or the change
// mark asks (see installRenderRequests). Also kNothingDue before the launch and once
// the game has ended.
constexpr float kNothingDue = -1.0f;
float secondsUntilNextFrame();

// Whether the surface keeps its picture across a swap (EGL_BUFFER_PRESERVED). Only then
// may a requested frame draw nothing: the platform swaps after every frame, and an
// unpreserved back buffer is undefined. Until told otherwise every frame draws.
void setBufferPreserved(bool preserved);
bool isBufferPreserved();

// How the surface keeps its picture, for partial frames (AndroidFrameKeeper.cpp): the
// back buffer's age where EGL tells it (EGL_EXT_buffer_age / EGL_KHR_partial_update,
// with the frame's rectangles given to eglSetDamageRegionKHR), else the preserved swap,
// else none. The director uses it from the launch on.
FrameKeeper* surfaceFrameKeeper();
// Whether the current EGL surface reports its buffer's age: then every frame runs (the
// view swaps after each) and brings the older buffer up to date, drawing only damage.
bool surfaceKnowsBufferAge();
// A new surface: its display's extensions are asked again.
void forgetSurfaceKeeping();

// Installs the change mark's listener: each time the mark goes from clear to set, the
// static Java method com.Quorvane.lib.HueDropRenderer.requestRender() is called (on
// the GL thread, where the mark is set; the Java side posts it to its view). The class
// and method are looked up once, here, so call it from a native method of that class
// (nativeInit on the first surface). Without the method nothing is installed and the
// Java side must render continuously. Returns whether the listener is installed.
bool installRenderRequests();

// The surface got a new size in pixels (rotation, split screen); sizes below 1 are ignored.
void surfaceChanged(int width, int height);

// The activity left the screen / came back. A second pause without a resume (or a
// resume without a pause) does nothing, so the game hears of each trip once.
void pause();
void resume();
bool isPaused();

// Touches in surface pixels. A finger id is Android's pointer id.
void touchBegan(int id, float x, float y);
void touchMoved(int id, float x, float y);
void touchEnded(int id, float x, float y);
void touchCancelled(int id, float x, float y);

// Returns true when the key went to the game (back and menu while it runs); the Java
// side lets the system handle any other key.
bool keyDown(int keyCode);

// Back to the state before the launch (tests that start the game more than once).
void resetSurfaceState();

}  // namespace android
}  // namespace engine
