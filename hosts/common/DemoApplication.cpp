// The demo's application: the same launch rules as the game (design size at the
// screen's aspect, at least 640 x 1136, 1/60 s frames), then the demo scene.
#include <cstdio>

#include "AppFactory.h"
#include "DemoScene.h"
#include "engine/Application.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"

namespace demo {

class DemoApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        auto* director = engine::Director::getInstance();
        const engine::Size frame = director->getFrameSize();
        // A width of 640 is tried first; a frame too squat for 1136 units of height gets that
        // height and more width instead. A 1170 x 2532 frame gives 640 x 1385. A 1536 x 2048 frame
        // has a candidate of 853, so it gets 852 x 1136.
        const float candidate = frame.height * 640.0f / frame.width;
        if (candidate < 1136.0f)
            director->setDesignResolutionSize(frame.width * 1136.0f / frame.height, 1136.0f);
        else
            director->setDesignResolutionSize(640.0f, candidate);
        director->setAnimationInterval(1.0 / 60);
        // The demo layer places its content by the window size while it is being built, so the
        // design size has to be set before the scene is made.
        director->runWithScene(DemoLayer::scene());
        return true;
    }
    void applicationDidEnterBackground() override {
        auto* director = engine::Director::getInstance();
        director->stopAnimation();
        director->pause();
        engine::AudioEngine::getInstance()->pauseAllEffects();
        engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    }
    void applicationWillEnterForeground() override {
        // The director's pair of calls and the audio pair are each undone in the reverse of the
        // order used on entering the background.
        auto* director = engine::Director::getInstance();
        director->resume();
        director->startAnimation();
        engine::AudioEngine::getInstance()->resumeBackgroundMusic();
        engine::AudioEngine::getInstance()->resumeAllEffects();
    }
};

}  // namespace demo

engine::Application* createApplication() { return new demo::DemoApplication(); }

// The demo keeps nothing open and has no board; it only tells the design size.
void hosts::closeApplication() {}

std::string hosts::describeApplicationMemory() { return {}; }

// The output is left untouched, so a caller must go by the result.
bool hosts::findRunningBoard(BoardGeometry&) { return false; }

engine::MenuItem* hosts::findEscapeButton() { return nullptr; }

bool hosts::summariseRunningGame(GameSummary&) { return false; }

std::string hosts::describeLayout(int frameWidth, int frameHeight) {
    // The rule of applicationDidFinishLaunching, worked out from the arguments instead of the
    // director. Change both together, or the help text reports a size the demo does not use.
    const float candidate = float(frameHeight) * 640.0f / float(frameWidth);
    const float w = candidate < 1136.0f ? float(frameWidth) * 1136.0f / float(frameHeight) : 640.0f;
    const float h = candidate < 1136.0f ? 1136.0f : candidate;
    char text[160];
    std::snprintf(text, sizeof text, "A %dx%d frame shows a design area of %.0fx%.0f (y up); the demo has no board.\n",
                  frameWidth, frameHeight, w, h);
    return text;
}
