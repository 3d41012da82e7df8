/*
 * Holds the graphics work that spans several classes: rebuilding GL objects after a lost context,
 * reading pixels back and matching extension names. Pixels pass through readFramebuffer, which
 * flushes queued drawing, reads the bound framebuffer and turns the rows over; saveFramebufferPNG
 * hands that picture to writePNG. Apart from the name match, the work needs a current GL context.
 */
#include "engine/Graphics.h"

#include <GLES2/gl2.h>

#include <cstring>

#include "engine/GLRenderer.h"
#include "engine/RedrawMark.h"
#include "engine/Texture2D.h"
#include "engine/RenderTarget.h"

namespace engine {

int restoreGraphicsContext() {
    if (auto* gl = dynamic_cast<GLRenderer*>(Renderer::current())) gl->resetGraphicsState();
    // Textures come before render targets, because recreateAll attaches each target's texture to a
    // new framebuffer.
    int failed = Texture2D::reloadAll();
    RenderTarget::recreateAll();
    markForRedraw();  // the new context holds no picture yet
    return failed;
}

bool readFramebuffer(int x, int y, int w, int h, Image& out) {
    out = Image{};
    if (w <= 0 || h <= 0) return false;
    if (auto* r = Renderer::current()) r->flush();
    std::vector<uint8_t> rows(size_t(w) * size_t(h) * 4);
    while (glGetError() != GL_NO_ERROR) {
    }  // only this read's errors count
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    if (glGetError() != GL_NO_ERROR) return false;
    out.width = w;
    out.height = h;
    out.rgba.resize(rows.size());
    // With h = 3, output row 0 copies GL row 2 and output row 2 copies GL row 0.
    const size_t stride = size_t(w) * 4;
    for (int row = 0; row < h; ++row)  // GL reads bottom-up; pictures are top-down
        std::memcpy(&out.rgba[size_t(row) * stride], &rows[size_t(h - 1 - row) * stride], stride);
    return true;
}

bool hasExtensionName(const char* list, const char* name) {
    if (!list || !name || !*name) return false;
    const size_t len = std::strlen(name);
    // A hit counts only as a whole word: "GL_EXT_a" is not found inside "GL_EXT_ab".
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += len)
        if ((p == list || p[-1] == ' ') && (p[len] == ' ' || p[len] == '\0')) return true;
    return false;
}

bool saveFramebufferPNG(const std::string& path, int w, int h) {
    Image image;
    if (!readFramebuffer(0, 0, w, h, image)) return false;
    return writePNG(path, image);
}

}  // namespace engine
