/*
 * Drives the engine frame by frame: mainLoop advances the scheduler, switches to a queued scene,
 * draws when something is marked for redraw and drains the autorelease pool. While a scene runs,
 * replaceScene only queues its successor in next_, and the switch waits for the next frame.
 * drawScene repaints either the whole frame or the changed rectangles, with a short history of
 * earlier changes to bring older buffers up to date. Frame size and design size together give the
 * scale and viewport, which also map pixels back to design coordinates.
 */
#include "engine/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/Layer.h"
#include "engine/RedrawMark.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes freed during process exit may still reach it.
    static Director* director = new Director;
    return director;
}

Director::Director() : scheduler_(&actions_) { updateViewport(); }

void Director::setFrameSize(float width, float height) {
    if (!std::isfinite(width) || !std::isfinite(height)) return;
    frameSize_ = Size(std::max(1.0f, width), std::max(1.0f, height));
    hasFrameSize_ = true;
    // Until a design size is set, the design follows the frame and the scale stays 1.
    if (!hasDesignSize_) designSize_ = frameSize_;
    updateViewport();
    markForRedraw();
}

void Director::setDesignResolutionSize(float width, float height) {
    // Written as negated comparisons so that NaN is refused too. A zero size would make
    // updateViewport divide by zero.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height)) return;
    designSize_ = Size(width, height);
    hasDesignSize_ = true;
    updateViewport();
    markForRedraw();
}

void Director::setClearColor(const Color4B& color) {
    if (color == clearColor_) return;
    clearColor_ = color;
    markForRedraw();
}

void Director::startAnimation() {
    if (!animating_) markForRedraw();  // the picture may be gone while it was stopped
    animating_ = true;
}

void Director::updateViewport() {
    // The smaller ratio fits the whole design into the frame, and the rest becomes equal bars on
    // both sides. A 1000x600 frame with a 400x300 design has ratios 2.5 and 2, so the scale is 2
    // and the viewport is 800x600 starting at x = 100.
    scale_ = std::min(frameSize_.width / designSize_.width, frameSize_.height / designSize_.height);
    const float w = designSize_.width * scale_;
    const float h = designSize_.height * scale_;
    viewport_ = Rect((frameSize_.width - w) / 2, (frameSize_.height - h) / 2, w, h);
}

Vec2 Director::frameToDesign(const Vec2& pixel) const {
    // Reverses the viewport mapping. With scale 2 and a viewport starting at x = 100, pixel 100
    // gives 0 and pixel 0 gives -50: points in the bars fall outside the design and are not
    // clamped.
    return Vec2((pixel.x - viewport_.origin.x) / scale_, (pixel.y - viewport_.origin.y) / scale_);
}

// ---- scenes ----

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    running_ = scene;
    markForRedraw();
    // Touches are held back while a transition runs; finishTransition lets them through again.
    touch_.setDispatchEvents(!scene->isTransition());
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (!running_) {
        runWithScene(scene);
        return;
    }
    // Retained before the old entry is released, so queuing the same scene twice cannot free it in
    // between. A scene that is queued and then displaced never enters.
    scene->retain();
    if (next_) next_->release();
    next_ = scene;
}

void Director::switchToNextScene() {
    Scene* incoming = next_;
    // Emptied before any callback runs, so a scene that calls replaceScene while entering or
    // leaving queues a fresh switch for the next frame.
    next_ = nullptr;
    touch_.cancelAllTouches();  // while the old scene's delegates can still hear it
    Scene* outgoing = running_;
    running_ = incoming;
    markForRedraw();
    if (outgoing) {
        // A transition exits the outgoing scene itself (and has retained it).
        if (!incoming->isTransition()) {
            outgoing->onExitTransitionDidStart();
            outgoing->onExit();
            outgoing->cleanup();
        }
        outgoing->autorelease();  // freed at the end of this frame, never under a caller
    }
    touch_.setDispatchEvents(!incoming->isTransition());
    incoming->onEnter();
    incoming->onEnterTransitionDidFinish();
}

void Director::finishTransition(Scene* incoming) {
    Scene* transition = running_;
    // Acts only while a transition is running. The incoming scene gets no onEnter here, just the
    // call that says the transition is over.
    if (!incoming || !transition || !transition->isTransition()) return;
    incoming->retain();
    running_ = incoming;
    markForRedraw();
    transition->onExit();
    transition->cleanup();
    transition->autorelease();
    touch_.setDispatchEvents(true);
    incoming->onEnterTransitionDidFinish();
}

// ---- frame ----

