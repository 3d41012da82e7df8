#pragma once
// The resource names the game's screens ask for, exactly as they ask for them.
// Names read from tables at run time (achievement icons, gift pictures) are not here:
// the checks read them from the shipped tables the way the game does.
#include <string>
#include <vector>

namespace assets_test {

// The atlas the start-up screen loads.
inline const char* const kAtlasPlist = "pic.plist";
inline const char* const kAtlasTexture = "pic.png";

// Atlas frames, grouped by what they are for.
inline std::vector<std::string> tileBackgroundFrames() {
    return {"c1.png", "c2.png", "c3.png", "c4.png", "c5.png"};
}
inline std::vector<std::string> tileIconFrames() {
    std::vector<std::string> out;
    for (int i = 1; i <= 12; ++i) out.push_back("icon" + std::to_string(i) + "d.png");
    return out;
}
inline std::vector<std::string> interfaceFrames() {
    return {"btn_v.png",       "btn_x.png",      "btn_down.png",    "coins.png",   "hammer.png",
            "handsaw.png",     "icon_ads.png",   "pause.png",       "sound_on.png", "sound_off.png",
            "achievement.png", "achi_mark.png",  "leaderboard.png", "moregames.png", "refresh.png"};
}
// Stretched as 9-slice boxes with the default insets.
inline std::vector<std::string> nineSliceFrames() { return {"wood1.png", "empty_btn.png", "empty2_btn.png"}; }

// Pictures with words: one copy per language folder "pic/<code>".
inline std::vector<std::string> languagePictures() {
    return {"play.png", "continue.png", "menu.png",     "awesome.png", "loose.png",
            "word_ready.png", "word_go.png", "logo.png", "animals.png"};
}

// Backgrounds stretched over the window, and the publisher splash.
inline std::vector<std::string> backgroundPictures() { return {"game_bg.png", "main_bg.png"}; }
inline const char* const kSplashPicture = "tindrel_logo.png";

// Sounds as the screens name them (some through the search path "sound", some with
// the folder in the name).
inline std::vector<std::string> effectSounds() {
    return {"click.mp3",       "pop.mp3",          "pop01.mp3",          "pop02.mp3",
            "pop03.mp3",       "sound/click.mp3",  "sound/select.mp3",   "sound/pop03.mp3",
            "sound/game-win.mp3", "sound/game-fail.mp3"};
}
inline const char* const kMusicTheme = "sound/mainTheme.mp3";
inline const double kMusicThemeMinimumSeconds = 30.0;

// Tables and their columns as the game reads them.
inline const char* const kAchievementTable = "Achievement.csv";
inline const char* const kDailyBonusTable = "DailyBonus.csv";
inline const int kAchievementRows = 15;
inline const int kDailyBonusRows = 7;
inline std::vector<std::string> achievementColumns() {
    return {"ID", "Achievement_Name_EN", "Achievement_Name_TC", "Achievement_Name_JP", "Icon",
            "Target_01", "Target_02", "Target_03", "Target_04", "Target_05"};
}
inline std::vector<std::string> dailyBonusColumns() { return {"type", "count", "Icon"}; }
// The column the game reads names from: "Achievement_Name_" and the language code.
inline std::string achievementNameColumn(const std::string& code) { return "Achievement_Name_" + code; }

// String files, "pic/String<code>.txt".
inline std::string stringFile(const std::string& code) { return "pic/String" + code + ".txt"; }

// The packed archive and what it has to hold at least.
inline const char* const kArchive = "Resources.zip";
inline std::vector<std::string> requiredArchiveEntries() {
    return {"pic/StringEN.txt", "pic/StringTC.txt", "Achievement.csv", "DailyBonus.csv", "pic/pic.plist",
            "pic/pic.png"};
}

// Characters the number labels add around their numbers: the formats "%s : %d",
// "%s\n%d", " %d", "x%d", "X %d", "%d/%d" and "%s%d" with decimal numbers.
inline const char* const kNumberLabelCharacters = "0123456789 :/xX";

}  // namespace assets_test
