/*
 * Connects a canvas on a web page to the engine: it creates the WebGL context, sizes the canvas to
 * the page and turns browser events into WebEvents. Browser callbacks reach the object through a
 * raw pointer, convert what they get and hand it to push, which queues it and calls wake_ if one
 * is set. The host then drains the queue with takeEvents. Sizing joins the same path, since fit
 * queues a Resized event when the pixel size changes, and pixelRatio relies on the width that fit
 * stored to scale pointer positions.
 */
#include "engine/WebCanvas.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// The page's inner size in CSS pixels (the box the canvas is fitted into).
EM_JS(int, web_page_width, (), { return window.innerWidth | 0; });
EM_JS(int, web_page_height, (), { return window.innerHeight | 0; });
}  // namespace

struct WebCanvasCallbacks {
    static WebCanvas* self(void* data) { return static_cast<WebCanvas*>(data); }

    // Scales CSS pixels to canvas pixels. With a canvas 750 CSS pixels wide and 1500 pixels in its
    // buffer the ratio is 2, so a position of 100, 40 is queued as 200, 80.
    static WebEvent finger(WebEvent::Type type, int id, double cssX, double cssY, const WebCanvas& c) {
        WebEvent e{type};
        e.finger = id;
        const double ratio = c.pixelRatio();
        e.x = float(cssX * ratio);
        e.y = float(cssY * ratio);
        return e;
    }

    static EM_BOOL mouse(int type, const EmscriptenMouseEvent* m, void* data) {
        WebCanvas* c = self(data);
        // Presses and releases count for the main button only. Moves are exempt because their
        // button field does not tell which button is held; mouseDown_ decides for them.
        if (m->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
        WebEvent::Type t;
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            c->mouseDown_ = true;
            t = WebEvent::Type::FingerDown;
        } else if (type == EMSCRIPTEN_EVENT_MOUSEUP) {
            // The release is heard on the whole page, so one whose press did not begin on the
            // canvas arrives here too and must not lift a finger that never went down.
            if (!c->mouseDown_) return EM_FALSE;
            c->mouseDown_ = false;
            t = WebEvent::Type::FingerUp;
        } else {
            if (!c->mouseDown_) return EM_FALSE;  // hovering is not a finger
            t = WebEvent::Type::FingerMove;
        }
        c->push(finger(t, 0, m->targetX, m->targetY, *c));
        return EM_TRUE;
    }

    // The mouse leaving the page with the button down lifts the finger where it left.
    static EM_BOOL mouseLeave(int, const EmscriptenMouseEvent* m, void* data) {
        WebCanvas* c = self(data);
        if (!c->mouseDown_) return EM_FALSE;
        c->mouseDown_ = false;
        c->push(finger(WebEvent::Type::FingerUp, 0, m->targetX, m->targetY, *c));
        return EM_FALSE;
    }

    static EM_BOOL touch(int type, const EmscriptenTouchEvent* t, void* data) {
        WebCanvas* c = self(data);
        const WebEvent::Type kind = type == EMSCRIPTEN_EVENT_TOUCHSTART ? WebEvent::Type::FingerDown
                                    : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? WebEvent::Type::FingerMove
                                    : type == EMSCRIPTEN_EVENT_TOUCHEND  ? WebEvent::Type::FingerUp
                                                                         : WebEvent::Type::FingerCancel;
        for (int i = 0; i < t->numTouches; ++i) {
            const EmscriptenTouchPoint& p = t->touches[i];
            // The list also holds fingers that are resting unchanged; without this check each of
            // them would repeat the event of the finger that moved, landed or lifted.
            if (!p.isChanged) continue;
            // Finger 0 belongs to the mouse, so touch identifiers are shifted by one: identifier 0
            // becomes finger 1.
            c->push(finger(kind, 1 + int(p.identifier), p.targetX, p.targetY, *c));
        }
        return EM_TRUE;  // no emulated mouse events after a touch
    }

    // Every key press is queued, auto-repeats included, whether or not the browser keeps its own
    // action for it. The return value only decides that action: EM_TRUE suppresses it.
    static EM_BOOL key(int, const EmscriptenKeyboardEvent* k, void* data) {
        WebEvent e{WebEvent::Type::Key};
        e.code = k->code;
        e.ctrl = k->ctrlKey;
        e.shift = k->shiftKey;
        e.repeat = k->repeat;
        self(data)->push(e);
        // The keys the game uses must not scroll the page or move the browser's focus.
        static const char* kTaken[] = {"ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Space", "Tab",
                                       "Enter", "Backspace", "Escape"};
        for (const char* name : kTaken)
            if (e.code == name) return EM_TRUE;
        return EM_FALSE;
    }

    static EM_BOOL visibility(int, const EmscriptenVisibilityChangeEvent* v, void* data) {
        self(data)->push(WebEvent{v->hidden ? WebEvent::Type::Background : WebEvent::Type::Foreground});
        return EM_FALSE;
    }

    static EM_BOOL resize(int, const EmscriptenUiEvent*, void* data) {
        self(data)->fit();
        return EM_FALSE;
    }

    static EM_BOOL lost(int, const void*, void* data) {
        // Set before push, because push may call wake_ at once and the host should already find
        // the context marked as lost.
        self(data)->lost_ = true;
        self(data)->push(WebEvent{WebEvent::Type::ContextLost});
        return EM_TRUE;  // preventDefault: the browser may then restore the context
    }

