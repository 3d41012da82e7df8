#include "menus/MainMenuDialogs.h"

#include "progress/AchiLayer.h"
#include "progress/AchievementInfo.h"
#include "progress/ShopLayer.h"

engine::Node* CreateAchievementList() { return AchiLayer::create(); }
engine::Node* CreateShopDialog() { return ShopLayer::create(); }
bool MainMenuHasClaimableReward() { return AchievementInfo::Share()->HasReward() != nullptr; }
