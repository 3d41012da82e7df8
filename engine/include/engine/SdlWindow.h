#pragma once
// The desktop window: SDL2 with an OpenGL ES 2.0 context, sized at a given aspect ratio
// to fit the screen, resizable. Input arrives as plain WindowEvents so the host decides
// what a click or a key means for the director. Positions are framebuffer pixels with
// the origin at the top left (what the director's frame coordinates use).
//
// Lives in engine_sdl.
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace engine {

struct WindowEvent {
    // Back: the system's back key (a phone-style AC Back key). Key: any other key press,
    // for the host to map. Exposed: the window's picture was lost and must be drawn again.
    enum class Type { PointerDown, PointerMove, PointerUp, Back, Key, Background, Foreground, Resized, Exposed, Quit };
    Type type;
    float x = 0, y = 0;        // pointer events: framebuffer pixels, origin top-left
    int width = 0, height = 0; // Resized: the new framebuffer size in pixels
    int keyCode = 0;           // Key: the SDL key code (SDLK_*)
    bool ctrl = false, shift = false;
    bool repeat = false;       // Key: the key is held and repeats
};

struct Image;
struct PixelRect;
class FrameKeeper;

class SdlWindow {
public:
    // Opens a window of aspect designWidth:designHeight, as large as fits in 90% of the
    // usable screen. nullptr when there is no display or no ES 2 context (see lastError()).
    static std::unique_ptr<SdlWindow> open(const std::string& title, float designWidth, float designHeight);
    static const std::string& lastError();
    ~SdlWindow();

    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Drains pending events into out (appending). Waits up to timeoutMs for the first one
    // (0 = do not wait), which lets a backgrounded game sleep instead of spinning.
    void pollEvents(std::vector<WindowEvent>& out, int timeoutMs = 0);
    void swapBuffers();
    // Shows a drawn frame. With a kept picture (see frameKeeper) only the changed pixel
    // rectangles go to the window; whole = the whole frame changed.
    void present(bool whole, const std::vector<PixelRect>& rects);
    // How the window keeps its picture between frames, for Director::setFrameKeeper; null
    // when it keeps none that can be relied on (every frame is then drawn whole):
    //  - the buffer's age (GLX_EXT_buffer_age, or EGL_EXT_buffer_age when SDL runs on
    //    EGL), with the damage passed to the swap where EGL takes it;
    //  - else a back buffer that is never swapped: frames are copied to the window with
    //    GLX_MESA_copy_sub_buffer (Mesa's software drivers), so it always holds the last frame.
    FrameKeeper* frameKeeper();
    // "buffer age (GLX)", "buffer age (EGL)", "copy sub buffer" or "none".
    const char* keepingName() const;
    // Switches between the window and the whole screen (the desktop's resolution).
    void toggleFullscreen();
    bool isFullscreen() const;
    // The window's icon; an empty picture changes nothing.
    void setIcon(const Image& picture);
    // A new window size in screen points (the framebuffer follows).
    void resize(int width, int height);

    int framebufferWidth() const { return fbWidth_; }
    int framebufferHeight() const { return fbHeight_; }
    bool inBackground() const { return background_; }
    bool vsync() const { return vsync_; }
    // Seconds open() spent on each step: the video system, the window, the GL context.
    struct OpenTimes {
        double video = 0, window = 0, context = 0;
    };
    const OpenTimes& openTimes() const { return openTimes_; }

private:
    SdlWindow() = default;
    void translate(const void* sdlEvent, std::vector<WindowEvent>& out);
    void refreshSize();
    void pointer(WindowEvent::Type type, int windowX, int windowY, std::vector<WindowEvent>& out) const;

    struct Keeping;
    std::unique_ptr<Keeping> keeping_;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;  // SDL_GLContext
    int fbWidth_ = 0, fbHeight_ = 0;
    int winWidth_ = 0, winHeight_ = 0;
    bool pointerDown_ = false;
    bool background_ = false;
    bool vsync_ = false;
    OpenTimes openTimes_;
};

}  // namespace engine
