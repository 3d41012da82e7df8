#include "engine/SdlWindow.h"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include "engine/Director.h"
#include "engine/Graphics.h"
#include "engine/Image.h"
#include "engine/Renderer.h"

namespace engine {

namespace {
std::string& errorText() {
    static std::string text;
    return text;
}

void setError(const std::string& what) {
    const char* sdl = SDL_GetError();
    errorText() = (sdl && *sdl) ? what + ": " + sdl : what;
}

// The largest size of the given aspect inside 90% of the usable screen.
void fitToScreen(float designW, float designH, int& w, int& h) {
    SDL_Rect usable{0, 0, 1280, 1024};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        SDL_GetDisplayBounds(0, &usable);
    const float maxW = usable.w * 0.9f, maxH = usable.h * 0.9f;
    const float scale = std::min(maxW / designW, maxH / designH);
    w = std::max(1, static_cast<int>(designW * scale));
    h = std::max(1, static_cast<int>(designH * scale));
}

// Mesa's software rasteriser (a machine without a GPU: a VM, a remote desktop, CI) wakes
// a thread a core for every frame it draws, however small. This game's frames are mostly
// a button's box redrawn from damage, where those wake-ups cost more than the drawing:
// the pulsing main menu takes 10 % of a core with 15 threads and 4.5 % drawn on the
// calling thread, and even a whole frame costs less CPU there (the menu drawn whole 46 ->
// 28 %), at about 11 ms for the busiest play frame instead of 2.3. So the rasteriser draws
// on the window's own thread unless the person running the game set LP_NUM_THREADS; no
// other driver reads it. It must be set before the driver loads, with no thread running.
void softwareRasteriserOnThisThread() {
    if (!SDL_getenv("LP_NUM_THREADS")) SDL_setenv("LP_NUM_THREADS", "0", 0);
}
}  // namespace

const std::string& SdlWindow::lastError() { return errorText(); }

// ---- keeping the picture ----

namespace {
// GLX and EGL are reached through the libraries SDL has loaded (nothing is linked):
// their core functions by name, extension functions through their GetProcAddress.
void* loadedSymbol(const char* const* libs, const char* name) {
    for (; *libs; ++libs)
        if (void* lib = dlopen(*libs, RTLD_LAZY | RTLD_NOLOAD))
            if (void* fn = dlsym(lib, name)) return fn;
    return nullptr;
}
const char* const kGlxLibs[] = {"libGLX.so.0", "libGL.so.1", nullptr};
const char* const kEglLibs[] = {"libEGL.so.1", nullptr};
void* glxSymbol(const char* name) { return loadedSymbol(kGlxLibs, name); }
void* eglSymbol(const char* name) { return loadedSymbol(kEglLibs, name); }
void* glxExtension(const char* name) {
    using GetProc = void* (*)(const unsigned char*);
    auto get = reinterpret_cast<GetProc>(glxSymbol("glXGetProcAddressARB"));
    return get ? get(reinterpret_cast<const unsigned char*>(name)) : nullptr;
}
void* eglExtension(const char* name) {
    using GetProc = void* (*)(const char*);
    auto get = reinterpret_cast<GetProc>(eglSymbol("eglGetProcAddress"));
    return get ? get(name) : nullptr;
}

constexpr int kGlxScreen = 0x800C;             // GLX_SCREEN
constexpr int kGlxBackBufferAge = 0x20F4;      // GLX_BACK_BUFFER_AGE_EXT
constexpr int kEglExtensions = 0x3055;         // EGL_EXTENSIONS
constexpr int kEglDraw = 0x3059;               // EGL_DRAW
constexpr int kEglBufferAge = 0x313D;          // EGL_BUFFER_AGE_EXT
}  // namespace

struct SdlWindow::Keeping : FrameKeeper {
    enum class Kind { None, GlxAge, EglAge, CopySubBuffer } kind = Kind::None;
    SDL_Window* window = nullptr;
    void* display = nullptr;
    unsigned long drawable = 0;  // GLX
    void* surface = nullptr;     // EGL
    bool presented = false;      // copy sub buffer: the back buffer holds a frame
    using GlxQueryDrawable = void (*)(void*, unsigned long, int, unsigned*);
    using GlxCopySubBuffer = void (*)(void*, unsigned long, int, int, int, int);
    using EglQuerySurface = unsigned (*)(void*, void*, int, int*);
    using EglSwapWithDamage = unsigned (*)(void*, void*, const int*, int);
    GlxQueryDrawable queryDrawable = nullptr;
    GlxCopySubBuffer copySubBuffer = nullptr;
    EglQuerySurface querySurface = nullptr;
    EglSwapWithDamage swapWithDamage = nullptr;

