/*
 * Keeps a log of audio requests without making a sound. Playback calls append an entry to calls_
 * through record() and then update a small model of the music and volumes, which the getters
 * answer from. count() and effectsPlayed() read the log back afterwards.
 */
#include "engine/RecordingAudio.h"

namespace engine {

RecordingAudio* RecordingAudio::install() {
    auto* recorder = new RecordingAudio();
    AudioEngine::setInstance(recorder);
    return recorder;
}

// Fill in the entry through the returned reference before the next record(), since a later
// push_back may move the entries.
AudioCall& RecordingAudio::record(const char* op) {
    calls_.push_back(AudioCall{});
    calls_.back().op = op;
    return calls_.back();
}

void RecordingAudio::playBackgroundMusic(const std::string& path, bool loop) {
    AudioCall& c = record("playBackgroundMusic");
    c.path = path;
    c.loop = loop;
    music_ = path;
    musicLoops_ = loop;
    // An empty path is still logged but counts as no music, so isBackgroundMusicPlaying() stays
    // false.
    musicStarted_ = !path.empty();
    musicPaused_ = false;
}

void RecordingAudio::stopBackgroundMusic() {
    record("stopBackgroundMusic");
    musicStarted_ = false;
    musicPaused_ = false;
}

void RecordingAudio::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    if (musicStarted_) musicPaused_ = true;
}

void RecordingAudio::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    musicPaused_ = false;
}

bool RecordingAudio::isBackgroundMusicPlaying() const { return musicStarted_ && !musicPaused_; }

void RecordingAudio::setBackgroundMusicVolume(float volume) {
    // The log keeps the volume as requested; only the member behind the getter is clamped.
    record("setBackgroundMusicVolume").volume = volume;
    musicVolume_ = clampVolume(volume);
}

float RecordingAudio::getBackgroundMusicVolume() const { return musicVolume_; }

unsigned RecordingAudio::playEffect(const std::string& path) {
    AudioCall& c = record("playEffect");
    c.path = path;
    c.handle = nextHandle_++;
    // Skips 0 when the counter wraps around, so the handle after the largest one is 1.
    if (nextHandle_ == 0) nextHandle_ = 1;
    return c.handle;
}

void RecordingAudio::stopAllEffects() { record("stopAllEffects"); }
void RecordingAudio::pauseAllEffects() { record("pauseAllEffects"); }
void RecordingAudio::resumeAllEffects() { record("resumeAllEffects"); }

void RecordingAudio::setEffectsVolume(float volume) {
    record("setEffectsVolume").volume = volume;
    effectsVolume_ = clampVolume(volume);
}

float RecordingAudio::getEffectsVolume() const { return effectsVolume_; }

// An empty path matches any path: count("playEffect", "") counts the effects of every file.
int RecordingAudio::count(const std::string& op, const std::string& path) const {
    int n = 0;
    for (const auto& c : calls_)
        if (c.op == op && (path.empty() || c.path == path)) ++n;
    return n;
}

std::vector<std::string> RecordingAudio::effectsPlayed() const {
    std::vector<std::string> out;
    for (const auto& c : calls_)
        if (c.op == "playEffect") out.push_back(c.path);
    return out;
}

}  // namespace engine
