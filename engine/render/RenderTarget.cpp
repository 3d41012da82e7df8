/*
 * Lets drawing go into a texture through a framebuffer object. create builds both, begin pushes
 * the target onto the GL renderer, end pops it again, and readPixels copies the picture back. Each
 * target registers itself in a shared list, so that recreateAll can give it a new framebuffer
 * after a lost context.
 */
#include "engine/RenderTarget.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <vector>

#include "engine/GLRenderer.h"
#include "engine/Graphics.h"

namespace engine {

namespace {
std::vector<RenderTarget*>& liveTargets() {
    // Targets destroyed while the program exits can still take themselves off the list.
    static auto* live = new std::vector<RenderTarget*>();  // never destroyed, like the texture list
    return *live;
}
}  // namespace

RenderTarget::RenderTarget(int w, int h) : width_(w), height_(h) { liveTargets().push_back(this); }

RenderTarget::~RenderTarget() {
    auto& live = liveTargets();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
}

std::unique_ptr<RenderTarget> RenderTarget::create(int pixelW, int pixelH) {
    if (pixelW <= 0 || pixelH <= 0 || pixelW > 8192 || pixelH > 8192) return nullptr;
    std::unique_ptr<RenderTarget> t(new RenderTarget(pixelW, pixelH));
    // On failure the unique_ptr destroys the target, which also unregisters it and deletes its
    // framebuffer.
    if (!t->build()) return nullptr;
    return t;
}

bool RenderTarget::build() {
    // A rebuild keeps the texture it already has; only the framebuffer is new.
    if (!texture_) texture_ = Texture2D::createRenderTarget(width_, height_);
    if (!texture_) return false;
    // The caller may be drawing into another framebuffer, so its binding is saved here and put
    // back whether or not the new one is complete.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->glName(), 0);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return complete;
}

void RenderTarget::begin(Renderer& renderer, const Rect& worldRect, std::optional<Color4B> clear) {
    auto* gl = dynamic_cast<GLRenderer*>(&renderer);
    // A second begin before end does nothing, as active_ is still set.
    if (!gl || active_) return;  // other renderers (test doubles) draw nothing here
    active_ = gl;
    texture_->contentChanged();
    gl->pushTarget(fbo_, width_, height_, worldRect);
    if (!clear) return;
    // glClear obeys the scissor box, so with the test left on only part of the target might be
    // cleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(clear->r / 255.f, clear->g / 255.f, clear->b / 255.f, clear->a / 255.f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void RenderTarget::end() {
    if (auto* gl = dynamic_cast<GLRenderer*>(active_)) gl->popTarget();
    active_ = nullptr;
}

bool RenderTarget::readPixels(Image& out) const {
    // The flush must come before the bind below, or queued quads would be drawn into this target.
    if (Renderer* r = Renderer::current()) r->flush();  // pending quads belong to the bound target
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    bool ok = readFramebuffer(0, 0, width_, height_, out);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return ok;
}

void RenderTarget::recreate() {
    // Names of the lost context are not deleted. The texture object stays (sprites
    // hold it); Texture2D::reloadAll has already given it new storage.
    fbo_ = 0;
    // build overwrites fbo_ with a newly generated name and attaches the existing texture to it.
    build();
}

void RenderTarget::recreateAll() {
    for (RenderTarget* t : liveTargets()) t->recreate();
}

}  // namespace engine
