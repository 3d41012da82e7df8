#include "engine/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <cmath>
#include <string>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {
constexpr int kEffectChannels = 16;

int mixerVolume(float volume) { return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)); }

std::vector<unsigned char> readResource(const std::string& path) {
    return FileUtils::getInstance()->getDataFromFile(path);
}

std::string& openError() {
    static std::string text;
    return text;
}

// ALSA prints every step of a failed device search to stderr ("ALSA lib confmisc.c...");
// the reason SDL reports afterwards says it all. SDL loads ALSA itself at run time, so
// the library is reached the same way here (no link-time dependency) and its printer
// replaced with a silent one. Without ALSA there is nothing to quiet.
void quietNoDevice(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
    using Printer = void (*)(const char*, int, const char*, int, const char*, ...);
    static bool done = false;
    if (done) return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);  // kept loaded, as SDL keeps it
    if (!alsa) return;
    using SetHandler = int (*)(Printer);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(quietNoDevice);
}
}  // namespace

const std::string& SdlAudio::lastError() { return openError(); }

std::unique_ptr<SdlAudio> SdlAudio::open() {
    openError().clear();
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        openError() = std::string("SDL audio unavailable: ") + SDL_GetError();
        return nullptr;
    }
    // MP3 support may be built into the mixer without a loadable decoder; a failed init
    // is not fatal, a file that cannot be decoded simply does not play.
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        openError() = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kEffectChannels);
    std::unique_ptr<SdlAudio> audio(new SdlAudio());
    Mix_VolumeMusic(mixerVolume(audio->musicVolume_));
    Mix_Volume(-1, mixerVolume(audio->effectsVolume_));
    return audio;
}

bool SdlAudio::install() {
    auto audio = open();
    if (!audio) return false;
    AudioEngine::setInstance(audio.release());
    return true;
}

SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    releaseMusic();
    for (auto& entry : chunks_) Mix_FreeChunk(entry.second);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::releaseMusic() {
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
        music_ = nullptr;
    }
    musicPath_.clear();
    musicBytes_.clear();
}

void SdlAudio::playBackgroundMusic(const std::string& path, bool loop) {
    if (!music_ || path != musicPath_) {
        releaseMusic();
        musicBytes_ = readResource(path);
        if (musicBytes_.empty()) return;
        SDL_RWops* rw = SDL_RWFromConstMem(musicBytes_.data(), static_cast<int>(musicBytes_.size()));
        music_ = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (!music_) {
            writeLog("audio: cannot decode %s: %s", path.c_str(), Mix_GetError());
            musicBytes_.clear();
            return;
        }
        musicPath_ = path;
    }
    Mix_HaltMusic();
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0)
        writeLog("audio: cannot play %s: %s", path.c_str(), Mix_GetError());
}

void SdlAudio::stopBackgroundMusic() { Mix_HaltMusic(); }
void SdlAudio::pauseBackgroundMusic() { Mix_PauseMusic(); }
void SdlAudio::resumeBackgroundMusic() { Mix_ResumeMusic(); }

bool SdlAudio::isBackgroundMusicPlaying() const {
    return music_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlAudio::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    Mix_VolumeMusic(mixerVolume(musicVolume_));
}

float SdlAudio::getBackgroundMusicVolume() const { return musicVolume_; }

Mix_Chunk* SdlAudio::effectChunk(const std::string& path) {
    auto cached = chunks_.find(path);
    if (cached != chunks_.end()) return cached->second;
    std::vector<unsigned char> bytes = readResource(path);
    if (bytes.empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;  // decoded fully; bytes may go
    if (!chunk) {
        writeLog("audio: cannot decode %s: %s", path.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_[path] = chunk;
    return chunk;
}

unsigned SdlAudio::playEffect(const std::string& path) {
    Mix_Chunk* chunk = effectChunk(path);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) return 0;  // every channel busy
    Mix_Volume(channel, mixerVolume(effectsVolume_));
    if (++lastHandle_ == 0) ++lastHandle_;
    return lastHandle_;
}

void SdlAudio::stopAllEffects() { Mix_HaltChannel(-1); }
void SdlAudio::pauseAllEffects() { Mix_Pause(-1); }
void SdlAudio::resumeAllEffects() { Mix_Resume(-1); }

void SdlAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    Mix_Volume(-1, mixerVolume(effectsVolume_));
}

float SdlAudio::getEffectsVolume() const { return effectsVolume_; }

}  // namespace engine
