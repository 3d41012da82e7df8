// The engine's renderer start hook, called by its Java renderer every time a drawing
// surface is created. The first call starts the game; a later one means the GL context
// was lost in the background, so only the graphics state is brought back.
#include <GLES2/gl2.h>
#include <jni.h>

#include "engine/AndroidAudio.h"
#include "engine/AndroidSurface.h"
#include "engine/Director.h"
#include "engine/GLRenderer.h"
#include "engine/Graphics.h"
#include "engine/NotificationCenter.h"
#include "engine/Renderer.h"
#include "shell/AppDelegate.h"

namespace {

// The renderer needs a current context; without one (a JVM test of the exports) the
// game still starts and simply draws nothing.
void ensureRenderer() {
    if (engine::Renderer::current()) return;
    if (glGetString(GL_VERSION) == nullptr) return;
    static engine::GLRenderer* renderer = new engine::GLRenderer();
    engine::Renderer::setCurrent(renderer);
}

}  // namespace

extern "C" JNIEXPORT void JNICALL Java_com_Quorvane_lib_HueDropRenderer_nativeInit(JNIEnv*, jobject, jint w,
                                                                                   jint h) {
    engine::Director* director = engine::Director::getInstance();
    if (director->hasFrameSize()) {
        engine::android::forgetSurfaceKeeping();  // a new surface: ask its EGL again
        engine::restoreGraphicsContext();
        engine::NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
        director->setGLDefaultValues();
        return;
    }
    director->setFrameSize(static_cast<float>(w), static_cast<float>(h));
    ensureRenderer();
    // From now on a change asks the Java side for a frame (RENDERMODE_WHEN_DIRTY).
    engine::android::installRenderRequests();
#ifdef __ANDROID__
    // Without a sound device the silent backend keeps the state and the game plays on.
    engine::AndroidAudio::install();
#endif
    // Created once and never destroyed: the engine keeps calling it until the process ends.
    static engine::Application* application = CreateGameApplication();
    application->run();
}
