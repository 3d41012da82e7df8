#pragma once
// The window and desktop icon, made from the game's own art: a tile of the sprite
// atlas with its icon on top, as the board shows them. Read through the file-lookup
// service, so the resource root must be set first.
#include "engine/Image.h"

namespace engine {
class FileUtils;
}

namespace hosts {

// A square RGBA picture of the atlas's tile size; empty when the atlas is missing or
// does not hold the frames (the window then keeps the system's icon).
engine::Image makeWindowIcon();
// The same through the given service (a copy for another thread: FileUtils::cloneForThread).
engine::Image makeWindowIcon(engine::FileUtils& files);

}  // namespace hosts
