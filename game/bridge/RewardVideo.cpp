#include "bridge/RewardVideo.h"

#include "bridge/ObjCalls.h"

namespace {

constexpr int kAskers = 2;
constexpr int kNobody = -1;

// The flow whose video runs now, and each flow's result not yet taken.
int g_asker = kNobody;
RewardResult g_kept[kAskers] = {RewardResult::None, RewardResult::None};

int Index(RewardAsker asker) { return static_cast<int>(asker); }

}  // namespace

void RewardVideo::Show(RewardAsker asker) {
    g_asker = Index(asker);
    ObjCalls::ADS_ShowReward();
}

RewardResult RewardVideo::Take(RewardAsker asker) {
    const int status = ObjCalls::ADS_GetRewardStatus();
    if ((status == 1 || status == 2) && g_asker != kNobody) {
        // The end of the running video belongs to whoever started it. A status still
        // reported after that (the Java side repeats it) finds nobody and is dropped.
        g_kept[g_asker] = status == 1 ? RewardResult::Watched : RewardResult::NotWatched;
        g_asker = kNobody;
    }
    const RewardResult result = g_kept[Index(asker)];
    g_kept[Index(asker)] = RewardResult::None;
    return result;
}

bool RewardVideo::Waiting(RewardAsker asker) { return g_asker == Index(asker); }

void RewardVideo::Reset() {
    g_asker = kNobody;
    for (RewardResult& kept : g_kept) kept = RewardResult::None;
}
