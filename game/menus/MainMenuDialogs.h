#pragma once
// Whether an achievement reward waits to be claimed (the mark on the main menu's
// achievement button). The list and the shop themselves open through the Router.
bool MainMenuHasClaimableReward();
