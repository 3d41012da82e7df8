/*
 * Gathers textured and plain quads into batches and draws them with OpenGL ES 2, either straight
 * away or from a recording. After beginFrame, drawQuads collects vertices, which go out when
 * texture, blending, clip or target changes, when the buffer fills, or at endFrame. After
 * beginPartialFrame, quads and clips are stored instead, and endPartialFrame replays them over the
 * whole frame or just over the given rectangles, where the lowest quads may come from an offscreen
 * backdrop texture. Pushing an offscreen target during a recording draws what was stored and
 * continues unrecorded. Clips and targets nest as stacks, and must be popped in reverse order.
 */
#include "engine/GLRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "QuadUtil.h"
#include "engine/Texture2D.h"

namespace engine {

namespace {
// Sizes the vertex buffer, the index buffer and the reserve of vertices_ alike, so drawQuads and
// replay must split at this count.
constexpr int kMaxQuadsPerCall = 4096;
// Other values of blendState_ are a BlendMode cast to int, or -1 when the GL state is unknown.
constexpr int kBlendOff = -2;  // blendState_ with GL_BLEND disabled
static_assert(sizeof(Quad) == 4 * sizeof(QuadVertex), "quads are copied as runs of vertices");  // 16384 vertices: indices fit 16 bits

// u_proj holds scale in xy and offset in zw, so one shader serves world coordinates (useProgram)
// and framebuffer pixels (blitBackdrop).
const char* kVertexShader = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform vec4 u_proj;
varying vec2 v_uv;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_pos * u_proj.xy + u_proj.zw, 0.0, 1.0);
    v_uv = a_uv;
    v_color = a_color;
}
)";

const char* kTexturedFragment = R"(
precision mediump float;
varying vec2 v_uv;
varying vec4 v_color;
uniform sampler2D u_tex;
void main() { gl_FragColor = texture2D(u_tex, v_uv) * v_color; }
)";

// The backdrop copied texel for texel: the coordinates need more than mediump on a tall
// screen, where the GPU has it.
const char* kBlitFragment = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec2 v_uv;
uniform sampler2D u_tex;
void main() { gl_FragColor = texture2D(u_tex, v_uv); }
)";

const char* kSolidFragment = R"(
precision mediump float;
varying vec2 v_uv;
varying vec4 v_color;
void main() { gl_FragColor = v_color; }
)";

// Returns 0 when the source does not compile; the failed shader object is deleted first, so
// nothing is left to free.
unsigned compile(GLenum type, const char* src) {
    unsigned s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(s);
        return 0;
    }
    return s;
}

unsigned link(const char* vs, const char* fs) {
    unsigned v = compile(GL_VERTEX_SHADER, vs);
    unsigned f = compile(GL_FRAGMENT_SHADER, fs);
    unsigned p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    // Fixed locations so one vertex layout serves both programs.
    glBindAttribLocation(p, 0, "a_pos");
    glBindAttribLocation(p, 1, "a_uv");
    glBindAttribLocation(p, 2, "a_color");
    glLinkProgram(p);
    // An attached shader is merely marked for deletion here; GL frees it together with the
    // program.
    glDeleteShader(v);
    glDeleteShader(f);
    return p;
}

// Rectangles that do not meet give zero size, not a negative one: spans 0..10 and 20..30 yield x
// 20 and width 0. An empty clip therefore stays empty through further nesting.
Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.getMinX(), b.getMinX());
    float y0 = std::max(a.getMinY(), b.getMinY());
    float x1 = std::min(a.getMaxX(), b.getMaxX());
    float y1 = std::min(a.getMaxY(), b.getMaxY());
    return Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
}
}  // namespace

// Needs a current GL context, since createGLObjects runs here. The 1x1 target keeps the world to
// pixel scale defined until the first frame sets a real one.
GLRenderer::GLRenderer() {
    vertices_.reserve(size_t(kMaxQuadsPerCall) * 4);
    scissors_.reserve(16);
    targetStack_.reserve(4);
    target_.world = Rect(0, 0, 1, 1);
    target_.pixels = Rect(0, 0, 1, 1);
    // HUEDROP_BACKDROP=0 draws partial frames without the cached backdrop (for comparing).
    if (const char* backdrop = std::getenv("HUEDROP_BACKDROP")) backdropEnabled_ = std::strcmp(backdrop, "0") != 0;
    // HUEDROP_OPAQUE=0 blends every batch, opaque ones too (for comparing).
    if (const char* opaque = std::getenv("HUEDROP_OPAQUE")) opaqueUnblended_ = std::strcmp(opaque, "0") != 0;
    createGLObjects();
}

// The GL names belong to the context, so it must still be current here. The global pointer is
// cleared only if it points at this renderer; another one made current meanwhile stays.
GLRenderer::~GLRenderer() {
    if (textured_.id) glDeleteProgram(textured_.id);
    if (solid_.id) glDeleteProgram(solid_.id);
    if (blit_.id) glDeleteProgram(blit_.id);
    freeBackdrop();
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (Renderer::current() == this) Renderer::setCurrent(nullptr);
}

