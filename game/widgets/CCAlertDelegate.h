#pragma once
// What a screen hears from an alert it shows. Screens inherit this as a second
// base beside the engine layer. The touch operations carry the names and
// signatures of the engine's targeted-touch callbacks, so a screen's single
// override of ccTouchBegan / ccTouchMoved / ccTouchEnded receives both its own
// touches and those made on an alert whose delegate it is.
namespace engine {
class Touch;
class Event;
}  // namespace engine

class CCAlert;

class CCAlertDelegate {
public:
    virtual void onAlertOk(CCAlert* alert) {}
    virtual void onAlertCancel(CCAlert* alert) {}
    virtual bool ccTouchBegan(engine::Touch* touch, engine::Event* event) { return true; }
    virtual void ccTouchEnded(engine::Touch* touch, engine::Event* event) {}
    virtual void ccTouchMoved(engine::Touch* touch, engine::Event* event) {}

protected:
    // Screens are freed through the engine's reference counting, never through this interface.
    ~CCAlertDelegate() = default;
};
