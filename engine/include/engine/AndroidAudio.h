#pragma once
// The Android audio backend: the engine's audio semantics over a small player device.
// On a phone the device is OpenSL ES (OpenSLOutput.cpp, built by the NDK build only:
// one OpenSL audio player per sound, reading the file by its path); tests use a fake
// device, so everything here — voice limit, pause-all bookkeeping, volumes, one-shot
// music ending — is tested on the desktop.
//
// Effects: at most kMaxEffectVoices play at once; a new effect reuses finished voices
// first, then takes the oldest one. pauseAllEffects pauses the voices that play and
// remembers them; resumeAllEffects continues only those.
//
// Lives in engine_android.
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioEngine.h"

namespace engine {

// One platform player per sound file.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // A stopped player for the file at fullPath (looping or not); 0 when it cannot be made.
    virtual int createPlayer(const std::string& fullPath, bool loop) = 0;
    virtual void destroyPlayer(int player) = 0;
    virtual void play(int player) = 0;
    virtual void pause(int player) = 0;
    // Stops and rewinds to the start.
    virtual void stop(int player) = 0;
    // 0..1; the device maps it to its own scale (millibels for OpenSL).
    virtual void setVolume(int player, float volume) = 0;
    // True once a non-looping player reached its end.
    virtual bool isFinished(int player) = 0;
};

// The OpenSL ES device (NDK build only; nullptr elsewhere or when the engine cannot start).
std::unique_ptr<AudioOutput> createOpenSLOutput();

// OpenSL volume level in millibels for a 0..1 gain: 20·log10 in hundredths of a dB,
// clamped to -9600 (silence) below; 0 for full gain.
int volumeToMillibel(float volume);

class AndroidAudio : public AudioEngine {
public:
    static constexpr int kMaxEffectVoices = 8;

    explicit AndroidAudio(std::unique_ptr<AudioOutput> output);
    ~AndroidAudio() override;
    // Installs the backend over OpenSL; false (the silent default stays) without it.
    static bool install();

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override;

    unsigned playEffect(const std::string& path) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override;

    int voicesInUse() const { return static_cast<int>(voices_.size()); }

private:
    struct Voice {
        int player = 0;
        unsigned handle = 0;
        bool pausedByUs = false;  // paused by pauseAllEffects, to be resumed by resumeAllEffects
    };
    void releaseMusic();
    void reapFinishedVoices();

    std::unique_ptr<AudioOutput> output_;
    int musicPlayer_ = 0;
    std::string musicPath_;
    bool musicLoops_ = false;
    bool musicStarted_ = false;
    bool musicPaused_ = false;
    std::vector<Voice> voices_;  // oldest first
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned lastHandle_ = 0;
};

}  // namespace engine
