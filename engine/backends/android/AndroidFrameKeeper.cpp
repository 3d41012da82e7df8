// How the Android surface keeps its picture between frames, for partial frames:
//  - the back buffer's age (EGL_EXT_buffer_age, or EGL_KHR_partial_update, which asks it
//    the same way), and with partial update the rectangles a frame will change go to
//    eglSetDamageRegionKHR before it draws, so a tiled GPU loads and stores only those;
//  - else a preserved swap (EGL_BUFFER_PRESERVED, as the Java side reports it): the
//    buffer always holds the last frame;
//  - else nothing: every frame is drawn whole.
// The view swaps after every frame itself (GLSurfaceView calls eglSwapBuffers), so the
// damage cannot reach the swap from here. EGL is reached through the library the view
// has loaded; nothing is linked.
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/AndroidSurface.h"
#include "engine/Director.h"
#include "engine/Graphics.h"

namespace engine {
namespace android {

namespace {

constexpr int kEglExtensions = 0x3055;  // EGL_EXTENSIONS
constexpr int kEglDraw = 0x3059;        // EGL_DRAW
constexpr int kEglBufferAge = 0x313D;   // EGL_BUFFER_AGE_EXT == EGL_BUFFER_AGE_KHR

void* eglFunction(const char* name) {
    static const char* const libs[] = {"libEGL.so", "libEGL.so.1", nullptr};
    for (const char* const* l = libs; *l; ++l)
        if (void* lib = dlopen(*l, RTLD_LAZY | RTLD_NOLOAD)) {
            if (void* fn = dlsym(lib, name)) return fn;
            using GetProc = void* (*)(const char*);
            if (auto get = reinterpret_cast<GetProc>(dlsym(lib, "eglGetProcAddress")))
                if (void* fn = get(name)) return fn;
        }
    return nullptr;
}

struct Egl {
    using GetPtr = void* (*)();
    using GetSurface = void* (*)(int);
    using QueryString = const char* (*)(void*, int);
    using QuerySurface = unsigned (*)(void*, void*, int, int*);
    using SetDamageRegion = unsigned (*)(void*, void*, int*, int);
    bool loaded = false;
    GetPtr getDisplay = nullptr;
    GetSurface getSurface = nullptr;
    QueryString queryString = nullptr;
    QuerySurface querySurface = nullptr;
    SetDamageRegion setDamageRegion = nullptr;

    void load() {
        if (loaded) return;
        loaded = true;
        getDisplay = reinterpret_cast<GetPtr>(eglFunction("eglGetCurrentDisplay"));
        getSurface = reinterpret_cast<GetSurface>(eglFunction("eglGetCurrentSurface"));
        queryString = reinterpret_cast<QueryString>(eglFunction("eglQueryString"));
        querySurface = reinterpret_cast<QuerySurface>(eglFunction("eglQuerySurface"));
    }
};

class SurfaceKeeper : public FrameKeeper {
public:
    int bufferAge() override {
        probe();
        if (age_ && querySurface()) {
            int age = 0;
            if (egl_.querySurface(display_, surface_, kEglBufferAge, &age)) return std::clamp(age, 0, 100);
            return 0;
        }
        return isBufferPreserved() ? 1 : 0;
    }
    void willDraw(const std::vector<PixelRect>& rects) override {
        if (!egl_.setDamageRegion || !display_ || !surface_ || rects.empty()) return;
        flat_.clear();
        for (const PixelRect& r : rects) flat_.insert(flat_.end(), {r.x, r.y, r.w, r.h});
        egl_.setDamageRegion(display_, surface_, flat_.data(), int(rects.size()));
    }
    bool knowsAge() {
        probe();
        return age_;
    }
    void forget() { probedDisplay_ = nullptr; }

private:
    bool querySurface() const { return egl_.querySurface && display_ && surface_; }
    // The current display and surface change with every new surface the view makes.
    void probe() {
        egl_.load();
        display_ = egl_.getDisplay ? egl_.getDisplay() : nullptr;
        surface_ = egl_.getSurface && display_ ? egl_.getSurface(kEglDraw) : nullptr;
        if (display_ == probedDisplay_) return;
        probedDisplay_ = display_;
        age_ = false;
        egl_.setDamageRegion = nullptr;
        if (!display_ || !egl_.queryString) return;
        const char* ext = egl_.queryString(display_, kEglExtensions);
        const bool partialUpdate = hasExtensionName(ext, "EGL_KHR_partial_update");
        age_ = partialUpdate || hasExtensionName(ext, "EGL_EXT_buffer_age");
        if (partialUpdate)
            egl_.setDamageRegion = reinterpret_cast<Egl::SetDamageRegion>(eglFunction("eglSetDamageRegionKHR"));
    }

    Egl egl_;
    void* display_ = nullptr;
    void* surface_ = nullptr;
    void* probedDisplay_ = nullptr;
    bool age_ = false;
    std::vector<int> flat_;
};

SurfaceKeeper& keeper() {
    static SurfaceKeeper k;
    return k;
}

}  // namespace

FrameKeeper* surfaceFrameKeeper() { return &keeper(); }
bool surfaceKnowsBufferAge() { return keeper().knowsAge(); }
void forgetSurfaceKeeping() { keeper().forget(); }

}  // namespace android
}  // namespace engine
