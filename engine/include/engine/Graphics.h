#pragma once
// Whole-context graphics operations for hosts and tests: bringing drawing back after a
// lost GL context, and reading the framebuffer back as pixels or a PNG file.
#include <cstdint>
#include <string>

#include "engine/Image.h"

namespace engine {

// Call once a new GL context is current after the old one was lost (on Android: the
// renderer start hook on every surface after the first). Forgets cached GL state,
// rebuilds the current renderer's shaders and buffers, reloads every texture from its
// file (or kept pixels) and re-creates render targets. Returns the number of textures
// that could not be reloaded.
int restoreGraphicsContext();

// Reads w x h pixels at (x, y) (origin bottom-left) of the bound framebuffer into an
// image with rows top-down, ready to be written as PNG.
bool readFramebuffer(int x, int y, int w, int h, Image& out);
// Reads the w x h framebuffer (from the origin) and writes it to path as PNG.
bool saveFramebufferPNG(const std::string& path, int w, int h);

// Whether a space-separated extension list (GL, EGL, GLX) names this extension exactly.
bool hasExtensionName(const char* list, const char* name);

}  // namespace engine
