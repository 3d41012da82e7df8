/*
 * Provides window-sized nodes that can receive touches, and a variant that fills its area with one
 * colour. Touch registration follows the stage: entering registers an enabled layer and leaving
 * removes it. The setters keep their values at any time but reach the dispatcher only while the
 * layer is running or registered.
 */
#include "engine/Layer.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    // Off the stage the flag is merely stored; onEnter registers the layer later.
    if (!isRunning()) return;
    if (enabled) {
        registerWithTouchDispatcher();
        registered_ = true;
    } else {
        TouchDispatcher::getInstance()->removeDelegate(this);
        registered_ = false;
    }
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    if (registered_) TouchDispatcher::getInstance()->setPriority(priority, this);
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallowsTouches_ == swallows) return;
    swallowsTouches_ = swallows;
    if (registered_) {
        // The swallow flag is handed over at registration, so a change means leaving the
        // dispatcher and joining it again.
        TouchDispatcher::getInstance()->removeDelegate(this);
        registerWithTouchDispatcher();
    }
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher::getInstance()->addTargetedDelegate(this, touchPriority_, swallowsTouches_);
}

void Layer::onEnter() {
    // Registered before the children enter, so child menus at equal priority are asked first.
    if (touchEnabled_) {
        registerWithTouchDispatcher();
        registered_ = true;
    }
    Node::onEnter();
}

void Layer::onExit() {
    // Goes by the actual registration, not by the wish in touchEnabled_, and happens before the
    // children exit.
    if (registered_) {
        TouchDispatcher::getInstance()->removeDelegate(this);
        registered_ = false;
    }
    Node::onExit();
}

// ---- LayerColor ----

LayerColor* LayerColor::create() { return createAutoreleased<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createAutoreleasedWith<LayerColor>(&LayerColor::initWithColor, color, width, height);
}

bool LayerColor::init() {
    const Size win = Director::getInstance()->getWinSize();
    // Transparent black: draw() skips the layer until it gets some opacity.
    return initWithColor(Color4B(0, 0, 0, 0), win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    // Alpha is kept as the node's opacity, apart from the colour; draw() joins the two again in
    // each vertex.
    setOpacity(color.a);
    // Replaces the window size that Layer::init has just set.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& world) {
    const Size s = getContentSize();
    if (s.width <= 0 || s.height <= 0 || getOpacity() == 0) return;
    const Color3B c = getColor();
    const uint8_t a = getOpacity();
    // The corners run row by row, not around the edge: (0,0), (w,0), (0,h), (w,h). Each is
    // transformed on its own, so a rotated layer is drawn correctly.
    const Vec2 corners[4] = {world.apply({0, 0}), world.apply({s.width, 0}), world.apply({0, s.height}),
                             world.apply({s.width, s.height})};
    Quad q;
    for (int i = 0; i < 4; ++i) q.v[i] = QuadVertex{corners[i].x, corners[i].y, 0, 0, c.r, c.g, c.b, a};
    renderer.drawQuads(nullptr, &q, 1);
}

}  // namespace engine