// Makes programs and buffers without deleting earlier ones: the callers are the constructor, which
// has none, and resetGraphicsState, which has already zeroed the names.
void GLRenderer::createGLObjects() {
    textured_.id = link(kVertexShader, kTexturedFragment);
    textured_.uProj = glGetUniformLocation(textured_.id, "u_proj");
    textured_.uTex = glGetUniformLocation(textured_.id, "u_tex");
    solid_.id = link(kVertexShader, kSolidFragment);
    solid_.uProj = glGetUniformLocation(solid_.id, "u_proj");
    blit_.id = link(kVertexShader, kBlitFragment);
    blit_.uProj = glGetUniformLocation(blit_.id, "u_proj");
    blit_.uTex = glGetUniformLocation(blit_.id, "u_tex");

    std::vector<uint16_t> indices(size_t(kMaxQuadsPerCall) * 6);
    for (int q = 0; q < kMaxQuadsPerCall; ++q) {
        uint16_t base = uint16_t(q * 4);
        uint16_t* i = &indices[size_t(q) * 6];
        // Two triangles share the edge between corners 1 and 2. Quad 0 gives 0,1,2 and 2,1,3; quad
        // 1 gives 4,5,6 and 6,5,7. The pattern never changes, so the buffer is filled once.
        i[0] = base; i[1] = uint16_t(base + 1); i[2] = uint16_t(base + 2);
        i[3] = uint16_t(base + 2); i[4] = uint16_t(base + 1); i[5] = uint16_t(base + 3);
    }
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Storage only; drawPending and blitBackdrop write the start of it before each of their draws.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(kMaxQuadsPerCall) * 4 * sizeof(QuadVertex)), nullptr,
                 GL_DYNAMIC_DRAW);
    // Forget the cached state, so that the next draw selects its program and sets blending
    // whatever the context holds.
    boundProgram_ = 0;
    blendState_ = -1;
}

// For use once a new GL context has replaced the old one. Names are zeroed, not deleted: in the
// new context the same numbers could belong to other objects.
void GLRenderer::resetGraphicsState() {
    vertices_.clear();
    pendingTexture_ = nullptr;
    textured_ = Program{};
    solid_ = Program{};
    blit_ = Program{};
    vbo_ = ibo_ = 0;
    // The backdrop's names went with the old context; its picture is made again when it pays.
    backdropTex_ = backdropFbo_ = 0;
    backdropW_ = backdropH_ = 0;
    backdrop_.drop();
    // The recorded previous frame goes too, so the next partial frame has nothing to compare
    // itself with.
    havePrev_ = false;
    prevShown_ = false;
    targetStack_.clear();
    scissors_.clear();
    createGLObjects();  // the target is bound again by the next beginFrame
}

// Shared start of both kinds of frame: drops leftovers of the last one and takes the new geometry.
// It draws nothing.
void GLRenderer::startFrame(int fbWidth, int fbHeight, const Rect& viewportPixels, const Rect& designRect,
                            Color4B clear) {
    // Must run before fbWidth_ and fbHeight_ are overwritten below, as it compares with the last
    // frame's size.
    if (fbWidth != fbWidth_ || fbHeight != fbHeight_) {  // a new size: the backdrop shows nothing of it
        freeBackdrop();
        backdrop_.drop();
        havePrev_ = false;
        prevShown_ = false;
    }
    vertices_.clear();
    pendingTexture_ = nullptr;
    targetStack_.clear();
    scissors_.clear();
    drawCalls_ = 0;
    quads_ = 0;
    unblended_ = 0;
    // The frame goes to whatever framebuffer the host has bound (0 for a window, an
    // FBO for the headless context).
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    target_ = Target{};
    target_.fbo = unsigned(bound);
    target_.pixels = viewportPixels;
    target_.world = designRect;
    fbWidth_ = fbWidth;
    fbHeight_ = fbHeight;
    clear_ = clear;
}

// Starts a frame whose quads are drawn as they come. The host must have bound the destination
// framebuffer already, because startFrame reads that binding.
void GLRenderer::beginFrame(int fbWidth, int fbHeight, const Rect& viewportPixels, const Rect& designRect,
                            Color4B clear) {
    startFrame(fbWidth, fbHeight, viewportPixels, designRect, clear);
    prevShown_ = false;  // this frame is not recorded
    // glClear obeys the scissor test, so one left on by the last frame would leave part of the
    // framebuffer uncleared.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, fbWidth, fbHeight);
    glClearColor(clear.r / 255.f, clear.g / 255.f, clear.b / 255.f, clear.a / 255.f);
    glClear(GL_COLOR_BUFFER_BIT);
    applyTarget();
}

void GLRenderer::endFrame() {
    // A recording closed this way has no rectangles to limit it, so it is painted whole.
    if (recording_) {
        endPartialFrame(nullptr);
        return;
    }
    flush();
    lastDrawCalls_ = drawCalls_;
    lastQuads_ = quads_;
    lastUnblended_ = unblended_;
    backdropFrameEnded();
}

// Starts a frame that is only recorded. Not even the clear is issued until endPartialFrame or
// drawRecordedWhole, so in between unchangedUnderCover can compare the recording with the picture
// still showing.
void GLRenderer::beginPartialFrame(int fbWidth, int fbHeight, const Rect& viewportPixels, const Rect& designRect,
                                   Color4B clear) {
    startFrame(fbWidth, fbHeight, viewportPixels, designRect, clear);
    frameQuads_.clear();
    batches_.clear();
    clips_.clear();
    // -1 stands for no clip; other values index clips_.
    clip_ = -1;
    recording_ = true;
    recordedWhole_ = false;
}

