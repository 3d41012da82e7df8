/*
 * Picks the font for alert labels, even without a string table.
 */
#include "menus/CCAlertFont.h"

#include "util/LocalizedString.h"

const char* AlertLabelFont() {
    if (const LocalizedString* strings = LocalizedString::Share()) return strings->GetFont(false);
    return fontsName[1];
}