void Director::mainLoop(float dt) {
    if (endRequested_) {
        endRequested_ = false;
        reset();
        // Set after reset(), which clears this flag.
        ended_ = true;
        return;
    }
    if (ended_) return;
    if (!animating_) {
        // Objects autoreleased while the animation is stopped still have to be freed.
        AutoreleasePool::instance().drain();
        return;
    }
    if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;  // a broken host clock must not stall every action
    // While paused the scheduler stands still, but a queued scene is still switched to and marked
    // changes are still drawn.
    lastDt_ = paused_ ? 0 : dt;
    if (!paused_) scheduler_.update(dt);
    // After the update, so a scene requested by a timer or action appears in this same frame.
    if (next_) switchToNextScene();
    drewLastFrame_ = false;
    if (isRedrawMarked() && Renderer::current()) {
        // Drawn anyway: paced actions show where they are now, not where their last step left them.
        if (!paused_) actions_.catchUp();
        drawScene(false);
    }
    ++totalFrames_;
    AutoreleasePool::instance().drain();
}

void Director::setFrameKeeper(FrameKeeper* keeper) {
    if (keeper == keeper_) return;
    keeper_ = keeper;
    // The history tells what buffers of the previous keeper lacked and says nothing about those of
    // the new one.
    history_.clear();
    markForThisFrame();  // the next frame is drawn whole (hosts set this before a frame)
}

void Director::drawWholeFrame() {
    // Draws outside the main loop: no time passes, and a redraw mark set earlier is not taken, so
    // mainLoop still acts on it.
    if (Renderer::current()) drawScene(true);
}

namespace {
std::vector<PixelRect> mergePixels(const std::vector<PixelRect>& rects) {
    RedrawRegion merged;
    // The detour through float is exact for whole numbers up to 16777216, far beyond frame sizes
    // in pixels.
    for (const PixelRect& r : rects) merged.add(Rect(float(r.x), float(r.y), float(r.w), float(r.h)));
    std::vector<PixelRect> out;
    for (const Rect& r : merged.rects())
        out.push_back(PixelRect{int(r.origin.x), int(r.origin.y), int(r.size.width), int(r.size.height)});
    return out;
}
}  // namespace

void Director::drawScene(bool whole) {
    Renderer* renderer = Renderer::current();
    if (!renderer) return;
    // Taken first: a change made while drawing is drawn in the next frame.
    if (whole)
        region_.addWhole();
    else
        takeRedrawMark(region_);
    const int fbW = static_cast<int>(frameSize_.width), fbH = static_cast<int>(frameSize_.height);
    const Rect design(0, 0, designSize_.width, designSize_.height);
    // An age of n means the buffer holds the picture of n frames ago. Without a keeper or partial
    // support it is 0, which forces a whole frame.
    const int age = keeper_ && renderer->supportsPartialFrames() ? keeper_->bufferAge() : 0;
    // A transition draws offscreen and changes every pixel; a new size or an old buffer
    // beyond the kept history has nothing to build on.
    bool partial = !region_.whole() && age >= 1 && std::size_t(age) <= kHistory + 1 && fbW == lastFbWidth_ &&
                   fbH == lastFbHeight_ && !(running_ && running_->isTransition());
    // A buffer of age n lacks the changes of the last n - 1 frames: age 3 needs history_[0] and
    // history_[1], age 1 needs none. A missing entry rules out a partial frame, and so does an
    // empty one, which stands for a frame drawn whole.
    for (int i = 0; partial && i < age - 1; ++i)
        if (std::size_t(i) >= history_.size() || history_[std::size_t(i)].empty()) partial = false;
    renderer->takeDrawnBounds();
    // Emptied before the visits, so the damage read after them belongs to this frame alone.
    renderer->newDamage().clear();
    if (partial)
        renderer->beginPartialFrame(fbW, fbH, viewport_, design, clearColor_);
    else
        renderer->beginFrame(fbW, fbH, viewport_, design, clearColor_);
    if (running_) running_->visit(*renderer, AffineTransform::identity());
    // Visited last, so the overlay lies above the scene.
    if (overlay_) overlay_->visit(*renderer, AffineTransform::identity());
    lastRects_.clear();
    bool drewWhole = !partial;
    if (partial) {
        // Only after the visits is the region complete: the damage they reported joins the marks
        // taken at the start.
        region_.add(renderer->newDamage());
        std::vector<PixelRect> own;
        for (const Rect& r : region_.rects()) {
            // A change under something opaque that is drawn as before shows nothing.
            const PixelRect px = renderer->coverPixels(r);
            if (px.area() > 0 && !renderer->unchangedUnderCover(px)) own.push_back(px);
        }
        std::vector<PixelRect> all = own;
        for (int i = 0; i < age - 1; ++i)
            all.insert(all.end(), history_[std::size_t(i)].begin(), history_[std::size_t(i)].end());
        lastRects_ = mergePixels(all);
        long long area = 0;
        for (const PixelRect& r : lastRects_) area += r.area();
        // Above this share of the frame, the rectangles are dropped in favour of a whole drawing.
        // The return value decides in both branches, since the renderer may draw whole even when
        // it was given rectangles.
        if (area > kWholeFrameShare * double(fbW) * double(fbH)) {
            drewWhole = renderer->endPartialFrame(nullptr);
        } else {
            if (keeper_ && !lastRects_.empty()) keeper_->willDraw(lastRects_);
            drewWhole = renderer->endPartialFrame(&lastRects_);
            if (!drewWhole) {
                // What this frame changed goes into the history as it is (older buffers
                // need it); what it repaired for this buffer is there already.
                if (!own.empty()) {
                    // Newest first, to match the indexing by age above. An empty list is not
                    // stored, as it would read as a whole frame.
                    history_.insert(history_.begin(), mergePixels(own));
                    if (history_.size() > kHistory) history_.pop_back();
                }
                drawnPixels_ += std::uint64_t(area);
                drewLastFrame_ = area > 0;
            }
        }
    } else {
        renderer->endFrame();
    }
    if (drewWhole) {
        lastRects_.clear();
        // The empty entry marks a whole frame, which later partial frames must not build across.
        history_.insert(history_.begin(), std::vector<PixelRect>{});
        if (history_.size() > kHistory) history_.pop_back();
        drawnPixels_ += std::uint64_t(fbW > 0 ? fbW : 0) * std::uint64_t(fbH > 0 ? fbH : 0);
        drewLastFrame_ = true;
    }
    lastWhole_ = drewWhole;
    if (drewLastFrame_) ++drawnFrames_;
    lastFbWidth_ = fbW;
    lastFbHeight_ = fbH;
    region_.clear();
}

