#include "widgets/CCAlert.h"

#include <cstdint>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/Menu.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/TouchDispatcher.h"
#include "util/LocalizedString.h"
#include "util/SpriteHelpers.h"

using namespace engine;

namespace {

constexpr float kSlideSeconds = 0.3f;
constexpr float kMessageWidth = 600;
// A pressed button shows its picture a little darker.
const Color3B kPressedTint(190, 190, 190);

void* tagAsUserData(int tag) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(tag)); }

}  // namespace

CCAlert* CCAlert::create(const char* message, int tag, CCAlertDelegate* delegate, AlertType type,
                         TextAlignment alignment) {
    return createAutoreleased<CCAlert>(nullptr, message, tag, delegate, type, alignment);
}

bool CCAlert::init(const char* /*title*/, const char* message, int tag, CCAlertDelegate* delegate,
                   AlertType type, TextAlignment alignment) {
    if (!Layer::init()) return false;
    m_delegate = delegate;
    m_type = type;
    m_message = message ? message : "";
    setTag(tag);

    const Size win = Director::getInstance()->getWinSize();
    const float W = win.width, H = win.height;

    // The menu starts half a screen low and slides up, carrying the panel.
    Menu* menu = Menu::create();
    menu->setPosition(0, -H / 2);
    addChild(menu, 0, kTagMenu);

    // The panel is a disabled item: it shows with the menu but never reacts, so
    // touches on it fall through to the alert itself.
    const int panelWidth = static_cast<int>(W);
    const int panelHeight = static_cast<int>(H / 2);
    MenuItemSprite* panel = MenuItemSprite::create(Create9Box("empty2_btn.png", panelWidth, panelHeight), nullptr);
    panel->setContentSize(Size(static_cast<float>(panelWidth), static_cast<float>(panelHeight)));
    panel->setEnabled(false);
    // 300 below the middle; on a window lower than 1200 that reaches below the bottom
    // edge, so there the panel sits on the edge instead. The buttons keep their height.
    const float panelY = H / 2 - 300;
    const float below = panelHeight / 2.0f - panelY;
    panel->setPosition(W / 2, below > 0 ? panelY + below : panelY);
    menu->addChild(panel);

    LabelBMFont* label = LabelBMFont::create(m_message, LocalizedLabelFont(), kMessageWidth, alignment);
    label->setAnchorPoint(Vec2(0.5f, 1.0f));
    label->setPosition(W / 2, H / 2 - 30);
    panel->addChild(label);

    if (type == ALERT_OK_CANCEL) {
        addButton("btn_v.png", kButtonOk, 0.75f * W, 180, 1.0f);
        addButton("btn_x.png", kButtonCancel, 0.25f * W, 180, 1.0f);
    } else if (type == ALERT_OK) {
        addButton("btn_down.png", kButtonOk, W - 80, 280, 0.8f);
    }

    setUserData(tagAsUserData(tag));
    menu->runAction(MoveTo::create(kSlideSeconds, Vec2(0, 0)));
    return true;
}

void CCAlert::addButton(const char* picture, int buttonTag, float x, float y, float scale) {
    Sprite* pressed = CreateSpriteA(picture);
    if (pressed) pressed->setColor(kPressedTint);
    MenuItemSprite* button = MenuItemSprite::create(CreateSpriteA(picture), pressed, this, &CCAlert::alertFunc);
    button->setTag(buttonTag);
    button->setPosition(x, y);
    button->setScale(scale);
    GetMenu()->addChild(button);
}

void CCAlert::alertFunc(Ref* sender) {
    // The delegate may drop the alert from its parent; finish the close on a live object.
    RefPtr<CCAlert> keep(this);
    if (auto* button = dynamic_cast<Node*>(sender)) {
        if (m_delegate) {
            switch (button->getTag()) {
                case kButtonOk:
                    m_delegate->onAlertOk(this);
                    break;
                case kButtonCancel:
                    m_delegate->onAlertCancel(this);
                    break;
                case kButtonOkForward: {
                    m_delegate->onAlertOk(this);
                    auto* forward = static_cast<MenuItem*>(button->getUserData());
                    if (forward && forward->getTarget() && forward->getHandler())
                        (forward->getTarget()->*forward->getHandler())(forward);
                    break;
                }
                default:
                    break;
            }
        }
    }
    setTag(kTagClosing);

    if (Menu* menu = GetMenu()) {
        // Disabled at once, so a second press during the slide does nothing.
        menu->setEnabled(false);
        menu->stopAllActions();
        // A delegate that already took the alert away leaves nothing to slide; an
        // action on the detached menu would never run and would keep the alert alive.
        if (!getParent()) return;
        const float H = Director::getInstance()->getWinSize().height;
        menu->runAction(Sequence::create(MoveTo::create(kSlideSeconds, Vec2(0, -H / 2)),
                                         CallFunc::create(this, &CCAlert::removeSelf)));
    }
}

Menu* CCAlert::GetMenu() { return dynamic_cast<Menu*>(getChildByTag(kTagMenu)); }

void CCAlert::removeSelf() { removeFromParentAndCleanup(true); }

void CCAlert::onEnter() {
    // Registered before the layer enters, so its own menu (same priority, later) is asked first.
    TouchDispatcher::getInstance()->addTargetedDelegate(this, TouchDispatcher::kMenuPriority, true);
    Layer::onEnter();
}

void CCAlert::onExit() {
    TouchDispatcher::getInstance()->removeDelegate(this);
    Layer::onExit();
}

bool CCAlert::ccTouchBegan(Touch* touch, Event* event) {
    // Modal: the touch is claimed whatever the delegate answers, so nothing beneath sees it.
    if (m_delegate) m_delegate->ccTouchBegan(touch, event);
    return true;
}

void CCAlert::ccTouchMoved(Touch* touch, Event* event) {
    if (m_delegate) m_delegate->ccTouchMoved(touch, event);
}

void CCAlert::ccTouchEnded(Touch* touch, Event* event) {
    if (m_delegate) m_delegate->ccTouchEnded(touch, event);
}
