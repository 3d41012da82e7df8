#include "menus/MainMenuDialogs.h"

// The achievement list, the shop and the achievement model are not in the game yet:
// their buttons open nothing and no reward is shown.
engine::Node* CreateAchievementList() { return nullptr; }
engine::Node* CreateShopDialog() { return nullptr; }
bool MainMenuHasClaimableReward() { return false; }
