#include "engine/AudioEngine.h"

#include <memory>
#include <string>

namespace engine {

namespace {
// Used until a host installs a real backend: keeps the state, plays nothing.
class SilentAudio : public AudioEngine {
public:
    void playBackgroundMusic(const std::string& path, bool loop) override {
        track_ = path;
        loop_ = loop;
        started_ = true;
        paused_ = false;
    }
    void stopBackgroundMusic() override { started_ = false; paused_ = false; }
    void pauseBackgroundMusic() override { if (started_) paused_ = true; }
    void resumeBackgroundMusic() override { paused_ = false; }
    bool isBackgroundMusicPlaying() const override { return started_ && !paused_; }
    void setBackgroundMusicVolume(float v) override { musicVolume_ = clampVolume(v); }
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    unsigned playEffect(const std::string&) override { return ++lastHandle_ == 0 ? ++lastHandle_ : lastHandle_; }
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void setEffectsVolume(float v) override { effectsVolume_ = clampVolume(v); }
    float getEffectsVolume() const override { return effectsVolume_; }

    // What a backend installed later takes over: the track asked for, if it still plays
    // or waits paused (a one-shot track is over by the time a device opens).
    void handTo(AudioEngine& next) const {
        next.setBackgroundMusicVolume(musicVolume_);
        next.setEffectsVolume(effectsVolume_);
        if (!started_ || !loop_ || track_.empty()) return;
        next.playBackgroundMusic(track_, true);
        if (paused_) next.pauseBackgroundMusic();
    }

private:
    std::string track_;
    bool loop_ = false;
    bool started_ = false, paused_ = false;
    float musicVolume_ = 1.0f, effectsVolume_ = 1.0f;
    unsigned lastHandle_ = 0;
};

std::unique_ptr<AudioEngine>& slot() {
    static std::unique_ptr<AudioEngine> instance;
    return instance;
}
}  // namespace

AudioEngine* AudioEngine::getInstance() {
    auto& s = slot();
    if (!s) s.reset(new SilentAudio());
    return s.get();
}

void AudioEngine::setInstance(AudioEngine* backend) {
    auto& s = slot();
    if (s.get() == backend) return;
    s.reset(backend);
}

void AudioEngine::handOver(AudioEngine* backend) {
    auto& s = slot();
    if (!backend || s.get() == backend) return;
    if (auto* silent = dynamic_cast<SilentAudio*>(s.get())) silent->handTo(*backend);
    s.reset(backend);
}

void AudioEngine::destroyInstance() { slot().reset(); }

float AudioEngine::clampVolume(float volume) {
    // NaN counts as silent rather than propagating into the mixer.
    if (!(volume > 0.0f)) return 0.0f;
    return volume > 1.0f ? 1.0f : volume;
}

}  // namespace engine