// Paints the recording over the full framebuffer and leaves the renderer in immediate mode. Later
// quads of the same frame then land on top of the replayed ones, in their proper order.
void GLRenderer::drawRecordedWhole() {
    // Has to come before applyScissor below, which does nothing while recording.
    recording_ = false;
    recordedWhole_ = true;
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    glViewport(0, 0, fbWidth_, fbHeight_);
    glClearColor(clear_.r / 255.f, clear_.g / 255.f, clear_.b / 255.f, clear_.a / 255.f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The clear covered the whole framebuffer; the quads go to the viewport inside it.
    glViewport(GLint(target_.pixels.origin.x), GLint(target_.pixels.origin.y), GLsizei(target_.pixels.size.width),
               GLsizei(target_.pixels.size.height));
    replay(nullptr);
    applyScissor();  // the clip the visit is in now
}

// Ends a frame from beginPartialFrame. Null rects paints everything, otherwise just the pixels in
// rects are touched. Returns true when the whole framebuffer was painted, which can happen even
// with rects given if pushTarget ended the recording early.
bool GLRenderer::endPartialFrame(const std::vector<PixelRect>* rects) {
    if (!recording_) {  // drawn whole already (an offscreen target came in the middle)
        flush();
        lastDrawCalls_ = drawCalls_;
        lastQuads_ = quads_;
        lastUnblended_ = unblended_;
        backdropFrameEnded();
        // Quads drawn after the recording ended are in no list, so this frame cannot serve as the
        // previous one for the next.
        keepFrameForBackdrop(false);
        return true;
    }
    recordedKeys(frameKeys_);
    if (!rects) {
        drawRecordedWhole();
    } else {
        recording_ = false;
        // Both frames are passed as pointers into the vectors. These stay untouched until the
        // rectangles are drawn; the swap in keepFrameForBackdrop comes after that.
        BackdropFrame now{frameKey(), frameQuads_.data(), frameQuads_.size(), frameKeys_.data(), frameKeys_.size()};
        BackdropFrame before;
        if (havePrev_)
            before = BackdropFrame{prevKey_, prevQuads_.data(), prevQuads_.size(), prevKeys_.data(), prevKeys_.size()};
        backdrop_.beginFrame(now, before);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
        // Set once for the clearRect calls made under drawPartialRect, on the backdrop as well as
        // on the frame.
        glClearColor(clear_.r / 255.f, clear_.g / 255.f, clear_.b / 255.f, clear_.a / 255.f);
        for (const PixelRect& r : *rects)
            if (r.area() > 0) drawPartialRect(r);
        // The last rectangle's scissor must not limit whatever is drawn next.
        glDisable(GL_SCISSOR_TEST);
    }
    flush();
    lastDrawCalls_ = drawCalls_;
    lastQuads_ = quads_;
    lastUnblended_ = unblended_;
    backdropFrameEnded();
    keepFrameForBackdrop(true);
    return rects == nullptr || recordedWhole_;
}

// Turns batches into keys that outlive the frame: a texture becomes its uid and version instead of
// a pointer, and the clip is copied because clips_ is emptied by the next recording. No texture
// gives 0 for both numbers.
void GLRenderer::recordedKeys(std::vector<BackdropBatch>& keys) const {
    keys.clear();
    for (const Batch& b : batches_) {
        BackdropBatch k;
        k.texture = b.texture ? b.texture->uid() : 0;
        k.version = b.texture ? b.texture->version() : 0;
        k.blend = b.blend;
        k.clipped = b.clip >= 0;
        if (k.clipped) k.clip = clips_[size_t(b.clip)];
        k.first = b.first;
        k.count = b.count;
        keys.push_back(k);
    }
}

namespace {
using render_detail::quadBounds;

// Edges are half open, so rectangles that merely touch do not overlap: x 0 width 10 and x 10 width
// 5 fail on 10 < 10.
bool overlaps(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The pixels both hold; empty (zero size) when they do not meet.
PixelRect intersection(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return PixelRect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// An upright rectangle: corners bottom-left, bottom-right, top-left, top-right.
bool upright(const Quad& q) {
    // The comparison is exact, so the slightest turn fails. A mirrored quad, with its right
    // corners left of its left ones, still passes; callers must not assume v[0] is the minimum.
    return q.v[0].y == q.v[1].y && q.v[2].y == q.v[3].y && q.v[0].x == q.v[2].x && q.v[1].x == q.v[3].x;
}

// Compares bytes, not values: 0.0 and -0.0 count as different, which at worst costs a redraw.
bool sameQuad(const Quad& a, const Quad& b) { return std::memcmp(&a, &b, sizeof(Quad)) == 0; }
}  // namespace

// Straight or premultiplied blending of a source at alpha 255 writes the source itself.
static bool opaqueSource(BlendMode blend, const QuadVertex* v, size_t n) {
    // Adding keeps what lies beneath visible at any alpha. This function looks at vertex alpha
    // alone; the texture's alpha is for the caller to check.
    if (blend == BlendMode::Additive) return false;
    for (size_t i = 0; i < n; ++i)
        if (v[i].a != 255) return false;
    return true;
}

// Tells whether rect would look just as it does on screen, even if quads hidden beneath an opaque
// one changed. Useful only during a recording, and only if the last frame was recorded and has the
// same frameKey; that equality also lets the previous quads be mapped to pixels with the current
// target.
bool GLRenderer::unchangedUnderCover(const PixelRect& rect) const {
    if (!recording_ || !prevShown_ || rect.area() <= 0 || !(prevKey_ == frameKey())) return false;
    // The topmost quad of this frame that paints every pixel of rect opaquely: straight or
    // premultiplied blending of an opaque source writes the source, so nothing beneath shows.
    size_t cover = SIZE_MAX;
    // Searches from the topmost batch and quad down, so the first hit leaves the fewest quads to
    // compare. The decrement inside the condition keeps the unsigned index from wrapping below 0.
    for (size_t bi = batches_.size(); bi-- > 0 && cover == SIZE_MAX;) {
        const Batch& b = batches_[bi];
        if (b.clip >= 0) {
            const PixelRect c = clipPixels(clips_[size_t(b.clip)]);
            // The clip has to hold the whole of rect; a cover cut off inside it would let lower
            // quads show.
            if (c.x > rect.x || c.y > rect.y || c.x + c.w < rect.x + rect.w || c.y + c.h < rect.y + rect.h) continue;
        }
        if (b.texture && b.texture->glName() == 0) continue;  // drawn as nothing
        for (size_t i = b.first + b.count; i-- > b.first;) {
            const Quad& q = frameQuads_[i];
            if (!upright(q)) continue;
            if (!opaqueSource(b.blend, q.v, 4)) continue;
            // Every pixel centre of rect lies at least half a pixel inside the quad.
            const Rect px = worldToPixels(quadBounds(q));
            if (!(px.getMinX() <= float(rect.x) && px.getMinY() <= float(rect.y) &&
                  px.getMaxX() >= float(rect.x + rect.w) && px.getMaxY() >= float(rect.y + rect.h)))
                continue;
            if (b.texture) {
                // Tests the texture over the whole quad, not just the part over rect: stricter
                // than needed, but it can only miss a cover, not invent one.
                const Rect uv = render_detail::quadTexBounds(q);
                if (!b.texture->opaqueWithin(uv.getMinX(), uv.getMinY(), uv.getMaxX(), uv.getMaxY())) continue;
            }
            cover = i;
            break;
        }
    }
    if (cover == SIZE_MAX) return false;
    // What reaches rect from the cover up, in each frame: the same quads drawn the same way.
    recordedKeys(coverKeys_);
    // Collects, in drawing order, the quads from index from on that may touch rect. The entries
    // point into the given vectors and hold for this call only.
    auto reaching = [&](const std::vector<Quad>& quads, const std::vector<BackdropBatch>& batches, size_t from,
                        std::vector<ReachingQuad>& out) {
        out.clear();
        for (const BackdropBatch& b : batches)
            for (size_t i = std::max(b.first, from); i < b.first + b.count; ++i)
                if (overlaps(coverPixels(quadBounds(quads[i])), rect)) out.push_back({&b, &quads[i]});
    };
    std::vector<ReachingQuad>& now = coverNow_;
    std::vector<ReachingQuad>& before = coverBefore_;
    reaching(frameQuads_, coverKeys_, cover, now);
    // The previous frame is searched from 0, since its copy of the cover may sit at another index.
    reaching(prevQuads_, prevKeys_, 0, before);
    if (before.size() < now.size()) return false;
    // Lines both lists up at their top ends. With 3 quads now and 5 before, skip is 2 and
    // before[2..4] is compared with now[0..2]; the 2 skipped ones lay beneath the cover. Since the
    // cover itself must match, it hid them then as well.
    const size_t skip = before.size() - now.size();
    for (size_t i = 0; i < now.size(); ++i) {
        const auto& a = now[i];
        const auto& b = before[skip + i];
        if (!a.batch->sameState(*b.batch) || !sameQuad(*a.quad, *b.quad)) return false;
    }
    return true;
}

// Holds what decides, besides the quads, which pixels a recording yields. It reads target_, so it
// describes the frame only while no offscreen target is pushed.
BackdropFrameKey GLRenderer::frameKey() const {
    BackdropFrameKey k;
    k.fbWidth = fbWidth_;
    k.fbHeight = fbHeight_;
    k.viewport = target_.pixels;
    k.design = target_.world;
    k.clear = clear_;
    return k;
}

// Clears r in whichever framebuffer is bound, with the clear colour already set. It leaves the
// scissor on r and the viewport on the full framebuffer, so callers set the viewport again before
// replaying.
void GLRenderer::clearRect(const PixelRect& r) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, r.y, r.w, r.h);
    glViewport(0, 0, fbWidth_, fbHeight_);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Repaints one rectangle. If the plan gives, say, 300 quads to the backdrop, quads 0 to 299 are
// drawn into it when it needs filling, the result is copied to the frame, and replay continues
// there from quad 300.
void GLRenderer::drawPartialRect(const PixelRect& r) {
    BackdropCache::Plan plan;
    if (backdropEnabled_) plan = backdrop_.plan(r);
    const PixelRect& box = plan.box;
    if (plan.step == BackdropCache::Step::Extend || plan.step == BackdropCache::Step::Rebuild) {
        const bool sized = backdropTex_ && backdropW_ == box.w && backdropH_ == box.h;
        // Extend adds to a picture whose other pixels are still wanted, so it needs the existing
        // texture. Rebuild starts over and may allocate one, or reuse one of the right size.
        const bool ready = plan.step == BackdropCache::Step::Extend ? sized : sized || makeBackdrop(box);
        if (ready) {
            // The prefix into the backdrop over r, with the framebuffer's viewport: the
            // backdrop's texels are the framebuffer's pixels from its corner on.
            glBindFramebuffer(GL_FRAMEBUFFER, backdropFbo_);
            clearRect(r);
            glViewport(GLint(target_.pixels.origin.x), GLint(target_.pixels.origin.y),
                       GLsizei(target_.pixels.size.width), GLsizei(target_.pixels.size.height));
            replay(&r, 0, plan.quads);
            // Back to the frame before copying: sampling a texture that is attached to the bound
            // framebuffer is undefined.
            glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
            // Reported after the drawing, so that the cache counts r as filled only once its
            // pixels are there.
            backdrop_.filled(r);
            plan.step = BackdropCache::Step::Use;
        } else {
            // Drop the bookkeeping and the texture together, or a later plan could rely on a
            // picture that does not exist.
            backdrop_.drop();
            freeBackdrop();
            plan = BackdropCache::Plan{};
        }
    }
    if (plan.step == BackdropCache::Step::Use && !(backdropTex_ && backdropW_ == box.w && backdropH_ == box.h)) {
        backdrop_.drop();  // the picture went (a failed allocation): draw as without one
        plan = BackdropCache::Plan{};
    }
    if (plan.step == BackdropCache::Step::Use) {
        // Every pixel of r but those a quad above paints opaquely: no clear needed.
        const PixelRect core = opaqueCoreOver(r, plan.quads);
        if (core.area() <= 0) {
            blitBackdrop(r, box);
        } else {
            // Four strips around the core that do not overlap. For r {0,0,100,100} and core
            // {20,30,50,40} they are {0,0,100,30}, {0,70,100,30}, {0,30,20,40} and {70,30,30,40}:
            // 8000 pixels copied, 2000 left out.
            const PixelRect around[4] = {
                {r.x, r.y, r.w, core.y - r.y},                                     // below
                {r.x, core.y + core.h, r.w, r.y + r.h - (core.y + core.h)},        // above
                {r.x, core.y, core.x - r.x, core.h},                               // left
                {core.x + core.w, core.y, r.x + r.w - (core.x + core.w), core.h},  // right
            };
            for (const PixelRect& part : around)
                if (part.w > 0 && part.h > 0) blitBackdrop(part, box);
            // The core keeps old pixels until the replay below paints its opaque quad. Quads under
            // that one may blend with them, but the result is overwritten.
            backdropSkipped_ += core.area();
        }
        ++backdropRects_;
    } else {
        clearRect(r);
    }
    // Both clearRect and blitBackdrop leave the viewport on the full framebuffer.
    glViewport(GLint(target_.pixels.origin.x), GLint(target_.pixels.origin.y), GLsizei(target_.pixels.size.width),
               GLsizei(target_.pixels.size.height));
    replay(&r, plan.quads);
}

// Finds the largest single rectangle inside rect that one quad at index from or later paints
// opaquely. Areas of several quads are not joined, and an empty result means nothing can be left
// out.
PixelRect GLRenderer::opaqueCoreOver(const PixelRect& rect, size_t from) const {
    PixelRect best{};
    for (const Batch& b : batches_) {
        if (b.first + b.count <= from) continue;
        if (b.texture && b.texture->glName() == 0) continue;  // drawn as nothing
        const PixelRect limit = b.clip >= 0 ? intersection(clipPixels(clips_[size_t(b.clip)]), rect) : rect;
        if (limit.area() <= 0) continue;
        for (size_t i = std::max(b.first, from); i < b.first + b.count; ++i) {
            const Quad& q = frameQuads_[i];
            const QuadVertex* v = q.v;
            // An upright rectangle whose texture runs along its sides, unturned.
            if (!upright(q)) continue;
            // With u changing only sideways and v only upwards, a texture rectangle maps to an
            // upright rectangle of the quad, which atU and atV rely on.
            if (!(v[0].u == v[2].u && v[1].u == v[3].u && v[0].v == v[1].v && v[2].v == v[3].v)) continue;
            if (!opaqueSource(b.blend, v, 4) || v[0].x == v[1].x || v[0].y == v[2].y) continue;
            // The opaque part in world units: all of the quad, or what its texture holds opaque.
            float x0 = v[0].x, x1 = v[1].x, y0 = v[0].y, y1 = v[2].y;
            if (b.texture) {
                const Rect uv = render_detail::quadTexBounds(q);
                float core[4];
                if (!b.texture->opaqueCore(uv.getMinX(), uv.getMinY(), uv.getMaxX(), uv.getMaxY(), core)) continue;
                const float du = v[1].u - v[0].u, dv = v[2].v - v[0].v;
                // Linear map from texture to world. For a quad from x 100 to 300 with u from 0 to
                // 1, opaque u 0.1 to 0.9 gives x 120 to 280. If u does not vary, both edges land
                // on v[0].x and the empty core is passed over below.
                auto atU = [&](float u) { return du != 0 ? v[0].x + (u - v[0].u) / du * (v[1].x - v[0].x) : v[0].x; };
                auto atV = [&](float t) { return dv != 0 ? v[0].y + (t - v[0].v) / dv * (v[2].y - v[0].y) : v[0].y; };
                // A flipped texture or mirrored quad can make x0 larger than x1, hence the min and
                // fabs when px is built.
                x0 = atU(core[0]);
                x1 = atU(core[2]);
                y0 = atV(core[1]);
                y1 = atV(core[3]);
            }
            // Whole pixels inside it: their centres sample only the opaque texels.
            const Rect px = worldToPixels(Rect(std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)));
            // Rounds towards the inside, so partly covered pixels are left out: 10.2 to 20.8
            // becomes 11 to 20, 9 pixels. The clamp keeps huge values within int.
            auto inward = [](float e, bool up) { return std::clamp(up ? std::ceil(e) : std::floor(e), -1e6f, 1e6f); };
            const int cx0 = std::max(limit.x, int(inward(px.getMinX(), true)));
            const int cy0 = std::max(limit.y, int(inward(px.getMinY(), true)));
            const int cx1 = std::min(limit.x + limit.w, int(inward(px.getMaxX(), false)));
            const int cy1 = std::min(limit.y + limit.h, int(inward(px.getMaxY(), false)));
            if (cx1 <= cx0 || cy1 <= cy0) continue;
            const PixelRect core{cx0, cy0, cx1 - cx0, cy1 - cy0};
            if (core.area() > best.area()) best = core;
        }
    }
    return best;
}

// Allocates a texture of box's size and a framebuffer around it. On false no backdrop is left, and
// drawPartialRect draws without one.
bool GLRenderer::makeBackdrop(const PixelRect& box) {
    freeBackdrop();
    if (box.area() <= 0 || !blit_.id) return false;
    // The backdrop is RGBA8: composited there, the pixels equal the framebuffer's only if
    // it stores colour the same way (no fewer bits, no multisampling).
    GLint bits[4] = {0, 0, 0, 0}, samples = 0;
    // The bit counts describe the bound framebuffer, so the frame's own must be bound to be asked.
    glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    glGetIntegerv(GL_RED_BITS, &bits[0]);
    glGetIntegerv(GL_GREEN_BITS, &bits[1]);
    glGetIntegerv(GL_BLUE_BITS, &bits[2]);
    glGetIntegerv(GL_ALPHA_BITS, &bits[3]);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    // A 5-6-5 target, for example, is refused. No alpha bits at all is accepted, as such a
    // framebuffer has no alpha to differ in.
    if (bits[0] != 8 || bits[1] != 8 || bits[2] != 8 || (bits[3] != 8 && bits[3] != 0) || samples != 0) return false;
    glGenTextures(1, &backdropTex_);
    glBindTexture(GL_TEXTURE_2D, backdropTex_);
    // Without mipmaps, and with a size that need not be a power of two, ES 2 requires a filter
    // like this and clamping for the texture to be sampled at all.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, box.w, box.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &backdropFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, backdropFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, backdropTex_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Must precede freeBackdrop: deleting the bound framebuffer would switch the binding to 0,
    // which need not be the host's.
    glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    backdropW_ = box.w;
    backdropH_ = box.h;
    if (!complete) freeBackdrop();
    return complete;
}

// May be called with nothing allocated. Zeroing the size as well makes the size checks in
// drawPartialRect fail. The cache's own records are not touched; callers drop those where needed.
void GLRenderer::freeBackdrop() {
    if (backdropFbo_) glDeleteFramebuffers(1, &backdropFbo_);
    if (backdropTex_) glDeleteTextures(1, &backdropTex_);
    backdropFbo_ = backdropTex_ = 0;
    backdropW_ = backdropH_ = 0;
}

// Draws the whole box and lets the scissor cut it down to r, so a pixel gets the same texel
// whichever part is copied.
void GLRenderer::blitBackdrop(const PixelRect& r, const PixelRect& box) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, r.y, r.w, r.h);
    glViewport(0, 0, fbWidth_, fbHeight_);
    if (boundProgram_ != blit_.id) {
        glUseProgram(blit_.id);
        boundProgram_ = blit_.id;
    }
    // Framebuffer pixels to clip space; the box's corners on texel corners, so each pixel
    // centre samples the centre of its own texel.
    glUniform4f(blit_.uProj, 2.f / float(fbWidth_), 2.f / float(fbHeight_), -1.f, -1.f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, backdropTex_);
    glUniform1i(blit_.uTex, 0);
    // The copy must replace what is there. Noting it in blendState_ makes the next blended batch
    // switch blending on again.
    glDisable(GL_BLEND);
    blendState_ = kBlendOff;
    const float x0 = float(box.x), y0 = float(box.y), x1 = float(box.x + box.w), y1 = float(box.y + box.h);
    // The colours are there for the shared vertex layout; the blit shader does not read them. With
    // box x 0 and width 800, the centre of pixel 10 gets u 10.5/800, the centre of texel 10.
    const QuadVertex corners[4] = {{x0, y0, 0.f, 0.f, 255, 255, 255, 255},
                                   {x1, y0, 1.f, 0.f, 255, 255, 255, 255},
                                   {x0, y1, 0.f, 1.f, 255, 255, 255, 255},
                                   {x1, y1, 1.f, 1.f, 255, 255, 255, 255}};
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    // Overwrites the first quad in the buffer, which is harmless because drawPending uploads its
    // vertices afresh for its own draw.
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(sizeof(corners)), corners);
    setVertexLayout();
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls_;
}

