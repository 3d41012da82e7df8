#pragma once
// Menus and their items. A menu registers at priority −128 and swallows the
// touches it claims; it claims a touch that starts on an enabled, visible item
// (the topmost one). Its ccTouch* methods are public so a dialog that claims
// touches itself can hand them on. An item is activated when a touch that started
// on it ends on it.
#include <functional>

#include "engine/Layer.h"

namespace engine {

class MenuItem;

class Menu : public Layer {
public:
    static Menu* create();
    // Menu::create(a, b, c) and the old style with a trailing nullptr both work.
    template <class... Rest>
    static Menu* create(MenuItem* first, Rest... rest) {
        std::vector<MenuItem*> items{first, static_cast<MenuItem*>(rest)...};
        return createWithItems(items);
    }
    static Menu* createWithItems(const std::vector<MenuItem*>& items);  // nulls skipped
    bool init() override;

    void removeChild(Node* child, bool cleanup = true) override;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    MenuItem* getSelectedItem() const { return selected_; }

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;
    void onExit() override;

    // Lays the items out in a column or a row, centred on the menu's origin.
    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    // The enabled, visible item under a touch, topmost first; nullptr when none.
    MenuItem* itemForTouch(const Touch* touch);

private:
    enum class State { Waiting, Tracking };
    State state_ = State::Waiting;
    bool enabled_ = true;
    MenuItem* selected_ = nullptr;
};

// A plain item: a rectangle of its content size with a handler. Disabled plain
// items are handy as containers that show but never react.
class MenuItem : public Node {
public:
    static MenuItem* create();
    static MenuItem* create(Ref* target, SEL_MenuHandler handler);
    template <class T, class U>
    static MenuItem* create(T* target, void (U::*handler)(Ref*)) {
        return create(static_cast<Ref*>(target), static_cast<SEL_MenuHandler>(handler));
    }
    MenuItem();
    ~MenuItem() override;

    // The handler is called with the item as sender. The target is not retained
    // (it is normally the screen that owns the menu).
    void setTarget(Ref* target, SEL_MenuHandler handler);
    template <class T, class U>
    void setTarget(T* target, void (U::*handler)(Ref*)) {
        setTarget(static_cast<Ref*>(target), static_cast<SEL_MenuHandler>(handler));
    }
    void setCallback(std::function<void(Ref*)> callback);
    Ref* getTarget() const { return target_; }
    SEL_MenuHandler getHandler() const { return handler_; }

    // Calls the handler (when enabled).
    virtual void activate();
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // The item's rectangle in its parent's coordinates.
    Rect rect() const;

private:
    Ref* target_ = nullptr;
    SEL_MenuHandler handler_ = nullptr;
    std::function<void(Ref*)> callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

// Wraps any node (a label, a sprite, a 9-slice sprite) and tints it: the normal
// colour while enabled, the selected colour while pressed, the disabled colour
// while disabled. The item takes the node's content size.
class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label);
    static MenuItemLabel* create(Node* label, Ref* target, SEL_MenuHandler handler);
    template <class T, class U>
    static MenuItemLabel* create(Node* label, T* target, void (U::*handler)(Ref*)) {
        return create(label, static_cast<Ref*>(target), static_cast<SEL_MenuHandler>(handler));
    }
    bool initWithLabel(Node* label, Ref* target, SEL_MenuHandler handler);

    void setLabel(Node* label);
    Node* getLabel() const { return label_; }
    void setColor(const Color3B& color) override;  // the normal colour
    void setSelectedColor(const Color3B& color);
    const Color3B& getSelectedColor() const { return selectedColor_; }
    void setDisabledColor(const Color3B& color);
    const Color3B& getDisabledColor() const { return disabledColor_; }
    void setOpacity(uint8_t opacity) override;

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void applyColor();
    Node* label_ = nullptr;
    Color3B selectedColor_;
    Color3B disabledColor_{126, 126, 126};
    bool hasSelectedColor_ = false;
};

// Shows one of three nodes: normal, selected (pressed) and disabled. A missing
// selected or disabled node falls back to the normal one.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                  SEL_MenuHandler handler);
    static MenuItemSprite* create(Node* normal, Node* selected, Ref* target, SEL_MenuHandler handler) {
        return create(normal, selected, nullptr, target, handler);
    }
    template <class T, class U>
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, T* target,
                                  void (U::*handler)(Ref*)) {
        return create(normal, selected, disabled, static_cast<Ref*>(target), static_cast<SEL_MenuHandler>(handler));
    }
    template <class T, class U>
    static MenuItemSprite* create(Node* normal, Node* selected, T* target, void (U::*handler)(Ref*)) {
        return create(normal, selected, nullptr, static_cast<Ref*>(target), static_cast<SEL_MenuHandler>(handler));
    }
    bool initWithNodes(Node* normal, Node* selected, Node* disabled, Ref* target, SEL_MenuHandler handler);

    void setNormalImage(Node* node);
    void setSelectedImage(Node* node);
    void setDisabledImage(Node* node);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }

    void setColor(const Color3B& color) override;  // tints every image
    void setOpacity(uint8_t opacity) override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void replaceImage(Node*& slot, Node* node);
    void updateImages();
    Node* normal_ = nullptr;
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

}  // namespace engine
