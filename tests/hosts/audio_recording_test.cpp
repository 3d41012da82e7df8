/*
 * Checks the audio engine's bookkeeping without listening to any sound. The tests give commands
 * through the AudioEngine singleton and read the outcome back from the RecordingAudio behind it,
 * which logs calls and keeps volumes, the current track and a playing flag. The fixture installs a
 * recorder before each of its tests and destroys the instance afterwards. The two plain tests
 * handle the instance themselves, because they begin with the default backend that getInstance
 * supplies. The singleton is shared by the whole process, so each test ends by destroying it.
 */
#include <gtest/gtest.h>

#include "engine/AudioEngine.h"
#include "engine/RecordingAudio.h"

using engine::AudioEngine;
using engine::RecordingAudio;

class RecordingAudioTest : public ::testing::Test {
protected:
    void SetUp() override { audio = RecordingAudio::install(); }
    void TearDown() override { AudioEngine::destroyInstance(); }
    RecordingAudio* audio = nullptr;
};

TEST_F(RecordingAudioTest, InstalledRecorderIsTheInstanceAndRecordsArgumentsInOrder) {
    ASSERT_EQ(AudioEngine::getInstance(), audio);
    AudioEngine* a = AudioEngine::getInstance();
    a->playBackgroundMusic("sound/mainTheme.mp3", true);
    a->setEffectsVolume(-1.0f);
    unsigned h = a->playEffect("sound/click.mp3");
    a->pauseAllEffects();

    const auto& calls = audio->calls();
    // Fatal on a mismatch, because entries 0 to 3 are indexed below.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].op, "playBackgroundMusic");
    EXPECT_EQ(calls[0].path, "sound/mainTheme.mp3");
    EXPECT_TRUE(calls[0].loop);
    EXPECT_EQ(calls[1].op, "setEffectsVolume");
    EXPECT_FLOAT_EQ(calls[1].volume, -1.0f);  // recorded as given, stored clamped
    EXPECT_FLOAT_EQ(a->getEffectsVolume(), 0.0f);
    EXPECT_EQ(calls[2].op, "playEffect");
    // The logged handle is the one the caller received, so an entry can be matched to the effect
    // it started.
    EXPECT_EQ(calls[2].handle, h);
    EXPECT_EQ(calls[3].op, "pauseAllEffects");
    // The count needs both the operation and the path to match: the same operation with another
    // path gives 0.
    EXPECT_EQ(audio->count("playEffect", "sound/click.mp3"), 1);
    EXPECT_EQ(audio->count("playEffect", "sound/pop.mp3"), 0);
}

TEST_F(RecordingAudioTest, PlayingFlagFollowsPlayPauseResumeStop) {
    AudioEngine* a = AudioEngine::getInstance();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    a->resumeBackgroundMusic();  // nothing started: resuming starts nothing
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    a->playBackgroundMusic("m.mp3", false);
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    a->pauseBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    a->resumeBackgroundMusic();
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    a->stopBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    a->resumeBackgroundMusic();  // a stopped track stays stopped
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    // Stopping clears the playing flag but not the memory of the track: its name and its loop
    // setting can still be read.
    EXPECT_EQ(audio->currentMusic(), "m.mp3");
    EXPECT_FALSE(audio->currentMusicLoops());

    a->playBackgroundMusic("m.mp3", true);
    const size_t recorded = audio->calls().size();
    audio->simulateMusicEnded();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    EXPECT_EQ(audio->calls().size(), recorded) << "the simulated end is not a call of the game";
}

TEST_F(RecordingAudioTest, VolumesAreClampedAndHandlesAreDistinct) {
    AudioEngine* a = AudioEngine::getInstance();
    // Stored volumes are held to 0 to 1: 2.0 becomes 1.0 and -0.3 becomes 0.0, while both ends of
    // the range pass unchanged.
    struct Case { float in, stored; } cases[] = {{0.5f, 0.5f}, {2.0f, 1.0f}, {-0.3f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}};
    for (const auto& c : cases) {
        a->setBackgroundMusicVolume(c.in);
        a->setEffectsVolume(c.in);
        EXPECT_FLOAT_EQ(a->getBackgroundMusicVolume(), c.stored) << c.in;
        EXPECT_FLOAT_EQ(a->getEffectsVolume(), c.stored) << c.in;
    }
    unsigned h1 = a->playEffect("a.mp3"), h2 = a->playEffect("a.mp3");
    // A handle names one playing, not one file: the same path played twice gives two different
    // handles, neither of them 0.
    EXPECT_NE(h1, 0u);
    EXPECT_NE(h2, 0u);
    EXPECT_NE(h1, h2);
    EXPECT_EQ(audio->effectsPlayed(), (std::vector<std::string>{"a.mp3", "a.mp3"}));
    audio->clear();
    EXPECT_TRUE(audio->calls().empty());
}