// Switching off frees the texture at once, so a GL context must be current.
void GLRenderer::setBackdropEnabled(bool on) {
    backdropEnabled_ = on;
    if (!on) {
        backdrop_.drop();
        freeBackdrop();
    }
}

void GLRenderer::keepFrameForBackdrop(bool complete) {
    // havePrev_ lets the cache compare with the last recorded frame; prevShown_ says that frame is
    // also what the screen shows. beginFrame clears only the latter, as its quads replace the
    // picture but not the record.
    havePrev_ = complete;
    prevShown_ = complete;
    if (!complete) return;
    // Swapping avoids a copy and keeps both allocations in use. Afterwards frameQuads_ holds an
    // older frame, so it must not be read until beginPartialFrame has cleared it.
    prevQuads_.swap(frameQuads_);
    prevKeys_.swap(frameKeys_);
    prevKey_ = frameKey();
}

void GLRenderer::backdropFrameEnded() {
    // Publishes this frame's counts and starts the next from zero.
    lastBackdropRects_ = backdropRects_;
    backdropRects_ = 0;
    lastBackdropSkipped_ = backdropSkipped_;
    backdropSkipped_ = 0;
    // The cache decides when its picture is no longer wanted; the texture is owned here and freed
    // here.
    if (backdrop_.endFrame()) freeBackdrop();
}

