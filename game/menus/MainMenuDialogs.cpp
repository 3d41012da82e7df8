/*
 * Turns the achievement store's pointer answer, null for none, into a plain bool.
 */
#include "menus/MainMenuDialogs.h"

#include "progress/AchievementInfo.h"

bool MainMenuHasClaimableReward() { return AchievementInfo::Share()->HasReward() != nullptr; }
