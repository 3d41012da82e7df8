#pragma once
// The two bitmap fonts of the achievement screens, with the English ones when no string
// table is loaded (a screen built by a test).
const char* AchievementPlainFont();
const char* AchievementOutlinedFont();
