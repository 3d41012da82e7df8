#pragma once
// The browser's audio backend over the Web Audio API: the files are read through
// FileUtils::getFileData (search paths and archive layers apply), decoded by the
// browser once and kept by name. Browsers start sound only after a user gesture, so
// the audio context is made (or resumed) on the first press or key; until then the
// state is kept and the music starts when sound can.
//
// Lives in engine_web (Emscripten builds only).
#include <set>
#include <string>

#include "engine/AudioEngine.h"

namespace engine {

class WebAudio : public AudioEngine {
public:
    // Installs the backend (the page's gesture listeners included).
    static void install();

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return musicPlaying_; }
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }

    unsigned playEffect(const std::string& path) override;
    // Effects are short and play out; stopping them keeps new ones from starting only while paused.
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }

private:
    WebAudio() = default;
    // Hands the file's bytes to the page once; false when the file cannot be read.
    bool load(const std::string& path);

    std::set<std::string> loaded_;
    std::string musicPath_;
    bool musicPlaying_ = false;
    bool effectsHeld_ = false;  // paused: new effects stay silent
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned lastHandle_ = 0;
};

}  // namespace engine
