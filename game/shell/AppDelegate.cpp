#include "shell/AppDelegate.h"

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "play/ContinueScore.h"
#include "shell/DesignResolution.h"
#include "shell/GameStart.h"
#include "shell/InitWorld.h"
#include "storage/sqliteDB.h"
#include "util/SoundHelpers.h"

bool AppDelegate::applicationDidFinishLaunching() {
    CONTINUESCORE = 0;
    engine::Director* director = engine::Director::getInstance();
    // The engine's director owns the one view; the frame size is the device's pixels here.
    const engine::Size frame = director->getFrameSize();
    const engine::Size design = ComputeDesignResolution(frame.width, frame.height);
    director->setDesignResolutionSize(design.width, design.height);
    director->setAnimationInterval(1.0 / 60);
    engine::Scene* first = firstScene_ ? firstScene_(GameStartLoadAll()) : InitWorld::scene();
    director->runWithScene(first ? first : engine::Scene::create());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::NotificationCenter::getInstance()->postNotification("APP_ENTER_BACKGROUND");
    // After the post, so the save the play screen makes on it is in the file too: a
    // backgrounded app may be killed, backed up or copied without another word.
    sqliteDB::Checkpoint();
    engine::Director* director = engine::Director::getInstance();
    director->stopAnimation();
    director->pause();
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->pauseAllEffects();
    audio->pauseBackgroundMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::NotificationCenter::getInstance()->postNotification("APP_ENTER_FOREGROUND");
    engine::Director* director = engine::Director::getInstance();
    director->resume();
    director->startAnimation();
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->resumeBackgroundMusic();
    audio->resumeAllEffects();
    ResumeMusic();
}

engine::Application* CreateGameApplication() { return new AppDelegate(); }

engine::Application* CreateGameApplicationAt(AppDelegate::FirstScene firstScene) {
    return new AppDelegate(std::move(firstScene));
}
