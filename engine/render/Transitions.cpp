/*
 * Plays the change from the running scene to an incoming one as a scene of its own. The base class
 * retains both scenes, forwards enter, exit and cleanup to them, adds up time in update and asks
 * the Director to finish once the duration is over. The subclasses turn progress into a picture in
 * visit: a fade through a colour, a cross fade, or tiles that vanish. The last two first draw one
 * scene into the offscreen target from sceneTarget.
 */
#include "engine/Transitions.h"

#include <algorithm>
#include <cmath>

#include "QuadUtil.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/RedrawMark.h"

namespace engine {

using namespace render_detail;

// ---- TransitionScene ----

bool TransitionScene::initWithDuration(float duration, Scene* incoming) {
    if (!incoming || !Scene::init()) return false;
    // A negative or non-finite duration becomes 0, and the first update then ends the transition.
    duration_ = std::isfinite(duration) ? std::max(0.f, duration) : 0.f;
    in_ = incoming;
    in_->retain();
    Scene* running = Director::getInstance()->getRunningScene();
    // out_ stays null when nothing is running or the incoming scene is already the running one, so
    // its uses need a null check.
    if (running && running != incoming) {
        out_ = running;
        out_->retain();
    }
    return true;
}

TransitionScene::~TransitionScene() {
    if (in_) in_->release();
    if (out_) out_->release();
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (out_) out_->onExitTransitionDidStart();
    // The incoming scene is entered at the start, so it is live while the transition plays. The
    // flag stops a second onEnter from entering it again.
    if (!inEntered_) {
        in_->onEnter();
        inEntered_ = true;
    }
    scheduleUpdate();
}

void TransitionScene::update(float dt) {
    if (finished_) return;
    markForRedraw();  // every step of a transition shows a new picture
    elapsed_ += dt;
    // The same frame-clock rule as actions: float frame times must not push the end one
    // frame late (72 frames of 1/60 s sum to just under 1.2 in floats).
    if (elapsed_ + kFrameTimeEpsilon >= duration_) {
        // Set before the Director is called, because onExit and cleanup read it: if finishing runs
        // them, they must leave the incoming scene alone.
        finished_ = true;
        Director::getInstance()->finishTransition(in_);
    }
}

void TransitionScene::onExit() {
    Scene::onExit();
    // The outgoing scene stays entered until the transition itself leaves, and the flag lets it
    // exit only once.
    if (out_ && !outExited_) {
        out_->onExit();
        outExited_ = true;
    }
    // Replaced before it finished: the incoming scene never became the running one.
    if (!finished_ && inEntered_) {
        in_->onExit();
        inEntered_ = false;
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (out_) out_->cleanup();
    // After a normal finish the incoming scene lives on and must keep its state; it is cleaned up
    // here only if the transition was cut short.
    if (!finished_) in_->cleanup();
}

float TransitionScene::progress() const {
    // Also keeps a zero duration out of the division below.
    if (duration_ <= 0 || finished_) return 1.f;
    return std::min(1.f, static_cast<float>(elapsed_ / duration_));
}

Rect TransitionScene::designRect() const {
    Size s = Director::getInstance()->getWinSize();
    return Rect(0, 0, s.width, s.height);
}

RenderTarget* TransitionScene::sceneTarget() {
    // Made on first use and kept for later frames; after a failure the next call tries again.
    if (!target_) {
        Rect d = designRect();
        float scale = Director::getInstance()->getDesignScale();
        if (!(scale > 0)) scale = 1;
        // A design of 960 by 640 at scale 2 gets 1920 by 1280 pixels. The clamp keeps at least one
        // pixel and at most 4096 a side.
        int w = std::clamp(int(std::lround(d.size.width * scale)), 1, 4096);
        int h = std::clamp(int(std::lround(d.size.height * scale)), 1, 4096);
        target_ = RenderTarget::create(w, h);
    }
    return target_.get();
}

void TransitionScene::drawTarget(Renderer& renderer, RenderTarget& target, uint8_t opacity) {
    SpriteFrame f = SpriteFrame::fromTexture(target.texture());
    Rect d = designRect();
    Quad q;
    // The whole texture is stretched over the design rectangle, so a target whose size was clamped
    // still fills it.
    setQuadPositions(q, AffineTransform(), d.getMinX(), d.getMinY(), d.getMaxX(), d.getMaxY());
    setQuadTexCoords(q, f, 0, 0, f.rect.size.width, f.rect.size.height);
    setQuadColor(q, Color4B(opacity, opacity, opacity, opacity));  // premultiplied contents
    renderer.drawQuads(target.texture().get(), &q, 1, BlendMode::Premultiplied);
}

// ---- TransitionFade ----

TransitionFade* TransitionFade::create(float duration, Scene* incoming, const Color3B& color) {
    return createAutoreleasedWith<TransitionFade>(
        [&](TransitionFade* t) { return t->initWithDuration(duration, incoming, color); });
}

bool TransitionFade::initWithDuration(float duration, Scene* incoming, const Color3B& color) {
    color_ = color;
    return TransitionScene::initWithDuration(duration, incoming);
}

bool TransitionFade::initWithDuration(float duration, Scene* incoming) {
    return initWithDuration(duration, incoming, Color3B(0, 0, 0));
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    const float t = progress();
    float cover;
    // The scenes swap at the midpoint, where the cover is full and hides the jump. At t = 0.25 the
    // cover is 0.5, an alpha of 128; at 0.75 it is back to the same value.
    if (t < 0.5f) {
        if (outScene()) outScene()->visit(renderer, parentWorld);
        cover = t * 2;
    } else {
        inScene()->visit(renderer, parentWorld);
        cover = (1 - t) * 2;
    }
    Rect d = designRect();
    Quad q;
    setQuadPositions(q, AffineTransform(), d.getMinX(), d.getMinY(), d.getMaxX(), d.getMaxY());
    setQuadColor(q, Color4B(color_.r, color_.g, color_.b, uint8_t(std::lround(std::clamp(cover, 0.f, 1.f) * 255))));
    // The quad is drawn without a texture, so setQuadTexCoords is not used and the coordinates are
    // simply zeroed.
    for (auto& v : q.v) v.u = v.v = 0;
    renderer.drawQuads(nullptr, &q, 1);
}

// ---- TransitionCrossFade ----

TransitionCrossFade* TransitionCrossFade::create(float duration, Scene* incoming) {
    return createAutoreleasedWith<TransitionCrossFade>(&TransitionCrossFade::initWithDuration, duration, incoming);
}

void TransitionCrossFade::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    // Drawn at full strength throughout; the incoming scene gains opacity on top of it.
    if (outScene()) outScene()->visit(renderer, parentWorld);
    RenderTarget* target = sceneTarget();
    if (!target) {  // no offscreen drawing: show the incoming scene plainly
        inScene()->visit(renderer, parentWorld);
        return;
    }
    // Opacity does not cascade, so the incoming scene is faded as one picture.
    target->begin(renderer, designRect(), Color4B(0, 0, 0, 0));
    inScene()->visit(renderer, parentWorld);
    // The target is closed before its texture is used as a source.
    target->end();
    drawTarget(renderer, *target, uint8_t(std::lround(progress() * 255)));
}

// ---- TransitionTurnOffTiles ----

TransitionTurnOffTiles* TransitionTurnOffTiles::create(float duration, Scene* incoming) {
    return createAutoreleasedWith<TransitionTurnOffTiles>(&TransitionTurnOffTiles::initWithDuration, duration,
                                                          incoming);
}

bool TransitionTurnOffTiles::initWithDuration(float duration, Scene* incoming) {
    if (!TransitionScene::initWithDuration(duration, incoming)) return false;
    // Roughly square tiles, 12 across.
    Rect d = designRect();
    cols_ = 12;
    // For 960 by 640 this gives 8 rows, 96 tiles in all. A design without width falls back to 12
    // rows instead of dividing by zero.
    rows_ = d.size.width > 0 ? std::max(1, int(std::lround(12 * d.size.height / d.size.width))) : 12;
    rows_ = std::min(rows_, 64);
    const int n = cols_ * rows_;
    std::vector<int> order(size_t(n), 0);
    for (int i = 0; i < n; ++i) order[size_t(i)] = i;
    // A private generator: the game's rand() sequence must not depend on transitions.
    uint32_t state = 0x9E3779B9u;
    // Shuffles by swapping each place, from the last down, with one at or before it, so every tile
    // stays in the list exactly once. The fixed starting state gives the same order whenever the
    // tile count is the same.
    for (int i = n - 1; i > 0; --i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        std::swap(order[size_t(i)], order[state % uint32_t(i + 1)]);
    }
    rank_.assign(size_t(n), 0);
    // Turns the order around, from "which tile goes k-th" to "when does this tile go": if order[0]
    // is 7, rank_[7] is 0 and tile 7 vanishes first.
    for (int k = 0; k < n; ++k) rank_[size_t(order[size_t(k)])] = k;
    // visit refills this buffer, and with room for all tiles it need not grow there.
    quads_.reserve(size_t(n));
    return true;
}

int TransitionTurnOffTiles::tilesOff() const {
    // Half way through 96 tiles, 48 are off.
    return std::min(cols_ * rows_, int(std::floor(progress() * float(cols_ * rows_))));
}

void TransitionTurnOffTiles::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    // The incoming scene lies underneath and shows through where tiles are gone. Without an
    // outgoing scene or a target it is the whole picture.
    inScene()->visit(renderer, parentWorld);
    if (!outScene()) return;
    RenderTarget* target = sceneTarget();
    if (!target) return;
    target->begin(renderer, designRect(), Color4B(0, 0, 0, 0));
    outScene()->visit(renderer, parentWorld);
    target->end();