    void detect() {
        using GetPtr = void* (*)();
        using GetUlong = unsigned long (*)();
        using EglGetSurface = void* (*)(int);
        using EglQueryString = const char* (*)(void*, int);
        if (auto getDisplay = reinterpret_cast<GetPtr>(eglSymbol("eglGetCurrentDisplay"))) {
            void* dpy = getDisplay();
            auto getSurface = reinterpret_cast<EglGetSurface>(eglSymbol("eglGetCurrentSurface"));
            auto queryString = reinterpret_cast<EglQueryString>(eglSymbol("eglQueryString"));
            if (dpy && getSurface && queryString) {
                const char* ext = queryString(dpy, kEglExtensions);
                display = dpy;
                surface = getSurface(kEglDraw);
                querySurface = reinterpret_cast<EglQuerySurface>(eglSymbol("eglQuerySurface"));
                if (hasExtensionName(ext, "EGL_EXT_buffer_age") && querySurface && surface) kind = Kind::EglAge;
                if (hasExtensionName(ext, "EGL_KHR_swap_buffers_with_damage"))
                    swapWithDamage = reinterpret_cast<EglSwapWithDamage>(eglExtension("eglSwapBuffersWithDamageKHR"));
                else if (hasExtensionName(ext, "EGL_EXT_swap_buffers_with_damage"))
                    swapWithDamage = reinterpret_cast<EglSwapWithDamage>(eglExtension("eglSwapBuffersWithDamageEXT"));
                return;
            }
        }
        using GlxQueryContext = int (*)(void*, void*, int, int*);
        using GlxQueryExtensions = const char* (*)(void*, int);
        auto getDisplay = reinterpret_cast<GetPtr>(glxSymbol("glXGetCurrentDisplay"));
        auto getDrawable = reinterpret_cast<GetUlong>(glxSymbol("glXGetCurrentDrawable"));
        auto getContext = reinterpret_cast<GetPtr>(glxSymbol("glXGetCurrentContext"));
        auto queryContext = reinterpret_cast<GlxQueryContext>(glxSymbol("glXQueryContext"));
        auto queryExtensions = reinterpret_cast<GlxQueryExtensions>(glxSymbol("glXQueryExtensionsString"));
        if (!getDisplay || !getDrawable || !getContext || !queryContext || !queryExtensions) return;
        display = getDisplay();
        drawable = getDrawable();
        void* context = getContext();
        if (!display || !drawable || !context) return;
        int screen = 0;
        queryContext(display, context, kGlxScreen, &screen);
        const char* ext = queryExtensions(display, screen);
        queryDrawable = reinterpret_cast<GlxQueryDrawable>(glxSymbol("glXQueryDrawable"));
        copySubBuffer = reinterpret_cast<GlxCopySubBuffer>(glxExtension("glXCopySubBufferMESA"));
        if (hasExtensionName(ext, "GLX_EXT_buffer_age") && queryDrawable)
            kind = Kind::GlxAge;
        else if (hasExtensionName(ext, "GLX_MESA_copy_sub_buffer") && copySubBuffer)
            kind = Kind::CopySubBuffer;
    }

    int bufferAge() override {
        switch (kind) {
        case Kind::GlxAge: {
            unsigned age = 0;
            queryDrawable(display, drawable, kGlxBackBufferAge, &age);
            return int(std::min(age, 100u));
        }
        case Kind::EglAge: {
            int age = 0;
            if (!querySurface(display, surface, kEglBufferAge, &age)) return 0;
            return std::clamp(age, 0, 100);
        }
        case Kind::CopySubBuffer:
            return presented ? 1 : 0;
        case Kind::None:
            break;
        }
        return 0;
    }

