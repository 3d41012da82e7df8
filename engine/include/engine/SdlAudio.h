#pragma once
// The desktop audio backend over SDL2_mixer (MP3 and the other formats the mixer reads).
// Files are read through FileUtils::getFileData, so search paths and archive layers
// apply; decoded effects are cached by name. Works with SDL_AUDIODRIVER=dummy.
//
// Lives in engine_sdl.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlAudio : public AudioEngine {
public:
    // Opens the sound device; nullptr when SDL's audio or the mixer cannot start.
    // Null when there is no sound device; lastError() then says why, in one line (the
    // host decides whether to tell). ALSA's own search noise on stderr is kept quiet.
    static std::unique_ptr<SdlAudio> open();
    static const std::string& lastError();
    // Opens the device and installs the backend; false (the silent default stays) on failure.
    static bool install();
    ~SdlAudio() override;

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

    // Number of effect files decoded and kept.
    size_t cachedEffectCount() const { return chunks_.size(); }

private:
    SdlAudio() = default;
    void releaseMusic();
    Mix_Chunk* effectChunk(const std::string& path);

    // The loaded track stays after a stop; its bytes must outlive it (the mixer streams them).
    Mix_Music* music_ = nullptr;
    std::string musicPath_;
    std::vector<unsigned char> musicBytes_;
    std::map<std::string, Mix_Chunk*> chunks_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned lastHandle_ = 0;
};

}  // namespace engine
