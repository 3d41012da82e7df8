#pragma once
// Who asked for the rewarded video on screen. The Java side reports one reward status for
// whatever video ran last, and two flows poll it: the shop (a free coin) and the play
// screen (a replay of a failed level). A video is started through Show() with its asker;
// Take() reads the status once and hands a result only to the flow that asked, so a free
// coin never starts a replay and a replay video never pays a coin. A result for a flow
// that is not polling right now (the shop was closed while its video ran) is kept for it
// until it next polls; a result nobody asked for is dropped. Main thread only.

enum class RewardAsker : int { Shop = 0, Replay = 1 };

enum class RewardResult : int {
    None = 0,        // nothing for this asker yet
    Watched = 1,     // the video was watched: the reward is due, once
    NotWatched = 2,  // the video ended without reward
};

class RewardVideo {
public:
    RewardVideo() = delete;

    // Remembers the asker, then starts the video (ObjCalls::ADS_ShowReward). A later
    // Show replaces the asker: the Java side plays one video at a time.
    static void Show(RewardAsker asker);
    // One call to ObjCalls::ADS_GetRewardStatus, then this asker's result (handed out once).
    static RewardResult Take(RewardAsker asker);
    // True while a video started by this asker has not reported its end yet.
    static bool Waiting(RewardAsker asker);

    // Back to the state at library load; for tests only.
    static void Reset();
};
