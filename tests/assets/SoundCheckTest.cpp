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
#endif

}  // namespace
}  // namespace assets_test
