#pragma once
// What the desktop and headless hosts share: where the resources are, how the app goes
// to the background and back, and parsing of the small option values they both take.
#include <string>

#include "engine/Types.h"

namespace engine {
class Application;
}

namespace hosts {

// The resource root: the given directory, else $HUEDROP_ASSETS, else the installed
// resources beside the program (PREFIX/share/huedrop/assets for PREFIX/bin/huedrop),
// else the build-time HUEDROP_ASSETS_DIR.
std::string resolveAssetsDir(const std::string& fromOption);

// Sets the resource root and, when given, the language override and the writable directory.
void configureFiles(const std::string& assetsDir, const std::string& writableDir, const std::string& language);

// The app loses the screen: touches in progress are cancelled first (a finger cannot
// stay down across it), then the application hears of it.
void enterBackground(engine::Application* app);
void enterForeground(engine::Application* app);

// Drops the cached sprite frames, fonts and textures while the GL context still exists
// (their GL names must go before it does, and before static destruction at exit).
void releaseGraphicsCaches();

// "640x1136" -> 640, 1136 (both positive); "x,y" -> a point. False on anything else.
bool parseSize(const std::string& text, int& width, int& height);
bool parsePoint(const std::string& text, engine::Vec2& point);
// A non-negative number ("2.5"); false on anything else.
bool parseSeconds(const std::string& text, double& seconds);

}  // namespace hosts
