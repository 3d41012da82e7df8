#pragma once
// Pictures the engine demo draws for itself, so it runs without any shipped resource:
// a rounded tile, a rounded panel for 9-slicing, and a small pixel font written out as
// a BMFont (.fnt + .png) into a folder of the writable directory.
#include <memory>
#include <string>

#include "engine/Texture2D.h"

namespace demo {

// White pictures with soft edges; sprites tint them with their colour.
std::shared_ptr<engine::Texture2D> tileTexture();
std::shared_ptr<engine::Texture2D> panelTexture();

// Full path of the demo font, writing it first when it is not there yet.
// Empty when it cannot be written (labels then show nothing, the rest still runs).
std::string demoFontFile();

}  // namespace demo
