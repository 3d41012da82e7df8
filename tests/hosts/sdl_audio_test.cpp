// The desktop audio backend on SDL's dummy driver (the ctest environment sets
// SDL_AUDIODRIVER=dummy), playing a small mp3 found through the file-lookup service.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/FileUtils.h"
#include "engine/SdlAudio.h"

using engine::AudioEngine;
using engine::FileUtils;
using engine::SdlAudio;

// Runs the SDL backend through its public calls and checks what it reports back: whether music is
// playing, effect handles, cache size and volumes. SetUp points the file service at the test data
// before opening the backend, and each test starts with a freshly opened one. State that changes
// without a call from the test, such as a track running out, is polled through eventually instead
// of being checked once.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->setResourceRoot(HOSTS_TEST_DATA);
        audio = SdlAudio::open();
        ASSERT_NE(audio, nullptr) << "the dummy audio driver must open";
    }
    void TearDown() override {
        // The backend goes first, while the file service it looks sounds up through still exists.
        audio.reset();
        FileUtils::destroyInstance();
    }
    // Waits (bounded) for the mixer thread to reach a state.
    template <class Pred>
    bool eventually(Pred pred) {
        // Up to 300 tries 10 ms apart give the state about 3 seconds to arrive; a predicate that
        // holds early returns at once.
        for (int i = 0; i < 300; ++i) {
            if (pred()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // One last look after the final sleep, so a change during it still counts.
        return pred();
    }
    std::unique_ptr<SdlAudio> audio;
};

TEST_F(SdlAudioTest, MusicPlaysPausesResumesAndStopsKeepingItsData) {
    audio->playBackgroundMusic("tone.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // Resume may only undo a pause. After a stop it has to leave the music silent.
    audio->resumeBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "a stopped track must not resume";
    audio->playBackgroundMusic("tone.mp3", true);  // same file: restarts from the kept data
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
}

TEST_F(SdlAudioTest, OneShotMusicEndsByItself) {
    audio->playBackgroundMusic("tone.mp3", false);
    // The clip must be long enough to be still playing here, or the wait below would prove
    // nothing.
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    EXPECT_TRUE(eventually([&] { return !audio->isBackgroundMusicPlaying(); }));
}

TEST_F(SdlAudioTest, EffectsPlayFromTheCacheAndMissingFilesPlayNothing) {
    unsigned h1 = audio->playEffect("tone.mp3");
    unsigned h2 = audio->playEffect("tone.mp3");
    EXPECT_NE(h1, 0u);
    EXPECT_NE(h2, 0u);
    // Two plays of one file get separate nonzero handles but share a single cache entry.
    EXPECT_NE(h1, h2);
    EXPECT_EQ(audio->cachedEffectCount(), 1u);
    audio->pauseAllEffects();
    audio->resumeAllEffects();
    audio->stopAllEffects();

    // Handle 0 means nothing was played, and the failed lookup must not add a cache entry, so the
    // count stays 1.
    EXPECT_EQ(audio->playEffect("no-such-sound.mp3"), 0u);
    EXPECT_EQ(audio->cachedEffectCount(), 1u);
    audio->playBackgroundMusic("no-such-music.mp3", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(SdlAudioTest, DamagedFileIsRefusedWithoutCrashing) {
    // The test's own source is certainly not audio.
    FileUtils::getInstance()->setResourceRoot(HUEDROP_SOURCE_DIR "/tests/hosts");
    EXPECT_EQ(audio->playEffect("sdl_audio_test.cpp"), 0u);
    audio->playBackgroundMusic("sdl_audio_test.cpp", true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(SdlAudioTest, VolumesAreClampedAndInstallReplacesTheBackend) {
    audio->setBackgroundMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.5f);
    audio->setEffectsVolume(7.0f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);
    audio->setEffectsVolume(-1.0f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.0f);
    audio.reset();  // one device at a time

    ASSERT_TRUE(SdlAudio::install());
    EXPECT_NE(dynamic_cast<SdlAudio*>(AudioEngine::getInstance()), nullptr);
    // TearDown cannot release the installed backend, since the audio pointer is already empty, so
    // it is destroyed here.
    AudioEngine::destroyInstance();
}