PixelRect GLRenderer::coverPixels(const Rect& world) const {
    const Rect px = worldToPixels(world);
    auto edge = [](float v) { return std::clamp(v, -1e6f, 1e6f); };
    // One pixel more on each side: a quad edge that lands on a pixel centre after rounding
    // must still be inside.
    const int x0 = int(std::floor(edge(px.getMinX()))) - 1, y0 = int(std::floor(edge(px.getMinY()))) - 1;
    const int x1 = int(std::ceil(edge(px.getMaxX()))) + 1, y1 = int(std::ceil(edge(px.getMaxY()))) + 1;
    const int cx0 = std::max(0, x0), cy0 = std::max(0, y0);
    const int cx1 = std::min(fbWidth_ > 0 ? fbWidth_ : x1, x1), cy1 = std::min(fbHeight_ > 0 ? fbHeight_ : y1, y1);
    if (cx1 <= cx0 || cy1 <= cy0) return PixelRect{};
    return PixelRect{cx0, cy0, cx1 - cx0, cy1 - cy0};
}

// Draws recorded quads with indices from up to but not including to, in recorded order, limited to
// rect if given. With batches 0..99 and 100..149 and from 120, the first batch is skipped and 30
// quads of the second are drawn. The scissor is left as the last batch set it, so callers restore
// theirs.
void GLRenderer::replay(const PixelRect* rect, size_t from, size_t to) {
    std::vector<Quad>& kept = keptQuads_;
    for (const Batch& b : batches_) {
        const size_t lo = std::max(b.first, from), hi = std::min(b.first + b.count, to);
        if (lo >= hi) continue;
        PixelRect scissor{};
        bool scissored = false;
        if (b.clip >= 0) {
            scissor = clipPixels(clips_[size_t(b.clip)]);
            scissored = true;
        }
        if (rect) {
            if (scissored) {
                scissor = intersection(scissor, *rect);
            } else {
                scissor = *rect;
                scissored = true;
            }
            if (scissor.area() <= 0) continue;
        }
        if (scissored) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(scissor.x, scissor.y, scissor.w, scissor.h);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        pendingTexture_ = b.texture;
        pendingBlend_ = b.blend;
        const Quad* q = &frameQuads_[lo];
        size_t n = hi - lo;
        if (rect) {
            // Quads wholly outside the rectangle cannot touch its pixels.
            kept.clear();
            for (size_t i = 0; i < n; ++i)
                if (overlaps(coverPixels(quadBounds(q[i])), *rect)) kept.push_back(q[i]);
            q = kept.data();
            n = kept.size();
        }
        while (n > 0) {
            // Keeps each draw within the buffers: 10000 quads go out as 4096, 4096 and 1808.
            const size_t take = std::min(n, size_t(kMaxQuadsPerCall));
            vertices_.resize(take * 4);
            std::memcpy(vertices_.data(), q, take * sizeof(Quad));
            drawPending();
            q += take;
            n -= take;
        }
    }
    pendingTexture_ = nullptr;
}

