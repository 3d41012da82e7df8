#pragma once

// Ids and addresses supplied with the app at build time (CMake cache settings).
namespace BuildSettings {

const char* AdAppID();
const char* AdBannerUnitID();
const char* AdInterstitialUnitID();
const char* AdRewardUnitID();
const char* VideoAdGameID();
const char* LeaderboardID();   // what the level end passes to ObjCalls::ReportScore
const char* StorePageURL();    // the publisher's page, opened by ObjCalls::ShowMoreApps

}  // namespace BuildSettings
