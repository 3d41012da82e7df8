/*
 * Asks the string table for the plain font and falls back to fontsName[0] without one.
 */
#include "progress/AchievementFonts.h"

#include "util/LocalizedString.h"

const char* AchievementPlainFont() {
    const LocalizedString* strings = LocalizedString::Share();
    return strings ? strings->GetFont(true) : fontsName[0];
}

const char* AchievementOutlinedFont() { return LocalizedLabelFont(); }
