#pragma once
// Layers take touches and the back key. A layer with touch enabled registers
// itself with the touch dispatcher when it enters the stage (before its children,
// so its child menus are asked before it at equal priority) and unregisters when
// it leaves. Layers are window-sized and positioned by their bottom-left corner.
#include "engine/Node.h"
#include "engine/TouchDispatcher.h"

namespace engine {

class Layer : public Node, public TargetedTouchDelegate {
public:
    static Layer* create();
    bool init() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // Used by the default registration; changing them re-registers a running layer.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallowsTouches_; }
    // Default: targeted delegate at getTouchPriority() (0) that swallows.
    virtual void registerWithTouchDispatcher();

    // The back key reaches the enabled layers of the running scene.
    void setKeypadEnabled(bool enabled) { keypadEnabled_ = enabled; }
    bool isKeypadEnabled() const { return keypadEnabled_; }
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}

    // Same names and signatures as TargetedTouchDelegate (overriding one overrides
    // every base that declares them).
    bool ccTouchBegan(Touch* touch, Event* event) override { return false; }
    void ccTouchMoved(Touch* touch, Event* event) override {}
    void ccTouchEnded(Touch* touch, Event* event) override {}
    void ccTouchCancelled(Touch* touch, Event* event) override {}

    void onEnter() override;
    void onExit() override;

private:
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    bool swallowsTouches_ = true;
    bool registered_ = false;
    int touchPriority_ = 0;
};

// A layer that fills its content size with one colour (an untextured quad).
class LayerColor : public Layer {
public:
    static LayerColor* create();  // transparent black, window-sized
    static LayerColor* create(const Color4B& color);  // window-sized
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float w) { setContentSize(Size(w, getContentSize().height)); }
    void changeHeight(float h) { setContentSize(Size(getContentSize().width, h)); }
    void changeWidthAndHeight(float w, float h) { setContentSize(Size(w, h)); }

    void draw(Renderer& renderer, const AffineTransform& world) override;
};

}  // namespace engine
