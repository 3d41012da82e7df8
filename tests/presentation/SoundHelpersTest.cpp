/*
 * Drives the sound helpers against a recording audio engine and checks which engine calls they
 * make, in what order and with what arguments. The helpers keep the volumes and the current
 * looping track between calls, so a later volume change or resume depends on what was played
 * before. Tests clear the call log between steps, so that the counts that follow belong to the
 * next step alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/RecordingAudio.h"
#include "util/SoundHelpers.h"

namespace {

class SoundHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSoundState();
        audio = engine::RecordingAudio::install();
    }
    // The engine instance is shared by the whole process, so it is unset here to keep one test's
    // recorder from serving the next.
    void TearDown() override { engine::AudioEngine::setInstance(nullptr); }
    engine::RecordingAudio* audio = nullptr;
};

// Effects are capped at 1.0 and music at 0.5, so 2.0 is stored as 1.0 and 1.0 as 0.5. Negative
// values are kept as given.
TEST_F(SoundHelpersTest, VolumesAreCappedButNotFloored) {
    struct Case { float sfxIn, sfxStored, musIn, musStored; };
    const Case cases[] = {
        {2.0f, 1.0f, 1.0f, 0.5f},
        {0.7f, 0.7f, 0.45f, 0.45f},
        {-1.0f, -1.0f, -1.0f, -1.0f},
    };
    for (const auto& c : cases) {
        SetSfxVol(c.sfxIn);
        SetMusVol(c.musIn);
        EXPECT_FLOAT_EQ(GetSfxVol(), c.sfxStored);
        EXPECT_FLOAT_EQ(GetMusVol(), c.musStored);
    }
}

TEST_F(SoundHelpersTest, SilentEffectsStopAndPlayNothing) {
    SetSfxVol(-1.0f);
    EXPECT_EQ(audio->count("stopAllEffects"), 1);
    EXPECT_EQ(audio->count("setEffectsVolume"), 0);  // the engine volume is left alone
    EXPECT_EQ(PlayEffect("sound/click.mp3"), kNoEffect);
    EXPECT_TRUE(audio->effectsPlayed().empty());
}

// 0.1f widened to double is about 0.1000000015, just above 0.1, so it still plays, while 0.09f is
// silent. The one recorded effect is the first call's.
TEST_F(SoundHelpersTest, ThresholdIsPointOneInDoublePrecision) {
    SetSfxVol(0.1f);
    EXPECT_NE(PlayEffect("pop.mp3"), kNoEffect);
    SetSfxVol(0.09f);
    EXPECT_EQ(PlayEffect("pop.mp3"), kNoEffect);
    EXPECT_EQ(audio->effectsPlayed().size(), 1u);
}

TEST_F(SoundHelpersTest, MusicVolumeWithoutCurrentTrackDoesNotResume) {
    SetMusVol(0.5f);
    EXPECT_EQ(audio->count("setBackgroundMusicVolume"), 1);
    EXPECT_EQ(audio->count("resumeBackgroundMusic"), 0);
    SetMusVol(0.0f);
    EXPECT_EQ(audio->count("pauseBackgroundMusic"), 1);
}

TEST_F(SoundHelpersTest, LoopingTrackStartsOnceAndIsRemembered) {
    PlayMusic("sound/mainTheme.mp3", true);
    PlayMusic("sound/mainTheme.mp3", true);
    EXPECT_EQ(audio->count("playBackgroundMusic", "sound/mainTheme.mp3"), 1);
    // Back from the background with the track stopped: it starts again from the top.
    audio->stopBackgroundMusic();
    // Cleared after the stop, so the single stopBackgroundMusic counted below can only come from
    // ResumeMusic.
    audio->clear();
    ResumeMusic();
    EXPECT_EQ(audio->count("stopBackgroundMusic"), 1);
    EXPECT_EQ(audio->count("playBackgroundMusic", "sound/mainTheme.mp3"), 1);
    // While it plays, resuming does nothing.
    audio->clear();
    ResumeMusic();
    EXPECT_TRUE(audio->calls().empty());
}

// A non-looping track starts again on each call, even under the same name, and leaves nothing for
// ResumeMusic to restart.
TEST_F(SoundHelpersTest, OneShotTrackIsNotRemembered) {
    PlayMusic("sound/game-win.mp3", false);
    PlayMusic("sound/game-win.mp3", false);
    EXPECT_EQ(audio->count("playBackgroundMusic", "sound/game-win.mp3"), 2);
    audio->stopBackgroundMusic();
    audio->clear();
    ResumeMusic();
    EXPECT_EQ(audio->count("playBackgroundMusic"), 0);
}

// StopMusic also drops the remembered track, so neither an audible volume nor ResumeMusic brings
// it back.
TEST_F(SoundHelpersTest, StoppedMusicStaysStopped) {
    PlayMusic("sound/mainTheme.mp3", true);
    StopMusic();
    audio->clear();
    SetMusVol(0.5f);
    ResumeMusic();
    EXPECT_EQ(audio->count("resumeBackgroundMusic"), 0);
    EXPECT_EQ(audio->count("playBackgroundMusic"), 0);
}

TEST_F(SoundHelpersTest, SilentMusicStillStartsTheTrackPaused) {
    SetMusVol(0.0f);
    audio->clear();
    PlayMusic("sound/mainTheme.mp3", true);
    // An ASSERT, because the next line indexes the list and must not run on an empty one.
    ASSERT_GE(audio->calls().size(), 2u);
    EXPECT_EQ(audio->calls()[0].op, "pauseBackgroundMusic");
    EXPECT_EQ(audio->count("playBackgroundMusic", "sound/mainTheme.mp3"), 1);
    // Turning the sound on resumes the remembered track.
    audio->clear();
    SetMusVol(0.5f);
    EXPECT_EQ(audio->count("resumeBackgroundMusic"), 1);
}

// The order of the engine calls on the silent and the audible side of 0.1, for both music
// operations that start a track.
TEST_F(SoundHelpersTest, MusicStartsAfterPausingOrSettingTheVolume) {
    struct Case { float volume; const char* before; };
    const Case cases[] = {{0.09f, "pauseBackgroundMusic"}, {0.1f, "setBackgroundMusicVolume"}};
    for (const auto& c : cases) {
        // Each volume starts from reset state, so the exact call counts below do not depend on the
        // previous pass.
        ResetSoundState();
        SetMusVol(c.volume);
        audio->clear();
        PlayMusic("sound/mainTheme.mp3", true);
        ASSERT_EQ(audio->calls().size(), 2u) << c.volume;
        EXPECT_EQ(audio->calls()[0].op, c.before) << c.volume;
        EXPECT_EQ(audio->calls()[1].op, "playBackgroundMusic") << c.volume;

        // Back from the background with the track gone: stop, the same step, then the track again.
        audio->simulateMusicEnded();
        audio->clear();
        ResumeMusic();
        ASSERT_EQ(audio->calls().size(), 3u) << c.volume;
        EXPECT_EQ(audio->calls()[0].op, "stopBackgroundMusic") << c.volume;
        EXPECT_EQ(audio->calls()[1].op, c.before) << c.volume;
        EXPECT_EQ(audio->calls()[2].op, "playBackgroundMusic") << c.volume;
        EXPECT_TRUE(audio->calls()[2].loop) << c.volume;
        // Only the audible case hands a volume to the engine, so only there is the recorded value
        // compared.
        if (std::string(c.before) == "setBackgroundMusicVolume") {
            EXPECT_FLOAT_EQ(audio->calls()[1].volume, c.volume);
        }
        StopMusic();
    }
}

}  // namespace
