#pragma once
// The main menu's doors to the progress screens: the achievement list, the shop, and
// whether an achievement reward waits to be claimed (the mark on the achievement button).
namespace engine {
class Node;
}

// A new dialog, or null when it cannot be made (the menu then adds nothing).
engine::Node* CreateAchievementList();
engine::Node* CreateShopDialog();
bool MainMenuHasClaimableReward();