double Director::secondsUntilNextFrame() const {
    // Asked before the stopped and ended states, because mainLoop carries out an end request even
    // while the animation is stopped.
    if (endRequested_) return 0;
    if (ended_ || !animating_) return kNoFrameDue;
    // Asked before the pause, because a queued scene or a redraw mark is handled while paused too.
    if (next_ || isRedrawMarked()) return 0;
    if (paused_) return kNoFrameDue;  // time stands still: only input can change anything
    const double due = scheduler_.secondsUntilDue();
    return due < kNoFrameDue ? due : kNoFrameDue;
}

void Director::setOverlay(Node* overlay) {
    if (overlay == overlay_) return;
    if (overlay) {
        overlay->retain();
        overlay->onEnter();
        overlay->onEnterTransitionDidFinish();
    }
    if (Node* old = overlay_) {
        // Cleared before the exit callbacks, so one that calls setOverlay does not take the old
        // overlay down a second time.
        overlay_ = nullptr;
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        old->release();
    }
    overlay_ = overlay;
    markForRedraw();
}

// ---- keys ----

void Director::collectKeypadLayers(Node* node) {
    if (!node->isRunning()) return;
    // A layer is listed before its descendants, and siblings follow in sorted order. dispatchKey
    // asks the layers in this order, and none of them can stop the key from reaching the next.
    if (auto* layer = dynamic_cast<Layer*>(node))
        if (layer->isKeypadEnabled()) keypadLayers_.push_back(layer);
    node->sortAllChildren();
    for (Node* c : node->getChildren()) collectKeypadLayers(c);
}

void Director::dispatchKey(bool back) {
    if (!running_ || running_->isTransition() || !keypadLayers_.empty()) return;  // no re-entry
    collectKeypadLayers(running_);
    // Held until all have been asked, because a handler may remove layers that are still waiting
    // in the list.
    for (Layer* l : keypadLayers_) l->retain();
    // Each layer is asked only while it is still on the stage and still listening.
    for (std::size_t i = 0; i < keypadLayers_.size(); ++i) {
        Layer* l = keypadLayers_[i];
        if (!l->isRunning() || !l->isKeypadEnabled()) continue;
        if (back)
            l->keyBackClicked();
        else
            l->keyMenuClicked();
    }
    // The list is moved out before the releases, since a release may destroy a layer and lead back
    // here; a filled list would count as a dispatch in progress.
    std::vector<Layer*> done;
    done.swap(keypadLayers_);
    for (Layer* l : done) l->release();
    done.clear();
    keypadLayers_.swap(done);  // keep the capacity
}

void Director::dispatchBackKey() { dispatchKey(true); }
void Director::dispatchMenuKey() { dispatchKey(false); }

// ---- reset ----

void Director::reset() {
    // Touches are cancelled first, while their delegates are still registered. The scheduler,
    // actions and delegates are swept after the scene has left, so whatever its exit handlers
    // added goes too. Frame size, design size, clear colour and frame keeper are kept.
    touch_.cancelAllTouches();
    setOverlay(nullptr);
    if (next_) {
        next_->release();
        next_ = nullptr;
    }
    if (running_) {
        Scene* scene = running_;
        running_ = nullptr;
        scene->onExitTransitionDidStart();
        scene->onExit();
        scene->cleanup();
        scene->release();
    }
    scheduler_.unscheduleAll();
    actions_.removeAllActions();
    touch_.removeAllDelegates();
    touch_.setDispatchEvents(true);
    paused_ = false;
    animating_ = true;
    endRequested_ = false;
    ended_ = false;
    markForRedraw();
    AutoreleasePool::instance().drain();
}

}  // namespace engine
