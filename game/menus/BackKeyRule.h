#pragma once
// What the back key does on the main menu, decided from which dialogs are open. The
// daily gift's layer holds the key while it exists; otherwise the topmost dialog closes
// (shop before achievement list); with none open the first press asks and a press while
// the exit prompt is up quits.

enum class MainBackKey {
    Nothing,          // the daily gift is deciding or offering
    CloseShop,
    CloseAchievements,
    Quit,
    ShowExitPrompt,
};

struct MainMenuDialogs {
    bool dailyBonus = false;
    bool shop = false;
    bool achievements = false;
    bool exitPrompt = false;
};

MainBackKey DecideMainBackKey(const MainMenuDialogs& open);
