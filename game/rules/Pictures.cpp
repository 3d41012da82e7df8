/*
 * Builds sprite-frame names, giving an empty string for values out of range.
 */
#include "rules/Pictures.h"

#include "rules/BoardTypes.h"

namespace rules {

std::string tileBackgroundName(int type) {
    // The lower bound also turns away kEmpty, so an empty cell gets no background.
    if (type < 1 || type > kColourCount) return {};
    return "c" + std::to_string(type) + ".png";
}

std::string iconPictureName(int iconIndex) {
    if (iconIndex < 0 || iconIndex >= kIconCount) return {};
    return "icon" + std::to_string(iconIndex + 1) + "d.png";
}

}  // namespace rules