void GLRenderer::applyTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, target_.fbo);
    glViewport(GLint(target_.pixels.origin.x), GLint(target_.pixels.origin.y), GLsizei(target_.pixels.size.width),
               GLsizei(target_.pixels.size.height));
    applyScissor();
}

// Scales and shifts from the target's world rectangle to its viewport. World 0..100 shown on
// pixels 10..210 has scale 2, so x 30 lands on 70. A world size of 0 gives scale 0 instead of a
// division by zero.
Rect GLRenderer::worldToPixels(const Rect& w) const {
    const Rect& d = target_.world;
    const Rect& p = target_.pixels;
    float sx = d.size.width != 0 ? p.size.width / d.size.width : 0.f;
    float sy = d.size.height != 0 ? p.size.height / d.size.height : 0.f;
    return Rect(p.origin.x + (w.origin.x - d.origin.x) * sx, p.origin.y + (w.origin.y - d.origin.y) * sy,
                w.size.width * sx, w.size.height * sy);
}

// Rounds edges to the nearest pixel: 10.4 to 20.6 becomes 10 to 21. Edges are rounded rather than
// sizes, so two clips sharing an edge meet without gap or overlap.
PixelRect GLRenderer::clipPixels(const Rect& world) const {
    Rect px = worldToPixels(world);
    // Whole pixels, kept to a sane range (a clip of NaN or infinite size must not reach an int).
    auto pixelEdge = [](float v) {
        // The comparisons are negated so that NaN, which fails both, takes this branch too.
        if (!(v > -1e6f)) return -1e6f;
        if (!(v < 1e6f)) return 1e6f;
        return std::floor(v + 0.5f);
    };
    float x0 = pixelEdge(px.getMinX()), y0 = pixelEdge(px.getMinY());
    float x1 = pixelEdge(px.getMaxX()), y1 = pixelEdge(px.getMaxY());
    return PixelRect{int(x0), int(y0), int(std::max(0.f, x1 - x0)), int(std::max(0.f, y1 - y0))};
}

