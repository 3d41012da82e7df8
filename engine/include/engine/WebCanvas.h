#pragma once
// The browser page's canvas: a WebGL 1 context (the browser's OpenGL ES 2.0) and the
// page's input through Emscripten's HTML5 API. Mouse and touch arrive as fingers, keys
// as DOM key codes for the host to map, the page's visibility as background and
// foreground, a lost and restored WebGL context as their own events. Positions are
// canvas pixels with the origin at the top left (what the director's frame
// coordinates use). The canvas is sized to the largest box of the game's aspect that
// fits its container, at the device's pixel ratio.
//
// Lives in engine_web (Emscripten builds only).
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct WebEvent {
    enum class Type {
        FingerDown, FingerMove, FingerUp, FingerCancel, Key, Background, Foreground, Resized,
        ContextLost, ContextRestored
    };
    explicit WebEvent(Type t) : type(t) {}
    Type type;
    int finger = 0;             // finger events: 0 for the mouse, 1 + the touch's id otherwise
    float x = 0, y = 0;         // finger events: canvas pixels, origin top-left
    int width = 0, height = 0;  // Resized: the new canvas size in pixels
    std::string code;           // Key: the DOM code ("ArrowLeft", "Enter", "KeyP", ...)
    bool ctrl = false, shift = false;
    bool repeat = false;        // Key: the key is held and repeats
};

class WebCanvas {
public:
    // Takes the canvas of the CSS selector (e.g. "#canvas") and makes its WebGL 1
    // context current, sized for aspect designWidth:designHeight. nullptr without WebGL.
    static std::unique_ptr<WebCanvas> open(const std::string& selector, float designWidth, float designHeight);
    ~WebCanvas();

    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Called after each batch of input has been queued (the host schedules a frame).
    void setWakeListener(std::function<void()> listener) { wake_ = std::move(listener); }
    // Moves the queued events into out (appending).
    void takeEvents(std::vector<WebEvent>& out);
    // Makes the context current again after a restore.
    bool makeCurrent();
    bool contextLost() const { return lost_; }

    int width() const { return width_; }
    int height() const { return height_; }
    // Canvas pixels per CSS pixel.
    double pixelRatio() const;

    // For the event callbacks (C linkage in the implementation).
    void push(WebEvent event);
    void fit();

private:
    WebCanvas() = default;

    std::string selector_;
    float aspect_ = 1;
    int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    int width_ = 0, height_ = 0;
    bool lost_ = false;
    bool mouseDown_ = false;
    std::vector<WebEvent> queue_;
    std::function<void()> wake_;

    friend struct WebCanvasCallbacks;
};

}  // namespace engine