    static EM_BOOL restored(int, const void*, void* data) {
        self(data)->lost_ = false;
        self(data)->push(WebEvent{WebEvent::Type::ContextRestored});
        return EM_FALSE;
    }
};

std::unique_ptr<WebCanvas> WebCanvas::open(const std::string& selector, float designWidth, float designHeight) {
    std::unique_ptr<WebCanvas> c(new WebCanvas);
    c->selector_ = selector;
    // A design height of zero or less falls back to a square instead of dividing by it.
    c->aspect_ = designHeight > 0 ? designWidth / designHeight : 1;

    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    // A frame with nothing new draws nothing, so the last picture must stay.
    attrs.preserveDrawingBuffer = EM_TRUE;
    attrs.majorVersion = 1;
    attrs.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector.c_str(), &attrs);
    if (context <= 0) return nullptr;
    // Stored before the next check, so that when makeCurrent fails the destructor destroys the
    // context as c goes out of scope.
    c->context_ = int(context);
    if (!c->makeCurrent()) return nullptr;
    c->fit();

    const char* target = c->selector_.c_str();
    // The browser keeps this plain pointer. It stays valid when the unique_ptr is moved to the
    // caller, and the destructor has to unregister every callback that holds it.
    void* data = c.get();
    using CB = WebCanvasCallbacks;
    emscripten_set_mousedown_callback(target, data, EM_TRUE, CB::mouse);
    // Moves and the release are followed on the whole page, so a drag may leave the canvas.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, data, EM_TRUE, CB::mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, data, EM_TRUE, CB::mouse);
    emscripten_set_mouseleave_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, data, EM_TRUE, CB::mouseLeave);
    emscripten_set_touchstart_callback(target, data, EM_TRUE, CB::touch);
    emscripten_set_touchmove_callback(target, data, EM_TRUE, CB::touch);
    emscripten_set_touchend_callback(target, data, EM_TRUE, CB::touch);
    emscripten_set_touchcancel_callback(target, data, EM_TRUE, CB::touch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, data, EM_TRUE, CB::key);
    emscripten_set_visibilitychange_callback(data, EM_TRUE, CB::visibility);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, data, EM_FALSE, CB::resize);
    emscripten_set_webglcontextlost_callback(target, data, EM_TRUE, CB::lost);
    emscripten_set_webglcontextrestored_callback(target, data, EM_TRUE, CB::restored);
    return c;
}

// A null callback removes the handler. This must match the registrations in open: a handler left
// behind would be called with a pointer to a destroyed object.
WebCanvas::~WebCanvas() {
    const char* target = selector_.c_str();
    emscripten_set_mousedown_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseleave_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchstart_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextlost_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_webglcontextrestored_callback(target, nullptr, EM_TRUE, nullptr);
    if (context_ > 0) emscripten_webgl_destroy_context(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(context_));
}

bool WebCanvas::makeCurrent() {
    return emscripten_webgl_make_context_current(EMSCRIPTEN_WEBGL_CONTEXT_HANDLE(context_)) == EMSCRIPTEN_RESULT_SUCCESS;
}

// Measures the element on each call, so it follows the size the canvas is really shown at. A
// canvas with no width, such as a hidden one, gives 1.
double WebCanvas::pixelRatio() const {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(selector_.c_str(), &cssWidth, &cssHeight);
    return cssWidth > 0 ? double(width_) / cssWidth : 1.0;
}

// Fits the largest box of the design's aspect into the page. With aspect 1.5 and a page of 1000 x
// 500, full width would need a height of 667, so the height becomes 500 and the width 750; at a
// device ratio of 2 the buffer is 1500 x 1000.
void WebCanvas::fit() {
    const double pageW = std::max(1, web_page_width());
    const double pageH = std::max(1, web_page_height());
    double cssW = pageW, cssH = pageW / aspect_;
    if (cssH > pageH) {
        cssH = pageH;
        cssW = pageH * aspect_;
    }
    const double dpr = std::max(1.0, emscripten_get_device_pixel_ratio());
    const int w = std::max(1, int(std::lround(cssW * dpr)));
    const int h = std::max(1, int(std::lround(cssH * dpr)));
    emscripten_set_element_css_size(selector_.c_str(), cssW, cssH);
    // The CSS size is set before this test because it can change while the pixel size does not, as
    // when zoom halves the page and doubles the device ratio. Returning here matters: setting a
    // canvas's size clears it even if the size is the same, and the kept picture would be gone.
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    emscripten_set_canvas_element_size(selector_.c_str(), w, h);
    WebEvent e{WebEvent::Type::Resized};
    e.width = w;
    e.height = h;
    push(e);
}

// Queues first and wakes second, so a wake_ that drains the queue straight away already gets this
// event. It runs inside the browser's callback, or inside fit.
void WebCanvas::push(WebEvent event) {
    queue_.push_back(std::move(event));
    if (wake_) wake_();
}

// Appends in arrival order and leaves what out already holds, so a caller reusing its vector must
// clear it first.
void WebCanvas::takeEvents(std::vector<WebEvent>& out) {
    for (auto& e : queue_) out.push_back(std::move(e));
    queue_.clear();
}

}  // namespace engine