void GLRenderer::applyScissor() {
    if (recording_) return;  // recorded with each batch instead
    // Clips below scissorBase were pushed for an outer target and do not apply to this one.
    if (scissors_.size() <= target_.scissorBase) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const PixelRect r = clipPixels(scissors_.back());
    glEnable(GL_SCISSOR_TEST);
    glScissor(r.x, r.y, r.w, r.h);
}

// Stores the clip now in force and points clip_ at it. A pop appends a new entry as well, so quads
// before and after a nested clip land in separate batches even where the rectangle is the same.
void GLRenderer::noteClip() {
    if (scissors_.size() <= target_.scissorBase) {
        clip_ = -1;
        return;
    }
    clips_.push_back(scissors_.back());
    clip_ = int(clips_.size()) - 1;
}

void GLRenderer::pushScissor(const Rect& worldRect) {
    // Quads still waiting were added under the old clip and must be drawn before it changes.
    flush();
    Rect r = worldRect;
    if (std::isnan(r.origin.x) || std::isnan(r.origin.y) || std::isnan(r.size.width) || std::isnan(r.size.height))
        r = Rect();  // a clip nobody can compute shows nothing
    // A nested clip can only narrow: 0..100 outside and 50..150 inside leave 50..100.
    if (scissors_.size() > target_.scissorBase) r = intersect(scissors_.back(), r);
    scissors_.push_back(r);
    if (recording_) noteClip();
    applyScissor();
}

void GLRenderer::popScissor() {
    if (scissors_.size() <= target_.scissorBase) return;  // unbalanced pop: ignore
    flush();
    scissors_.pop_back();
    if (recording_) noteClip();
    applyScissor();
}

void GLRenderer::pushTarget(unsigned fbo, int pixelW, int pixelH, const Rect& worldRect) {
    // Replays into the frame's own target, so it must come before target_ is replaced.
    if (recording_) drawRecordedWhole();
    flush();
    targetStack_.push_back(target_);
    target_.fbo = fbo;
    target_.pixels = Rect(0, 0, float(pixelW), float(pixelH));
    target_.world = worldRect;
    // Hides the outer clips from the new target without removing them from the stack.
    target_.scissorBase = scissors_.size();
    applyTarget();
}

void GLRenderer::popTarget() {
    if (targetStack_.empty()) return;
    flush();
    // Drops clips the inner target left pushed. It reads scissorBase of the inner target, hence
    // before target_ is restored.
    scissors_.resize(target_.scissorBase);
    target_ = targetStack_.back();
    targetStack_.pop_back();
    applyTarget();
}

void GLRenderer::useProgram(const Program& p) {
    if (boundProgram_ != p.id) {
        glUseProgram(p.id);
        boundProgram_ = p.id;
    }
    // Sent even when the program is already bound, as the target may have changed since. World
    // 50..150 gives scale 0.02 and offset -2, so 50 maps to -1 and 150 to 1.
    const Rect& d = target_.world;
    float sx = d.size.width != 0 ? 2.f / d.size.width : 0.f;
    float sy = d.size.height != 0 ? 2.f / d.size.height : 0.f;
    glUniform4f(p.uProj, sx, sy, -1.f - d.origin.x * sx, -1.f - d.origin.y * sy);
}

