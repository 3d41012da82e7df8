#include "util/SoundHelpers.h"

#include <string>

#include "engine/AudioEngine.h"

namespace {

struct SoundState {
    float effectsVolume = 1.0f;
    float musicVolume = 0.5f;
    std::string currentMusic;  // the looping track that should be playing; empty when none
    bool currentLoops = false;
};

SoundState& state() {
    static SoundState s;
    return s;
}

// The stored single-precision volume widened to double, against the double 0.1:
// 0.1f itself (0.10000000149...) is audible.
bool isSilent(float volume) { return static_cast<double>(volume) < 0.1; }

engine::AudioEngine* audio() { return engine::AudioEngine::getInstance(); }

// Before a track starts or goes on: silent music is paused, audible music gets its level.
void prepareMusicVolume(float volume) {
    if (isSilent(volume)) {
        audio()->pauseBackgroundMusic();
    } else {
        audio()->setBackgroundMusicVolume(volume);
    }
}

}  // namespace

float GetSfxVol() { return state().effectsVolume; }
float GetMusVol() { return state().musicVolume; }

void SetSfxVol(float volume) {
    if (volume > 1.0f) volume = 1.0f;
    state().effectsVolume = volume;
    if (isSilent(volume)) {
        audio()->stopAllEffects();
    } else {
        audio()->setEffectsVolume(volume);
    }
}

void SetMusVol(float volume) {
    if (volume > 0.5f) volume = 0.5f;
    SoundState& s = state();
    s.musicVolume = volume;
    audio()->setBackgroundMusicVolume(volume);
    if (isSilent(volume)) {
        audio()->pauseBackgroundMusic();
    } else if (!s.currentMusic.empty()) {
        audio()->resumeBackgroundMusic();
    }
}

void PlayMusic(const char* file, bool loop) {
    SoundState& s = state();
    prepareMusicVolume(s.musicVolume);
    const std::string name = file ? file : "";
    if (name == s.currentMusic) return;  // already the current track: keep it going
    s.currentMusic = loop ? name : std::string();
    s.currentLoops = loop;
    // Started even while silent: it then plays at the engine volume last set, 0 when off.
    audio()->playBackgroundMusic(name, loop);
}

void ResumeMusic() {
    SoundState& s = state();
    if (audio()->isBackgroundMusicPlaying()) return;
    if (s.currentMusic.empty() || !s.currentLoops) return;
    audio()->stopBackgroundMusic();
    prepareMusicVolume(s.musicVolume);
    audio()->playBackgroundMusic(s.currentMusic, s.currentLoops);
}

void StopMusic() {
    state().currentMusic.clear();
    audio()->stopBackgroundMusic();
}

unsigned PlayEffect(const char* file) {
    if (isSilent(state().effectsVolume) || !file) return kNoEffect;
    return audio()->playEffect(file);
}

void ResetSoundState() { state() = SoundState{}; }
