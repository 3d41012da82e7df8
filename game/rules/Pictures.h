#pragma once
// Sprite-frame names of the tile backgrounds and icons.

#include <string>

namespace rules {

// "c1.png" .. "c5.png" for colour codes 1..5; empty for any other code.
std::string tileBackgroundName(int type);

// "icon1d.png" .. "icon12d.png" for icon indices 0..11; empty for any other index.
std::string iconPictureName(int iconIndex);

}  // namespace rules
