/*
 * Maps the open dialogs to one back-key action; the first match in test order wins.
 */
#include "menus/BackKeyRule.h"

MainBackKey DecideMainBackKey(const MainMenuDialogs& open) {
    if (open.dailyBonus) return MainBackKey::Nothing;
    if (open.shop) return MainBackKey::CloseShop;
    if (open.achievements) return MainBackKey::CloseAchievements;
    if (open.exitPrompt) return MainBackKey::Quit;
    return MainBackKey::ShowExitPrompt;
}
