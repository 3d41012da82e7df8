/*
 * Plays one music track and a bounded set of overlapping effects through an AudioOutput, whose
 * players are plain ints with 0 meaning none. Music keeps its player after a stop, so playing the
 * same file again only rewinds it. Effects each get a player of their own, held in voices_ from
 * oldest to newest, and finished ones are dropped when the next effect starts or all are paused.
 */
#include "engine/AndroidAudio.h"

#include <algorithm>
#include <cmath>

#include "engine/FileUtils.h"

namespace engine {

// OpenSL takes attenuation in hundredths of a decibel, so 0.5 gives 2000 * log10(0.5) = -602, and
// 0.00001 would give -10000 but is held at -9600. The negated test also sends NaN to silence.
int volumeToMillibel(float volume) {
    constexpr int kSilence = -9600;  // OpenSL's SL_MILLIBEL_MIN is far lower; this is inaudible already
    if (!(volume > 0)) return kSilence;
    if (volume >= 1) return 0;
    const double mb = 2000.0 * std::log10(static_cast<double>(volume));
    return mb < kSilence ? kSilence : static_cast<int>(std::lround(mb));
}

AndroidAudio::AndroidAudio(std::unique_ptr<AudioOutput> output) : output_(std::move(output)) {}

// Runs while output_ still exists, since members are destroyed after this body; the players have
// to go back to it first.
AndroidAudio::~AndroidAudio() {
    stopAllEffects();
    releaseMusic();
}

bool AndroidAudio::install() {
    std::unique_ptr<AudioOutput> output = createOpenSLOutput();
    if (!output) return false;
    AudioEngine::setInstance(new AndroidAudio(std::move(output)));
    return true;
}

// ---- music ----

void AndroidAudio::releaseMusic() {
    if (musicPlayer_) output_->destroyPlayer(musicPlayer_);
    musicPlayer_ = 0;
    musicPath_.clear();
    musicStarted_ = musicPaused_ = false;
}

void AndroidAudio::playBackgroundMusic(const std::string& path, bool loop) {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    // The loop flag is fixed when a player is created, so a change of it needs a new player even
    // for the same file.
    if (musicPlayer_ && full == musicPath_ && loop == musicLoops_) {
        output_->stop(musicPlayer_);  // the same track again starts from the beginning
    } else {
        releaseMusic();
        // The old track is already released here: a missing file leaves silence, not the previous
        // music.
        if (!FileUtils::getInstance()->isFileExist(full)) return;
        musicPlayer_ = output_->createPlayer(full, loop);
        if (!musicPlayer_) return;
        musicPath_ = full;
        musicLoops_ = loop;
    }
    output_->setVolume(musicPlayer_, musicVolume_);
    output_->play(musicPlayer_);
    musicStarted_ = true;
    musicPaused_ = false;
}

void AndroidAudio::stopBackgroundMusic() {
    // The player (the track's data) stays for the next play of the same file.
    if (musicPlayer_) output_->stop(musicPlayer_);
    musicStarted_ = musicPaused_ = false;
}

void AndroidAudio::pauseBackgroundMusic() {
    // musicStarted_ is set only once a player exists and cleared when it is released, so past this
    // check musicPlayer_ is valid.
    if (!musicStarted_ || musicPaused_) return;
    output_->pause(musicPlayer_);
    musicPaused_ = true;
}

void AndroidAudio::resumeBackgroundMusic() {
    if (!musicStarted_ || !musicPaused_) return;
    output_->play(musicPlayer_);
    musicPaused_ = false;
}

bool AndroidAudio::isBackgroundMusicPlaying() const {
    // A track that isn't looped can end by itself without clearing musicStarted_, so the output is
    // asked as well.
    return musicStarted_ && !musicPaused_ && !(musicPlayer_ && !musicLoops_ && output_->isFinished(musicPlayer_));
}

void AndroidAudio::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    if (musicPlayer_) output_->setVolume(musicPlayer_, musicVolume_);
}

float AndroidAudio::getBackgroundMusicVolume() const { return musicVolume_; }

// ---- effects ----

void AndroidAudio::reapFinishedVoices() {
    // The predicate destroys the player as it answers; this works because remove_if tests each
    // voice exactly once.
    auto finished = [this](const Voice& v) {
        if (!output_->isFinished(v.player)) return false;
        output_->destroyPlayer(v.player);
        return true;
    };
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), finished), voices_.end());
}

unsigned AndroidAudio::playEffect(const std::string& path) {
    const std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (!FileUtils::getInstance()->isFileExist(full)) return 0;
    // Finished voices go first, so a sound that is still needed is cut off only when the limit is
    // truly reached.
    reapFinishedVoices();
    if (static_cast<int>(voices_.size()) >= kMaxEffectVoices) {
        output_->destroyPlayer(voices_.front().player);  // the oldest sound gives way
        voices_.erase(voices_.begin());
    }
    const int player = output_->createPlayer(full, false);
    if (!player) return 0;
    output_->setVolume(player, effectsVolume_);
    output_->play(player);
    // 0 is the failure result, so the counter skips it when it wraps around.
    if (++lastHandle_ == 0) ++lastHandle_;
    voices_.push_back(Voice{player, lastHandle_, false});
    return lastHandle_;
}

void AndroidAudio::stopAllEffects() {
    for (const Voice& v : voices_) output_->destroyPlayer(v.player);
    voices_.clear();
}

void AndroidAudio::pauseAllEffects() {
    // Without this, a voice that had already ended would be marked as paused and started again by
    // resumeAllEffects.
    reapFinishedVoices();
    for (Voice& v : voices_) {
        if (v.pausedByUs) continue;
        output_->pause(v.player);
        v.pausedByUs = true;
    }
}

void AndroidAudio::resumeAllEffects() {
    for (Voice& v : voices_) {
        if (!v.pausedByUs) continue;
        output_->play(v.player);
        v.pausedByUs = false;
    }
}

void AndroidAudio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    for (const Voice& v : voices_) output_->setVolume(v.player, effectsVolume_);
}

float AndroidAudio::getEffectsVolume() const { return effectsVolume_; }

#ifndef __ANDROID__
// Only the NDK build has OpenSL ES (OpenSLOutput.cpp).
std::unique_ptr<AudioOutput> createOpenSLOutput() { return nullptr; }
#endif

}  // namespace engine
