#pragma once
// The audio engine: one background-music track and fire-and-forget sound effects.
// Screens talk to AudioEngine::getInstance(); the host installs the backend that fits
// the platform (SDL2_mixer on the desktop, the recording backend in tests). Until a
// backend is installed a silent one keeps the state, so nothing needs a sound device.
//
// Semantics every backend keeps:
// - File names go through FileUtils (search paths and archive layers apply).
// - stopBackgroundMusic stops the track but keeps its data; playing the same file again
//   starts it from the beginning.
// - isBackgroundMusicPlaying is true only while music actually plays: false when paused,
//   stopped, never started, or (where the backend can tell) when a one-shot track ended.
// - Volumes are stored clamped to 0..1.
// - playEffect plays a file once and returns a non-zero handle; 0 means nothing plays
//   (missing or unreadable file).
#include <string>

namespace engine {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    // The current backend. setInstance takes ownership (nullptr brings back the silent
    // default); destroyInstance releases it, closing the sound device.
    static AudioEngine* getInstance();
    static void setInstance(AudioEngine* backend);
    // The same for a backend that comes after the game started talking to the silent
    // default (a sound device opened once the first frame is on screen): it takes over
    // the volumes set so far and the looping track asked for, paused if it was paused.
    // From any other backend it is setInstance.
    static void handOver(AudioEngine* backend);
    static void destroyInstance();

    // Background music.
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;

    // Sound effects.
    virtual unsigned playEffect(const std::string& path) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;

protected:
    static float clampVolume(float volume);
};

}  // namespace engine
