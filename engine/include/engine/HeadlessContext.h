#pragma once
// An OpenGL ES 2.0 context without any window: EGL on Mesa's surfaceless platform,
// drawing into a framebuffer object of the requested size. While the context is current
// that FBO is bound, so "the default framebuffer" for the renderer is framebuffer()
// (code that switches to another target must restore the binding it found, not 0).
//
// Lives in engine_headless.
#include <memory>
#include <string>

#include "engine/Image.h"

namespace engine {

class HeadlessGLContext {
public:
    // Creates the context and an RGBA framebuffer of width x height pixels, makes it
    // current and binds it. nullptr when EGL or the platform is missing (see lastError()).
    static std::unique_ptr<HeadlessGLContext> create(int width, int height);
    static const std::string& lastError();
    ~HeadlessGLContext();

    HeadlessGLContext(const HeadlessGLContext&) = delete;
    HeadlessGLContext& operator=(const HeadlessGLContext&) = delete;

    void makeCurrent();
    // Replaces the framebuffer with one of the new size (contents are lost).
    bool resize(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    unsigned framebuffer() const { return fbo_; }

    // The framebuffer's pixels (RGBA, top row first).
    Image readPixels();
    // Writes readPixels() as a PNG; false when the file cannot be written.
    bool savePNG(const std::string& path);

private:
    HeadlessGLContext() = default;
    bool createTarget(int width, int height);
    void destroyTarget();

    void* display_ = nullptr;  // EGLDisplay
    void* context_ = nullptr;  // EGLContext
    unsigned fbo_ = 0;
    unsigned colorTexture_ = 0;
    unsigned depthBuffer_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace engine