    const int off = tilesOff();
    const Rect d = designRect();
    const float tw = d.size.width / float(cols_), th = d.size.height / float(rows_);
    SpriteFrame f = SpriteFrame::fromTexture(target->texture());
    const float pw = f.rect.size.width / float(cols_), ph = f.rect.size.height / float(rows_);
    quads_.clear();
    for (int row = 0; row < rows_; ++row) {
        for (int col = 0; col < cols_; ++col) {
            // With 48 off, ranks 0 to 47 are left out. Progress does not run backwards, so a tile
            // once gone stays gone.
            if (rank_[size_t(row * cols_ + col)] < off) continue;
            Quad q;
            // A tile's far edge uses the same expression as its neighbour's near edge, so rounding
            // opens no gap between them.
            setQuadPositions(q, AffineTransform(), d.getMinX() + float(col) * tw, d.getMinY() + float(row) * th,
                         d.getMinX() + float(col + 1) * tw, d.getMinY() + float(row + 1) * th);
            // Positions and picture coordinates both count rows from the bottom, so a tile shows
            // the piece of the scene that belongs at its place.
            setQuadTexCoords(q, f, float(col) * pw, float(row) * ph, float(col + 1) * pw, float(row + 1) * ph);
            setQuadColor(q, Color4B(255, 255, 255, 255));
            quads_.push_back(q);
        }
    }
    renderer.drawQuads(target->texture().get(), quads_.data(), int(quads_.size()), BlendMode::Premultiplied);
}

}  // namespace engine