TEST(AudioEngineDefault, SilentBackendKeepsStateWithoutADevice) {
    // Dropped first, so that getInstance supplies the default backend and not one left by an
    // earlier test.
    AudioEngine::destroyInstance();
    AudioEngine* a = AudioEngine::getInstance();
    ASSERT_NE(a, nullptr);
    a->playBackgroundMusic("x.mp3", true);
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    a->pauseBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    a->setBackgroundMusicVolume(3.0f);
    EXPECT_FLOAT_EQ(a->getBackgroundMusicVolume(), 1.0f);
    EXPECT_NE(a->playEffect("y.mp3"), 0u);
    AudioEngine::destroyInstance();
}

// A sound device that opens after the game began: the backend handed over takes the
// volumes and the looping track the silent default was told about, in the state it is in.
TEST(AudioEngineHandOver, LaterBackendTakesOverWhatTheSilentOneWasTold) {
    // before gives its commands to the silent default; track and playing are what the backend
    // handed over must then report.
    struct Case {
        const char* what;
        void (*before)(AudioEngine&);
        const char* track;  // what the new backend then plays ("" nothing)
        bool playing;
    };
    const Case cases[] = {
        {"nothing asked", [](AudioEngine&) {}, "", false},
        {"a looping track", [](AudioEngine& a) { a.playBackgroundMusic("theme.mp3", true); }, "theme.mp3", true},
        {"a looping track, paused",
         [](AudioEngine& a) {
             a.playBackgroundMusic("theme.mp3", true);
             a.pauseBackgroundMusic();
         },
         "theme.mp3", false},
        {"a looping track, stopped",
         [](AudioEngine& a) {
             a.playBackgroundMusic("theme.mp3", true);
             a.stopBackgroundMusic();
         },
         "", false},
        {"a one-shot track (over by now)", [](AudioEngine& a) { a.playBackgroundMusic("jingle.mp3", false); }, "", false},
        {"the last of two tracks",
         [](AudioEngine& a) {
             a.playBackgroundMusic("theme.mp3", true);
             a.playBackgroundMusic("game.mp3", true);
         },
         "game.mp3", true},
    };
    for (const Case& c : cases) {
        // Without this the recorder from the previous case would still be the instance, and a
        // hand-over from a real backend carries nothing across.
        AudioEngine::destroyInstance();
        AudioEngine* silent = AudioEngine::getInstance();
        // The two volumes differ, so swapping them during the hand-over would fail the checks
        // below.
        silent->setBackgroundMusicVolume(0.25f);
        silent->setEffectsVolume(0.0f);
        c.before(*silent);
        auto* later = new RecordingAudio();
        AudioEngine::handOver(later);
        EXPECT_EQ(AudioEngine::getInstance(), later) << c.what;
        EXPECT_FLOAT_EQ(later->getBackgroundMusicVolume(), 0.25f) << c.what;
        EXPECT_FLOAT_EQ(later->getEffectsVolume(), 0.0f) << c.what;
        EXPECT_EQ(later->currentMusic(), c.track) << c.what;
        EXPECT_EQ(later->isBackgroundMusicPlaying(), c.playing) << c.what;
    }
    // From a real backend to another nothing is carried over: it is setInstance.
    auto* first = RecordingAudio::install();
    first->playBackgroundMusic("theme.mp3", true);
    auto* second = new RecordingAudio();
    AudioEngine::handOver(second);
    EXPECT_EQ(AudioEngine::getInstance(), second);
    // An empty log shows that neither a play command nor a volume command reached the second
    // recorder.
    EXPECT_TRUE(second->calls().empty());
    AudioEngine::destroyInstance();
}
