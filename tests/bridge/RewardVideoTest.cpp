// A watched video's reward reaches only the flow that asked for it: a free coin never
// starts a replay and a replay video never pays a coin.
#include <gtest/gtest.h>

#include <string>

#include "FakeJava.h"
#include "bridge/BridgeState.h"
#include "bridge/RewardVideo.h"

namespace {

class RewardVideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        bridge::ResetState();
        RewardVideo::Reset();
        java.addMethod("onCB_RewardStatus", "()I");
        java.addMethod("onCB_ShowReward", "()V");
        status(-1);
    }
    void TearDown() override { RewardVideo::Reset(); }

    void status(int value) { java.intAnswers["onCB_RewardStatus"] = value; }
    int calls(const std::string& name) const {
        int n = 0;
        for (const std::string& c : java.calls) n += c == name + "()";
        return n;
    }

    FakeJava java;
};

TEST_F(RewardVideoTest, ShowStartsTheVideoAndTakeReadsTheStatusOncePerCall) {
    RewardVideo::Show(RewardAsker::Shop);
    EXPECT_EQ(calls("onCB_ShowReward"), 1);
    EXPECT_TRUE(RewardVideo::Waiting(RewardAsker::Shop));
    EXPECT_FALSE(RewardVideo::Waiting(RewardAsker::Replay));
    EXPECT_EQ(RewardVideo::Take(RewardAsker::Shop), RewardResult::None);
    EXPECT_EQ(calls("onCB_RewardStatus"), 1);
    EXPECT_EQ(java.liveLocalRefs(), 0u);
    EXPECT_TRUE(java.faults.empty());
}

// Each row: who asked, which status the Java side reports (and keeps reporting, in case
// it repeats a value), and what each flow sees over five polls.
struct Route {
    const char* name;
    bool shopAsked;
    bool replayAsked;  // asked after the shop when both did: the last video wins
    int status;
    int shopWatched, shopNotWatched, replayWatched, replayNotWatched;
};

class RewardRouting : public RewardVideoTest, public ::testing::WithParamInterface<Route> {};

TEST_P(RewardRouting, OnlyTheAskerGetsTheResultAndOnlyOnce) {
    const Route& r = GetParam();
    if (r.shopAsked) RewardVideo::Show(RewardAsker::Shop);
    if (r.replayAsked) RewardVideo::Show(RewardAsker::Replay);
    status(r.status);
    int seen[2][3] = {};
    for (int frame = 0; frame < 5; ++frame) {
        // Both flows poll every frame, in either order.
        const RewardAsker first = frame % 2 ? RewardAsker::Shop : RewardAsker::Replay;
        const RewardAsker second = frame % 2 ? RewardAsker::Replay : RewardAsker::Shop;
        ++seen[static_cast<int>(first)][static_cast<int>(RewardVideo::Take(first))];
        ++seen[static_cast<int>(second)][static_cast<int>(RewardVideo::Take(second))];
    }
    EXPECT_EQ(seen[0][1], r.shopWatched);
    EXPECT_EQ(seen[0][2], r.shopNotWatched);
    EXPECT_EQ(seen[1][1], r.replayWatched);
    EXPECT_EQ(seen[1][2], r.replayNotWatched);
}

INSTANTIATE_TEST_SUITE_P(
    Askers, RewardRouting,
    ::testing::Values(Route{"nobody_asked_watched", false, false, 1, 0, 0, 0, 0},
                      Route{"shop_watched", true, false, 1, 1, 0, 0, 0},
                      Route{"shop_skipped", true, false, 2, 0, 1, 0, 0},
                      Route{"replay_watched", false, true, 1, 0, 0, 1, 0},
                      Route{"replay_skipped", false, true, 2, 0, 0, 0, 1},
                      Route{"shop_then_replay_watched", true, true, 1, 0, 0, 1, 0},
                      Route{"shop_no_answer_yet", true, false, 0, 0, 0, 0, 0},
                      Route{"replay_no_java_side", false, true, -1, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<Route>& info) { return std::string(info.param.name); });

// The shop was closed while its video ran; the play screen polls when the video ends.
// The coin is kept for the shop, which pays it when it polls again; the replay gets nothing.
TEST_F(RewardVideoTest, AResultForAFlowThatIsNotPollingWaitsForIt) {
    RewardVideo::Show(RewardAsker::Shop);
    status(1);
    EXPECT_EQ(RewardVideo::Take(RewardAsker::Replay), RewardResult::None);
    status(-1);
    EXPECT_EQ(RewardVideo::Take(RewardAsker::Replay), RewardResult::None);
    EXPECT_EQ(RewardVideo::Take(RewardAsker::Shop), RewardResult::Watched);
    EXPECT_EQ(RewardVideo::Take(RewardAsker::Shop), RewardResult::None);
}

// Two videos watched one after the other pay twice.
TEST_F(RewardVideoTest, EachWatchedVideoPaysOnce) {
    int coins = 0;
    for (int video = 0; video < 3; ++video) {
        RewardVideo::Show(RewardAsker::Shop);
        status(-1);
        for (int frame = 0; frame < 3; ++frame) coins += RewardVideo::Take(RewardAsker::Shop) == RewardResult::Watched;
        status(1);
        for (int frame = 0; frame < 3; ++frame) coins += RewardVideo::Take(RewardAsker::Shop) == RewardResult::Watched;
    }
    EXPECT_EQ(coins, 3);
}

}  // namespace
