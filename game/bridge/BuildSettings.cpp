/*
 * Returns the ad, leaderboard and store page settings from preprocessor macros that the build must
 * define, so a missing one stops compilation and a changed one needs a rebuild.
 */
#include "bridge/BuildSettings.h"

namespace BuildSettings {

const char* AdAppID() { return HUEDROP_AD_APP_ID; }
const char* AdBannerUnitID() { return HUEDROP_AD_BANNER_UNIT_ID; }
const char* AdInterstitialUnitID() { return HUEDROP_AD_INTERSTITIAL_UNIT_ID; }
const char* AdRewardUnitID() { return HUEDROP_AD_REWARD_UNIT_ID; }
const char* VideoAdGameID() { return HUEDROP_VIDEO_AD_GAME_ID; }
const char* LeaderboardID() { return HUEDROP_LEADERBOARD_ID; }
const char* StorePageURL() { return HUEDROP_STORE_PAGE_URL; }

}  // namespace BuildSettings
