#pragma once
// An audio backend for tests: plays nothing and records every operation with its
// arguments (queries such as isBackgroundMusicPlaying are not recorded), while keeping
// the state a real backend would report (playing flag, volumes). A test installs it
// with RecordingAudio::install() and reads calls() afterwards.
//
// Lives in engine_headless.
#include <string>
#include <vector>

#include "engine/AudioEngine.h"

namespace engine {

struct AudioCall {
    std::string op;      // the method name, e.g. "playBackgroundMusic", "playEffect"
    std::string path;    // file argument, when the call has one
    bool loop = false;   // playBackgroundMusic's loop flag
    float volume = 0;    // the volume argument as given (before clamping)
    unsigned handle = 0; // playEffect's result
};

class RecordingAudio : public AudioEngine {
public:
    // Creates a recorder, makes it the current backend and returns it (owned by AudioEngine).
    static RecordingAudio* install();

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

    const std::vector<AudioCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }
    // How many recorded calls have this name (and this path, when one is given).
    int count(const std::string& op, const std::string& path = std::string()) const;
    // Paths of every playEffect call, in order.
    std::vector<std::string> effectsPlayed() const;
    // The file last started as background music ("" when none).
    const std::string& currentMusic() const { return music_; }
    bool currentMusicLoops() const { return musicLoops_; }
    // The track stops by itself (a one-shot track ended, the platform dropped it); not recorded.
    void simulateMusicEnded() { musicStarted_ = false; musicPaused_ = false; }

private:
    AudioCall& record(const char* op);

    std::vector<AudioCall> calls_;
    std::string music_;
    bool musicLoops_ = false;
    bool musicStarted_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextHandle_ = 1;
};

}  // namespace engine
