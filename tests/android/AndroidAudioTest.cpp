// The Android audio backend's bookkeeping over a fake player device: what reaches the
// device for each engine call, the voice limit, pause-all / resume-all, volumes.
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/AndroidAudio.h"
#include "engine/FileUtils.h"
#include "support/TempDir.h"

namespace {

using engine::AndroidAudio;

// What the backend has asked of one device player. The volume starts at -1, outside the valid
// range, so a player whose volume was never set fails the volume checks.
struct FakePlayer {
    std::string path;
    bool loop = false;
    std::string state = "stopped";  // stopped, playing, paused
    float volume = -1;
    bool finished = false;
    int rewinds = 0;
};

// Records the calls in a map owned by the fixture, so tests can still inspect the players after
// the backend has taken ownership of this object.
class FakeOutput : public engine::AudioOutput {
public:
    explicit FakeOutput(std::map<int, FakePlayer>* players) : players_(players) {}
    // Ids are incremented before use and start at 1, which leaves 0 to mean failure. A failed
    // create uses up no id and adds no player.
    int createPlayer(const std::string& fullPath, bool loop) override {
        if (failCreate) return 0;
        (*players_)[++lastId_] = FakePlayer{fullPath, loop};
        return lastId_;
    }
    void destroyPlayer(int p) override { players_->erase(p); }
    void play(int p) override { at(p).state = "playing"; at(p).finished = false; }
    void pause(int p) override { at(p).state = "paused"; }
    // Each stop counts as a rewind, which lets a test tell a restart from the beginning apart from
    // a plain resume.
    void stop(int p) override { at(p).state = "stopped"; ++at(p).rewinds; at(p).finished = false; }
    void setVolume(int p, float v) override { at(p).volume = v; }
    // A destroyed player counts as finished here, while the other calls go through at() and throw
    // for an unknown id, failing the test.
    bool isFinished(int p) override { return players_->count(p) == 0 || at(p).finished; }
    bool failCreate = false;

private:
    FakePlayer& at(int p) { return players_->at(p); }
    std::map<int, FakePlayer>* players_;
    int lastId_ = 0;
};

class AndroidAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        // The files only have to exist for the backend to find them; the fake device never reads
        // their content.
        for (const char* name : {"sound/theme.mp3", "sound/pop.mp3", "sound/click.mp3"}) dir.write(name, "ID3");
        engine::FileUtils::getInstance()->setResourceRoot(dir.path());
        auto out = std::make_unique<FakeOutput>(&players);
        // The raw pointer is taken before the move and stays valid only as long as audio lives.
        output = out.get();
        audio = std::make_unique<AndroidAudio>(std::move(out));
    }
    void TearDown() override {
        // The backend goes first, while the players map and the file utilities it may use still
        // exist.
        audio.reset();
        engine::FileUtils::destroyInstance();
    }
    // The players in a given state, by path.
    std::vector<std::string> inState(const std::string& state) const {
        // Names come out in order of player id, which is the order of creation, and without their
        // folder.
        std::vector<std::string> out;
        for (const auto& [id, p] : players)
            if (p.state == state) out.push_back(p.path.substr(p.path.rfind('/') + 1));
        return out;
    }
    // Points into the map, so it is looked up afresh after each engine call; null means that the
    // track has no player.
    const FakePlayer* musicPlayer() const {
        for (const auto& [id, p] : players)
            if (p.path.find("theme") != std::string::npos) return &p;
        return nullptr;
    }

    TempDir dir;
    std::map<int, FakePlayer> players;
    FakeOutput* output = nullptr;
    std::unique_ptr<AndroidAudio> audio;
};

// Walks one looping track through its whole life and checks after each call both what the device
// was told and what the backend reports.
TEST_F(AndroidAudioTest, MusicPlaysPausesResumesAndStopsKeepingItsPlayer) {
    audio->setBackgroundMusicVolume(0.5f);
    audio->playBackgroundMusic("sound/theme.mp3", true);
    ASSERT_NE(musicPlayer(), nullptr);
    EXPECT_EQ(musicPlayer()->path, dir.file("sound/theme.mp3"));
    EXPECT_TRUE(musicPlayer()->loop);
    EXPECT_EQ(musicPlayer()->state, "playing");
    EXPECT_FLOAT_EQ(musicPlayer()->volume, 0.5f);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    audio->pauseBackgroundMusic();
    EXPECT_EQ(musicPlayer()->state, "paused");
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_EQ(musicPlayer()->state, "playing");

    audio->stopBackgroundMusic();
    ASSERT_NE(musicPlayer(), nullptr) << "a stop keeps the track's player";
    EXPECT_EQ(musicPlayer()->state, "stopped");
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_EQ(musicPlayer()->state, "stopped") << "resume does not restart a stopped track";

    // The same file again starts from the beginning on the same player.
    audio->playBackgroundMusic("sound/theme.mp3", true);
    EXPECT_EQ(players.size(), 1u);
    // The explicit stop gave the first rewind and playing the same track again gives the second,
    // so the backend stops the kept player before it starts it.
    EXPECT_EQ(musicPlayer()->rewinds, 2);
    EXPECT_EQ(musicPlayer()->state, "playing");
}