    void present(bool whole, const std::vector<PixelRect>& rects, int fbW, int fbH) {
        if (kind == Kind::CopySubBuffer) {
            // The back buffer is never swapped, so it keeps the frame just drawn.
            if (whole) {
                copySubBuffer(display, drawable, 0, 0, fbW, fbH);
            } else {
                for (const PixelRect& r : rects) copySubBuffer(display, drawable, r.x, r.y, r.w, r.h);
            }
            presented = true;
            return;
        }
        if (kind == Kind::EglAge && swapWithDamage && !whole && !rects.empty()) {
            std::vector<int> flat;
            flat.reserve(rects.size() * 4);
            for (const PixelRect& r : rects) flat.insert(flat.end(), {r.x, r.y, r.w, r.h});
            if (swapWithDamage(display, surface, flat.data(), int(rects.size()))) return;
        }
        SDL_GL_SwapWindow(window);
    }
};

FrameKeeper* SdlWindow::frameKeeper() {
    return keeping_ && keeping_->kind != Keeping::Kind::None ? keeping_.get() : nullptr;
}

const char* SdlWindow::keepingName() const {
    switch (keeping_ ? keeping_->kind : Keeping::Kind::None) {
    case Keeping::Kind::GlxAge: return "buffer age (GLX)";
    case Keeping::Kind::EglAge: return "buffer age (EGL)";
    case Keeping::Kind::CopySubBuffer: return "copy sub buffer";
    case Keeping::Kind::None: break;
    }
    return "none";
}

void SdlWindow::present(bool whole, const std::vector<PixelRect>& rects) {
    if (!keeping_ || keeping_->kind == Keeping::Kind::None) {
        swapBuffers();
        return;
    }
    keeping_->present(whole, rects, fbWidth_, fbHeight_);
}

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, float designWidth, float designHeight) {
    const double frequency = double(SDL_GetPerformanceFrequency());
    Uint64 mark = SDL_GetPerformanceCounter();
    auto lap = [&] {
        const Uint64 now = SDL_GetPerformanceCounter();
        const double seconds = double(now - mark) / frequency;
        mark = now;
        return seconds;
    };
    softwareRasteriserOnThisThread();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        setError("no display");
        return nullptr;
    }
    // SDL falls back to drivers that draw nowhere; without a screen that is "no display",
    // unless someone asked for such a driver on purpose.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(requested && SDL_strcasecmp(requested, driver) == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        errorText() = std::string("no display (only the ") + driver + " video driver is available)";
        return nullptr;
    }
    std::unique_ptr<SdlWindow> win(new SdlWindow());
    win->openTimes_.video = lap();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);

    int w = 0, h = 0;
    fitToScreen(designWidth, designHeight, w, h);
    win->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win->window_) {
        setError("cannot open a window");
        return nullptr;
    }
    win->openTimes_.window = lap();
    win->glContext_ = SDL_GL_CreateContext(win->window_);
    if (!win->glContext_) {
        setError("no OpenGL ES 2.0 context");
        return nullptr;
    }
    SDL_GL_MakeCurrent(win->window_, win->glContext_);
    win->vsync_ = SDL_GL_SetSwapInterval(1) == 0;
    win->refreshSize();
    win->openTimes_.context = lap();
    win->keeping_ = std::make_unique<Keeping>();
    win->keeping_->window = win->window_;
    // HUEDROP_KEEP_PICTURE=0 draws every frame whole (for comparing).
    const char* keep = SDL_getenv("HUEDROP_KEEP_PICTURE");
    if (!(keep && SDL_strcmp(keep, "0") == 0)) win->keeping_->detect();
    return win;
}

