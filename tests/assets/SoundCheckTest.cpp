// Every sound the screens play: found through the file lookup, whole MP3 frames from
// start to end, and decoded by the desktop audio backend (SDL2_mixer on the dummy driver).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Mp3Frames.h"
#include "ResourceNames.h"
#include "ResourceTree.h"

#if HUEDROP_ASSETS_SDL_AUDIO
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/SdlAudio.h"
#endif

namespace assets_test {
namespace {

class SoundCheck : public ::testing::Test {
protected:
    void SetUp() override { useShippedTree(deviceLanguages().front().code); }
    void TearDown() override { releaseEngineCaches(); }
};

std::vector<std::string> allSounds() {
    std::vector<std::string> out = effectSounds();
    out.push_back(kMusicTheme);
    return out;
}

TEST_F(SoundCheck, EverySoundIsFoundAndMadeOfWholeFrames) {
    Problems problems;
    for (const auto& name : allSounds()) {
        if (!findInTree(name)) {
            problems.add("\"" + name + "\" is not found through the file lookup");
            continue;
        }
        const Mp3Walk walk = walkMp3Frames(readThroughLookup(name));
        if (!walk.error.empty()) problems.add("\"" + name + "\" is not a whole MP3: " + walk.error);
        if (name == kMusicTheme && walk.error.empty() && walk.seconds < kMusicThemeMinimumSeconds)
            problems.add("\"" + name + "\" plays " + std::to_string(walk.seconds) + " s, less than " +
                         std::to_string(int(kMusicThemeMinimumSeconds)) + " s");
    }
    EXPECT_NO_PROBLEMS(problems, "sound file problems");
}

#if HUEDROP_ASSETS_SDL_AUDIO
TEST_F(SoundCheck, EverySoundDecodesWithTheDesktopBackend) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);  // ctest sets it; a direct run needs no sound card either
    std::unique_ptr<engine::SdlAudio> audio = engine::SdlAudio::open();
    ASSERT_NE(audio, nullptr) << "SDL's audio (SDL_AUDIODRIVER=dummy) must open";
    Problems problems;
    // An effect is decoded whole before it plays, so a handle means the file decoded.
    for (const auto& name : allSounds()) {
        if (audio->playEffect(name) == 0) problems.add("\"" + name + "\" does not decode as an effect");
        audio->stopAllEffects();
    }
    audio->playBackgroundMusic(kMusicTheme, true);
    if (!audio->isBackgroundMusicPlaying())
        problems.add(std::string("\"") + kMusicTheme + "\" does not play as background music");
    audio->stopBackgroundMusic();
    EXPECT_NO_PROBLEMS(problems, "sounds that do not decode");
}

// The theme loops by starting over: where its end meets its start the waveform must not
// step further than it steps inside the tune (a step is heard as a click).
TEST_F(SoundCheck, MusicThemeJoinsItsEndToItsStartWithoutAStep) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::unique_ptr<engine::SdlAudio> audio = engine::SdlAudio::open();
    ASSERT_NE(audio, nullptr) << "SDL's audio (SDL_AUDIODRIVER=dummy) must open";
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    if (format != AUDIO_S16SYS || channels < 1) GTEST_SKIP() << "the mixer does not decode to 16-bit samples here";
    const std::string bytes = readThroughLookup(kMusicTheme);
    ASSERT_FALSE(bytes.empty()) << kMusicTheme << " is not found through the file lookup";
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1);
    ASSERT_NE(chunk, nullptr) << kMusicTheme << " does not decode: " << Mix_GetError();
    const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
    const size_t frames = chunk->alen / sizeof(int16_t) / size_t(channels);
    Problems problems;
    for (int c = 0; frames > 2 && c < channels; ++c) {
        const auto at = [&](size_t frame) { return int(samples[frame * size_t(channels) + size_t(c)]); };
        std::vector<int> steps;
        steps.reserve(frames);
        for (size_t f = 1; f < frames; ++f) steps.push_back(std::abs(at(f) - at(f - 1)));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        const int usual = steps[steps.size() * 99 / 100];
        const int join = std::abs(at(0) - at(frames - 1));
        if (join > usual)
            problems.add("channel " + std::to_string(c) + " steps by " + std::to_string(join) +
                         " where the loop starts over; 99% of the tune's steps are at most " + std::to_string(usual));
    }
    Mix_FreeChunk(chunk);
    EXPECT_NO_PROBLEMS(problems, "clicks at the loop point of \"sound/mainTheme.mp3\"");
}
#endif

}  // namespace
}  // namespace assets_test
