/*
 * Gives a process without any window an OpenGL ES 2 context that draws into its own framebuffer
 * object. create() opens Mesa's surfaceless display, makes a context with no EGL surface and
 * attaches a colour texture and a depth buffer as the target. resize() replaces that target, while
 * readPixels() and savePNG() take the picture back out. Failures leave their reason in one text
 * shared by the whole process, read through lastError().
 */
#include "engine/HeadlessContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>

#include "engine/Graphics.h"

namespace engine {

namespace {
// A later success doesn't clear this text, so it means something only right after a call that
// failed.
std::string& errorText() {
    static std::string text;
    return text;
}

// Returns false so that a bool function can record the reason and leave in one statement.
bool fail(const std::string& what) {
    errorText() = what;
    return false;
}

// Matches whole names in a space-separated list. Looking for EGL_KHR_image in "EGL_KHR_image_base
// EGL_KHR_image", the first hit is followed by an underscore and is rejected; the search moves on
// 13 characters and accepts the second. A null list, which eglQueryString returns on error, counts
// as having no extensions.
bool hasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t len = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += len) {
        const bool startOk = p == list || p[-1] == ' ';
        const bool endOk = p[len] == ' ' || p[len] == '\0';
        if (startOk && endOk) return true;
    }
    return false;
}

EGLDisplay openSurfacelessDisplay() {
    // Asking without a display returns the client extensions, which are known before any display
    // is opened; the platform has to be checked there first.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        fail("EGL has no surfaceless platform (Mesa's EGL_MESA_platform_surfaceless)");
        return EGL_NO_DISPLAY;
    }
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        fail("eglGetPlatformDisplayEXT is missing");
        return EGL_NO_DISPLAY;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) fail("no surfaceless EGL display");
    return display;
}
}  // namespace

const std::string& HeadlessGLContext::lastError() { return errorText(); }

// Returns null on any failure, with the reason in lastError(). On success the new context is
// current and its target is bound and cleared.
std::unique_ptr<HeadlessGLContext> HeadlessGLContext::create(int width, int height) {
    if (width <= 0 || height <= 0) {
        fail("framebuffer size must be positive");
        return nullptr;
    }
    std::unique_ptr<HeadlessGLContext> ctx(new HeadlessGLContext());
    EGLDisplay display = openSurfacelessDisplay();
    if (display == EGL_NO_DISPLAY) return nullptr;
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        fail("eglInitialize failed on the surfaceless platform");
        return nullptr;
    }
    ctx->display_ = display;  // kept initialised for the process (see the destructor)
    if (!hasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
        fail("EGL_KHR_surfaceless_context is missing");
        return nullptr;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        fail("OpenGL ES is not available through EGL");
        return nullptr;
    }
    // EGL_SURFACE_TYPE defaults to window support when left out, which a surfaceless display need
    // not offer; EGL_DONT_CARE lifts that demand.
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                    EGL_SURFACE_TYPE, EGL_DONT_CARE, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) {
        fail("no EGL config for OpenGL ES 2");
        return nullptr;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        fail("eglCreateContext failed for OpenGL ES 2");
        return nullptr;
    }
    // Stored before the steps that can still fail, so that the destructor of ctx releases the
    // context on an early return.
    ctx->context_ = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        fail("eglMakeCurrent without a surface failed");
        return nullptr;
    }
    if (!ctx->createTarget(width, height)) return nullptr;
    return ctx;
}

HeadlessGLContext::~HeadlessGLContext() {
    if (context_) {
        // GL names can be deleted only while their context is current, so this comes before
        // destroyTarget, and the context itself goes last.
        makeCurrent();
        destroyTarget();
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    // The display stays initialised for the life of the process: terminating it unloads
    // Mesa's driver, and the next context would pay for loading it again.
}

// Call this before drawing if another context or framebuffer may have been bound since; it
// restores both, but not the viewport.
void HeadlessGLContext::makeCurrent() {
    if (!context_) return;
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

// Needs this context to be current and the old target already destroyed, because the three names
// are overwritten.
bool HeadlessGLContext::createTarget(int width, int height) {
    glGenTextures(1, &colorTexture_);
    glBindTexture(GL_TEXTURE_2D, colorTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTexture_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Zeroes the names and the size, so a second destroyTarget from the destructor deletes
        // nothing twice.
        destroyTarget();
        return fail("the offscreen framebuffer is incomplete");
    }
    width_ = width;
    height_ = height;
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    // The texture was allocated without data, so its content is undefined until this clear makes
    // it opaque black.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

void HeadlessGLContext::destroyTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depthBuffer_) glDeleteRenderbuffers(1, &depthBuffer_);
    if (colorTexture_) glDeleteTextures(1, &colorTexture_);
    fbo_ = depthBuffer_ = colorTexture_ = 0;
    width_ = height_ = 0;
}

// A real change of size discards the picture and leaves a black target. The same size returns at
// once, keeping the picture and not making the context current. After a failed resize the stored
// size is 0 by 0, so asking again for any valid size tries anew.
bool HeadlessGLContext::resize(int width, int height) {
    if (width <= 0 || height <= 0) return fail("framebuffer size must be positive");
    if (width == width_ && height == height_) return true;
    makeCurrent();
    destroyTarget();
    return createTarget(width, height);
}

// Returns an empty image if the read fails, never a partly filled one; savePNG relies on that to
// detect failure. The context stays current afterwards.
Image HeadlessGLContext::readPixels() {
    Image image;
    makeCurrent();
    glFinish();
    if (!readFramebuffer(0, 0, width_, height_, image)) image = Image{};
    return image;
}

bool HeadlessGLContext::savePNG(const std::string& path) {
    Image image = readPixels();
    if (image.rgba.empty()) return fail("no framebuffer to save");
    if (!writePNG(path, image)) return fail("cannot write " + path);
    return true;
}

}  // namespace engine