TEST_F(AndroidAudioTest, OneShotMusicStopsCountingAsPlayingAtItsEnd) {
    audio->playBackgroundMusic("sound/theme.mp3", false);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    // Only the finished mark changes and the state stays "playing", so the backend has to ask the
    // device instead of trusting its own last command.
    players.begin()->second.finished = true;
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

// Asking for a different track destroys the old player, even when the new file cannot be found;
// the music then falls silent instead of the old track playing on.
TEST_F(AndroidAudioTest, AnotherTrackOrAMissingFileReplacesTheMusicPlayer) {
    audio->playBackgroundMusic("sound/theme.mp3", true);
    audio->playBackgroundMusic("sound/pop.mp3", true);
    EXPECT_EQ(inState("playing"), std::vector<std::string>{"pop.mp3"});
    EXPECT_EQ(players.size(), 1u);
    audio->playBackgroundMusic("sound/missing.mp3", true);
    EXPECT_TRUE(players.empty());
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();  // nothing to pause, nothing to crash
    audio->resumeBackgroundMusic();
}

// Handles are non-zero and distinct, so 0 is free to report a sound that did not start.
TEST_F(AndroidAudioTest, EffectsGetHandlesAndMissingFilesOrDeviceFailuresGetZero) {
    audio->setEffectsVolume(0.25f);
    const unsigned a = audio->playEffect("sound/pop.mp3");
    const unsigned b = audio->playEffect("sound/click.mp3");
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    for (const auto& [id, p] : players) {
        EXPECT_FALSE(p.loop);
        EXPECT_FLOAT_EQ(p.volume, 0.25f);
    }
    EXPECT_EQ(audio->playEffect("sound/missing.mp3"), 0u);
    output->failCreate = true;
    EXPECT_EQ(audio->playEffect("sound/pop.mp3"), 0u);
    // The two failed calls take no voice: only the pop and click from the start are counted.
    EXPECT_EQ(audio->voicesInUse(), 2);
}

// Covers both ways a voice is freed: taking the oldest when all are busy, and releasing the
// finished ones before a new sound starts.
TEST_F(AndroidAudioTest, FinishedVoicesAreReusedAndTheOldestGivesWayAtTheLimit) {
    for (int i = 0; i < AndroidAudio::kMaxEffectVoices; ++i) audio->playEffect("sound/pop.mp3");
    EXPECT_EQ(players.size(), std::size_t(AndroidAudio::kMaxEffectVoices));
    // Ids only grow and the map is sorted by id, so its first entry is the oldest voice.
    const int oldest = players.begin()->first;
    audio->playEffect("sound/click.mp3");
    EXPECT_EQ(players.size(), std::size_t(AndroidAudio::kMaxEffectVoices));
    EXPECT_EQ(players.count(oldest), 0u) << "the oldest voice is taken";

    for (auto& [id, p] : players) p.finished = true;
    audio->playEffect("sound/pop.mp3");
    // With every voice marked finished, one more effect releases them all, not just one, and
    // leaves only itself.
    EXPECT_EQ(players.size(), 1u) << "finished voices are released first";
    EXPECT_EQ(audio->voicesInUse(), 1);
}

TEST_F(AndroidAudioTest, ResumeAllContinuesOnlyWhatPauseAllPaused) {
    audio->playEffect("sound/pop.mp3");
    audio->playEffect("sound/click.mp3");
    audio->pauseAllEffects();
    EXPECT_EQ(inState("paused").size(), 2u);
    // A sound started while the others are held plays at once and is not touched by resume.
    audio->playEffect("sound/pop.mp3");
    audio->pauseAllEffects();  // twice: each voice still resumes once
    audio->resumeAllEffects();
    // The two sounds paused at first and the one started between the pauses are all playing again.
    EXPECT_EQ(inState("playing").size(), 3u);
    EXPECT_TRUE(inState("paused").empty());

    audio->stopAllEffects();
    EXPECT_TRUE(players.empty());
    EXPECT_EQ(audio->voicesInUse(), 0);
}

// Both volumes are set after the players exist, so this checks that a change reaches sounds
// already playing and not only later ones.
TEST_F(AndroidAudioTest, VolumesAreClampedAndReachEveryPlayer) {
    audio->playBackgroundMusic("sound/theme.mp3", true);
    audio->playEffect("sound/pop.mp3");
    audio->setEffectsVolume(3.0f);
    audio->setBackgroundMusicVolume(-1.0f);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
    // Only the music loops here, so the loop flag tells which volume to expect: -1 clamped to 0
    // for the music, 3 clamped to 1 for the effect.
    for (const auto& [id, p] : players) EXPECT_FLOAT_EQ(p.volume, p.loop ? 0.0f : 1.0f) << p.path;
}

// The scale is 2000 * log10(gain), held between -9600 and 0. A gain of 0.5 gives about -602.06, so
// -602, and 1e-6 would give -12000 but stops at -9600.
TEST(AndroidAudioVolume, GainMapsToMillibels) {
    struct Case {
        float gain;
        int millibel;
    };
    const Case cases[] = {{1.0f, 0}, {2.0f, 0}, {0.5f, -602}, {0.1f, -2000}, {0.01f, -4000},
                          {1e-6f, -9600}, {0.0f, -9600}, {-1.0f, -9600}};
    for (const Case& c : cases) EXPECT_EQ(engine::volumeToMillibel(c.gain), c.millibel) << c.gain;
    // NaN fails every comparison and could slip through a plain range check, so it is tested on
    // its own and must come out as silence.
    EXPECT_EQ(engine::volumeToMillibel(std::numeric_limits<float>::quiet_NaN()), -9600);
}

// On a build without OpenSL the factory gives no output, and install reports false instead of
// setting up a backend with no device.
TEST(AndroidAudioInstall, WithoutOpenSLTheSilentBackendStays) {
    EXPECT_EQ(engine::createOpenSLOutput(), nullptr);
    EXPECT_FALSE(AndroidAudio::install());
}

}  // namespace
