#pragma once
// The game's modal alert. A screen makes one with a factory, adds it over itself
// with the alert's tag as child tag, and learns through CCAlertDelegate which
// button was pressed. While shown, the alert claims every touch its own buttons
// do not take, so nothing beneath it can be played.
//
//   create          message panel sliding up from below: OK + Cancel, OK, or no
//                   buttons (the caller adds items through GetMenu)
//   CreateMsg       a picture that pops up and closes itself after 1.3 s
//   CreateCountdown READY, then GO, then onAlertOk at 2.6 s
//   CreateWaitting  dimmed screen with a spinner; the caller removes it
#include <cstdint>
#include <string>

#include "engine/BMFont.h"
#include "engine/Layer.h"
#include "widgets/CCAlertDelegate.h"

namespace engine {
class Menu;
class Node;
class Ref;
}  // namespace engine

// Which buttons the message panel gets; any value other than 0 and 1 means none.
enum AlertType : std::int32_t {
    ALERT_OK_CANCEL = 0,
    ALERT_OK = 1,
    ALERT_CUSTOM = 2,
};

class CCAlert : public engine::Layer, public CCAlertDelegate {
public:
    // Button tags alertFunc understands.
    static constexpr int kButtonOk = 0;
    static constexpr int kButtonCancel = 1;
    // OK, then the menu item kept as the button's user data is activated.
    static constexpr int kButtonOkForward = 2;
    // Child tags.
    static constexpr int kTagDimmer = 1000;
    static constexpr int kTagSpinner = 1001;
    static constexpr int kTagMenu = 1002;
    // The alert's tag once a button was pressed.
    static constexpr int kTagClosing = -1;

    static CCAlert* create(const char* message, int tag, CCAlertDelegate* delegate, AlertType type,
                           engine::TextAlignment alignment);
    static CCAlert* CreateMsg(const char* picture, int tag, CCAlertDelegate* delegate);
    static CCAlert* CreateCountdown(int first, int tag, CCAlertDelegate* delegate);
    static CCAlert* CreateWaitting(int tag, const char* text);

    // The message panel. The leading text is accepted for the callers' sake and not shown.
    using engine::Layer::init;
    bool init(const char* title, const char* message, int tag, CCAlertDelegate* delegate, AlertType type,
              engine::TextAlignment alignment);

    // Handler of every button: tells the delegate, then slides the menu out and
    // removes the alert.
    void alertFunc(engine::Ref* sender);
    // The panel's menu (child tag 1002); null for alerts without one.
    engine::Menu* GetMenu();

    void CallbackMsg(engine::Node* picture);
    void CallbackCountdown(engine::Node* word);

    AlertType getAlertType() const { return m_type; }
    CCAlertDelegate* getDelegate() const { return m_delegate; }
    void setDelegate(CCAlertDelegate* delegate) { m_delegate = delegate; }
    const std::string& getMessage() const { return m_message; }

    void onEnter() override;
    void onExit() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

private:
    // The bare alert the picture presentations start from.
    static CCAlert* createBare(int tag, CCAlertDelegate* delegate, bool keepTagAsUserData);
    void addButton(const char* picture, int buttonTag, float x, float y, float scale);
    void addCountdownWord(const char* picture, int wordTag);
    void removeSelf();

    AlertType m_type = ALERT_OK_CANCEL;
    CCAlertDelegate* m_delegate = nullptr;
    std::string m_message;
};