// Copies the quads, so the caller may reuse its array at once. The texture is used again when the
// batch is drawn and must still exist then. A null texture draws plain colour; null quads or a
// count of 0 or less does nothing.
void GLRenderer::drawQuads(const Texture2D* texture, const Quad* quads, int count, BlendMode blend) {
    if (!quads || count <= 0) return;
    // Where this drew, for the node being visited (see Renderer::takeDrawnBounds).
    float x0 = quads[0].v[0].x, x1 = x0, y0 = quads[0].v[0].y, y1 = y0;
    for (int i = 0; i < count; ++i)
        for (const QuadVertex& v : quads[i].v) {
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y);
            y1 = std::max(y1, v.y);
        }
    Rect bounds(x0, y0, x1 - x0, y1 - y0);
    if (scissors_.size() > target_.scissorBase) bounds = intersectRects(bounds, scissors_.back());
    addDrawnBounds(bounds);
    if (recording_) {
        // Only the last batch may grow. Joining an earlier one would draw these quads beneath
        // others that came in between.
        if (batches_.empty() || batches_.back().texture != texture || batches_.back().blend != blend ||
            batches_.back().clip != clip_)
            batches_.push_back(Batch{texture, blend, clip_, frameQuads_.size(), 0});
        frameQuads_.insert(frameQuads_.end(), quads, quads + count);
        batches_.back().count += size_t(count);
        return;
    }
    if (!vertices_.empty() && (texture != pendingTexture_ || blend != pendingBlend_)) flush();
    pendingTexture_ = texture;
    pendingBlend_ = blend;
    while (count > 0) {
        // A call may fill the buffer and go on after a flush: with 4000 quads waiting and 300
        // arriving, 96 fit, the full buffer is drawn and 204 start the next one.
        int room = kMaxQuadsPerCall - int(vertices_.size() / 4);
        if (room == 0) {
            flush();
            pendingTexture_ = texture;
            pendingBlend_ = blend;
            continue;
        }
        int n = std::min(room, count);
        const size_t at = vertices_.size();
        vertices_.resize(at + size_t(n) * 4);  // within the reserved capacity
        std::memcpy(&vertices_[at], quads, size_t(n) * sizeof(Quad));
        quads += n;
        count -= n;
    }
}

// The offsets refer to the buffer bound to GL_ARRAY_BUFFER at this moment, so vbo_ must be bound
// first. The locations are those fixed in link, and GL_TRUE turns colour bytes 0..255 into 0..1.
void GLRenderer::setVertexLayout() {
    const GLsizei stride = sizeof(QuadVertex);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(QuadVertex, x)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(QuadVertex, u)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, r)));
}

void GLRenderer::flush() {
    if (recording_) return;  // drawn by endPartialFrame
    drawPending();
}

// Straight alpha with source alpha 1 writes the source colour and alpha 1, premultiplied
// writes the source: blending changes nothing. Additive adds to what is there.
bool GLRenderer::coversWhatIsUnder() const {
    // Texture and vertex alpha are multiplied in the shader, so both must be opaque. One
    // translucent vertex makes the whole batch blend.
    if (pendingTexture_ && !pendingTexture_->isOpaque()) return false;
    return opaqueSource(pendingBlend_, vertices_.data(), vertices_.size());
}

// Sends the collected vertices as one draw call and empties them, whatever the state of
// recording_. The scissor, viewport and framebuffer must already be set; program, texture and
// blending are chosen here.
void GLRenderer::drawPending() {
    if (vertices_.empty()) return;
    if (pendingTexture_ && pendingTexture_->glName() == 0) {
        vertices_.clear();  // a texture without GL storage would sample as opaque black
        return;
    }
    const Program& prog = pendingTexture_ ? textured_ : solid_;
    useProgram(prog);
    if (pendingTexture_) {
        glActiveTexture(GL_TEXTURE0);
        // Always bound: texture uploads elsewhere change the binding behind our back.
        glBindTexture(GL_TEXTURE_2D, pendingTexture_->glName());
        glUniform1i(prog.uTex, 0);
    }
    const bool opaque = opaqueUnblended_ && coversWhatIsUnder();
    const int blend = opaque ? kBlendOff : int(pendingBlend_);
    // Skips GL calls when the mode is unchanged, which works as long as blending is changed
    // through blendState_ alone.
    if (blendState_ != blend) {
        if (opaque) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            // In the straight case the separate alpha factors matter: alpha 0.5 over an opaque
            // pixel gives 0.5 + 0.5 = 1, where GL_SRC_ALPHA for alpha too would give 0.75.
            if (pendingBlend_ == BlendMode::Additive)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else if (pendingBlend_ == BlendMode::Premultiplied)
                glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            else  // straight alpha; the destination alpha stays meaningful for render targets
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        blendState_ = blend;
    }
    if (opaque) ++unblended_;
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    // Fits, because drawQuads and replay stop at kMaxQuadsPerCall quads.
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices_.size() * sizeof(QuadVertex)), vertices_.data());
    setVertexLayout();
    int quadCount = int(vertices_.size() / 4);
    // Four vertices use six indices: 3 quads are 12 vertices and 18 indices.
    glDrawElements(GL_TRIANGLES, quadCount * 6, GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls_;
    quads_ += quadCount;
    vertices_.clear();
}

// ---- the current renderer ----

namespace {
// A static inside the function exists from the first call on, whatever order other files' globals
// are set up in.
Renderer*& currentRenderer() {
    static Renderer* r = nullptr;
    return r;
}
}  // namespace

Renderer* Renderer::current() { return currentRenderer(); }
// Takes no ownership: the caller keeps the renderer alive while it is current. Null means there is
// none.
void Renderer::setCurrent(Renderer* renderer) { currentRenderer() = renderer; }

}  // namespace engine