SdlWindow::~SdlWindow() {
    if (glContext_) SDL_GL_DeleteContext(glContext_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::refreshSize() {
    // A new size gives the window new buffers: the next frame is drawn whole anyway.
    if (keeping_) {
        keeping_->presented = false;
        // The driver sizes its buffers again only at a swap; copying sub-rectangles never
        // swaps, so one swap now, or the next frame is drawn into (and copied out of) a
        // buffer of the old size, which the X server refuses once the window has grown.
        if (keeping_->kind == Keeping::Kind::CopySubBuffer) SDL_GL_SwapWindow(window_);
    }
    SDL_GL_GetDrawableSize(window_, &fbWidth_, &fbHeight_);
    SDL_GetWindowSize(window_, &winWidth_, &winHeight_);
}

void SdlWindow::swapBuffers() { SDL_GL_SwapWindow(window_); }

void SdlWindow::resize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    SDL_SetWindowSize(window_, width, height);
    refreshSize();
}

bool SdlWindow::isFullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void SdlWindow::toggleFullscreen() {
    SDL_SetWindowFullscreen(window_, isFullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlWindow::setIcon(const Image& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != size_t(picture.width) * size_t(picture.height) * 4)
        return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<unsigned char*>(picture.rgba.data()), picture.width, picture.height, 32, picture.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!surface) return;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
}

void SdlWindow::pointer(WindowEvent::Type type, int windowX, int windowY, std::vector<WindowEvent>& out) const {
    // Window points to framebuffer pixels (they differ on high-density screens).
    WindowEvent e{type};
    e.x = winWidth_ > 0 ? windowX * static_cast<float>(fbWidth_) / winWidth_ : windowX;
    e.y = winHeight_ > 0 ? windowY * static_cast<float>(fbHeight_) / winHeight_ : windowY;
    out.push_back(e);
}

void SdlWindow::pollEvents(std::vector<WindowEvent>& out, int timeoutMs) {
    SDL_Event ev;
    bool have = timeoutMs > 0 ? SDL_WaitEventTimeout(&ev, timeoutMs) != 0 : SDL_PollEvent(&ev) != 0;
    while (have) {
        translate(&ev, out);
        have = SDL_PollEvent(&ev) != 0;
    }
}

void SdlWindow::translate(const void* sdlEvent, std::vector<WindowEvent>& out) {
    const SDL_Event& ev = *static_cast<const SDL_Event*>(sdlEvent);
    switch (ev.type) {
    case SDL_QUIT:
        out.push_back(WindowEvent{WindowEvent::Type::Quit});
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (ev.button.button == SDL_BUTTON_LEFT && !pointerDown_) {
            pointerDown_ = true;
            pointer(WindowEvent::Type::PointerDown, ev.button.x, ev.button.y, out);
        }
        break;
    case SDL_MOUSEMOTION:
        if (pointerDown_) pointer(WindowEvent::Type::PointerMove, ev.motion.x, ev.motion.y, out);
        break;
    case SDL_MOUSEBUTTONUP:
        if (ev.button.button == SDL_BUTTON_LEFT && pointerDown_) {
            pointerDown_ = false;
            pointer(WindowEvent::Type::PointerUp, ev.button.x, ev.button.y, out);
        }
        break;
    case SDL_KEYDOWN:
        if (ev.key.keysym.sym == SDLK_AC_BACK) {
            if (!ev.key.repeat) out.push_back(WindowEvent{WindowEvent::Type::Back});
        } else {
            // Held keys repeat (a held arrow walks the cursor); the host decides which may.
            WindowEvent e{WindowEvent::Type::Key};
            e.keyCode = ev.key.keysym.sym;
            e.ctrl = (ev.key.keysym.mod & KMOD_CTRL) != 0;
            e.shift = (ev.key.keysym.mod & KMOD_SHIFT) != 0;
            e.repeat = ev.key.repeat != 0;
            out.push_back(e);
        }
        break;
    case SDL_WINDOWEVENT:
        switch (ev.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            refreshSize();
            WindowEvent e{WindowEvent::Type::Resized};
            e.width = fbWidth_;
            e.height = fbHeight_;
            out.push_back(e);
            break;
        }
        case SDL_WINDOWEVENT_EXPOSED:
            out.push_back(WindowEvent{WindowEvent::Type::Exposed});
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (!background_) {
                background_ = true;
                pointerDown_ = false;  // the host cancels the touch
                out.push_back(WindowEvent{WindowEvent::Type::Background});
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (background_) {
                background_ = false;
                out.push_back(WindowEvent{WindowEvent::Type::Foreground});
            }
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

}  // namespace engine
