/*
 * Turns a touch into the activation of a menu item and lays items out in a column or row. A menu
 * follows one touch at a time: its start selects the topmost item under it and moves the state
 * from Waiting to Tracking, moves carry the selection along, and its end activates the item still
 * selected. A cancelled touch or leaving the stage drops the selection without activating
 * anything. Label and sprite items refresh their colour or visible image whenever their selected
 * or enabled state changes.
 */
#include "engine/Menu.h"

#include <algorithm>

#include "engine/Touch.h"

namespace engine {

Menu* Menu::create() { return createAutoreleased<Menu>(); }

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    Menu* menu = create();
    if (!menu) return nullptr;
    for (MenuItem* item : items)
        if (item) menu->addChild(item);
    return menu;
}

bool Menu::init() {
    if (!Layer::init()) return false;
    setTouchPriority(TouchDispatcher::kMenuPriority);
    setSwallowsTouches(true);
    // Nothing is registered yet; these settings are stored until the menu enters the stage.
    setTouchEnabled(true);
    return true;
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Forgotten before the removal, which may free the item. Back in Waiting, the menu ignores the
    // rest of that touch.
    if (child && child == selected_) {
        selected_ = nullptr;
        state_ = State::Waiting;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::registerWithTouchDispatcher() {
    TouchDispatcher::getInstance()->addTargetedDelegate(this, TouchDispatcher::kMenuPriority, true);
}

MenuItem* Menu::itemForTouch(const Touch* touch) {
    if (!touch) return nullptr;
    // Brings the children into drawing order, which the backward walk below relies on.
    sortAllChildren();
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {  // topmost first
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // Testing in the item's own space takes its scale and rotation into account.
        const Vec2 local = item->convertToNodeSpace(touch->getLocation());
        const Size s = item->getContentSize();
        if (Rect(0, 0, s.width, s.height).containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::ccTouchBegan(Touch* touch, Event*) {
    // A second finger is refused while the first is being tracked, as is any touch on a menu that
    // is disabled or hidden through an ancestor.
    if (state_ != State::Waiting || !enabled_ || !isVisibleWithAncestors()) return false;
    selected_ = itemForTouch(touch);
    if (!selected_) return false;
    selected_->selected();
    state_ = State::Tracking;
    return true;
}

void Menu::ccTouchMoved(Touch* touch, Event*) {
    if (state_ != State::Tracking) return;
    MenuItem* current = itemForTouch(touch);
    if (current == selected_) return;
    if (selected_) selected_->unselected();
    // Null when the finger has slid off all items. The state stays Tracking, so sliding back onto
    // an item selects it again.
    selected_ = current;
    if (selected_) selected_->selected();
}

void Menu::ccTouchEnded(Touch* touch, Event*) {
    if (state_ != State::Tracking) return;
    // State and selection are reset before the handler runs, so one that removes this menu or its
    // item meets no touch in progress.
    state_ = State::Waiting;
    MenuItem* item = selected_;
    selected_ = nullptr;
    if (!item) return;
    // The handler may remove the menu or the item; keep both until it returns.
    RefPtr<Menu> self(this);
    RefPtr<MenuItem> keep(item);
    item->unselected();
    // Asked again at the end, since the menu or the item may have been disabled while the finger
    // was down.
    if (enabled_ && item->isEnabled()) item->activate();
}

void Menu::ccTouchCancelled(Touch*, Event*) {
    if (state_ != State::Tracking) return;
    state_ = State::Waiting;
    if (selected_) selected_->unselected();
    selected_ = nullptr;
}

void Menu::onExit() {
    // Leaving the stage ends the touch registration, so the touch is closed here instead of
    // waiting for its end; otherwise the menu could return still in Tracking and refuse new
    // touches.
    if (state_ == State::Tracking) {
        if (selected_) selected_->unselected();
        selected_ = nullptr;
        state_ = State::Waiting;
    }
    Layer::onExit();
}

void Menu::alignItemsVertically(float padding) {
    // Starts at minus one padding because n items have n - 1 gaps. Heights 40 and 20 with padding
    // 10 give 70, so y starts at 35 and the items are centred at 15 and -25. The placement expects
    // items anchored at their middle, as MenuItem sets them up.
    float height = -padding;
    for (Node* c : getChildren()) height += c->getContentSize().height * c->getScaleY() + padding;
    float y = height / 2;
    for (Node* c : getChildren()) {
        const float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(0, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    // Same scheme from left to right: widths 60 and 40 with padding 10 give 110, so x starts at
    // -55 and the items are centred at -25 and 35.
    float width = -padding;
    for (Node* c : getChildren()) width += c->getContentSize().width * c->getScaleX() + padding;
    float x = -width / 2;
    for (Node* c : getChildren()) {
        const float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

// ---------- MenuItem ----------

MenuItem::MenuItem() { setAnchorPoint(Vec2(0.5f, 0.5f)); }
MenuItem::~MenuItem() = default;

MenuItem* MenuItem::create() { return createAutoreleased<MenuItem>(); }

MenuItem* MenuItem::create(Ref* target, SEL_MenuHandler handler) {
    MenuItem* item = create();
    if (item) item->setTarget(target, handler);
    return item;
}

void MenuItem::setTarget(Ref* target, SEL_MenuHandler handler) {
    target_ = target;
    handler_ = handler;
}

void MenuItem::setCallback(std::function<void(Ref*)> callback) { callback_ = std::move(callback); }

void MenuItem::activate() {
    if (!enabled_) return;
    if (callback_) callback_(this);
    // Runs in addition to the callback, not instead of it. Members are read after the callback
    // returns, so the item must survive it; ccTouchEnded holds a reference for that.
    if (target_ && handler_) (target_->*handler_)(this);
}

Rect MenuItem::rect() const { return getBoundingBox(); }

// ---------- MenuItemLabel ----------

MenuItemLabel* MenuItemLabel::create(Node* label) { return create(label, nullptr, nullptr); }

MenuItemLabel* MenuItemLabel::create(Node* label, Ref* target, SEL_MenuHandler handler) {
    return createAutoreleasedWith<MenuItemLabel>(&MenuItemLabel::initWithLabel, label, target, handler);
}

bool MenuItemLabel::initWithLabel(Node* label, Ref* target, SEL_MenuHandler handler) {
    setTarget(target, handler);
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    if (label == label_) return;
    if (label_) removeChild(label_, true);
    label_ = label;
    if (!label) return;
    // Anchored at its lower left corner and placed at the origin, the label covers exactly the
    // item's content area.
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(0, 0);
    addChild(label);
    // Menu tests touches against this size, which is taken from the label at this moment.
    setContentSize(label->getContentSize());
    // The label's own colour becomes the normal colour, to which applyColor returns after a
    // selected or disabled state.
    Node::setColor(label->getColor());
    applyColor();
}

void MenuItemLabel::setColor(const Color3B& color) {
    Node::setColor(color);
    applyColor();
}

void MenuItemLabel::setSelectedColor(const Color3B& color) {
    selectedColor_ = color;
    hasSelectedColor_ = true;
    applyColor();
}

void MenuItemLabel::setDisabledColor(const Color3B& color) {
    disabledColor_ = color;
    applyColor();
}

void MenuItemLabel::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    if (label_) label_->setOpacity(opacity);
}

void MenuItemLabel::applyColor() {
    if (!label_) return;
    // Disabled outranks selected, and selected counts only once a selected colour has been set;
    // until then a selected label keeps its normal colour.
    if (!isEnabled())
        label_->setColor(disabledColor_);
    else if (isSelected() && hasSelectedColor_)
        label_->setColor(selectedColor_);
    else
        label_->setColor(getColor());
}

void MenuItemLabel::selected() {
    MenuItem::selected();
    applyColor();
}

void MenuItemLabel::unselected() {
    MenuItem::unselected();
    applyColor();
}

void MenuItemLabel::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    applyColor();
}

// ---------- MenuItemSprite ----------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    return create(normal, selected, disabled, nullptr, nullptr);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       SEL_MenuHandler handler) {
    return createAutoreleasedWith<MenuItemSprite>(&MenuItemSprite::initWithNodes, normal, selected, disabled, target,
                                                  handler);
}

bool MenuItemSprite::initWithNodes(Node* normal, Node* selected, Node* disabled, Ref* target,
                                   SEL_MenuHandler handler) {
    setTarget(target, handler);
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// Takes the slot by reference so that one routine serves all three images. A null node just
// empties the slot, and passing the current node again changes nothing.
void MenuItemSprite::replaceImage(Node*& slot, Node* node) {
    if (node == slot) return;
    if (slot) removeChild(slot, true);
    slot = node;
    if (node) {
        node->setAnchorPoint(Vec2(0, 0));
        node->setPosition(0, 0);
        addChild(node);
    }
}

void MenuItemSprite::setNormalImage(Node* node) {
    replaceImage(normal_, node);
    // Only the normal image sets the size, so the touch area stays the same whichever image shows.
    if (normal_) setContentSize(normal_->getContentSize());
    updateImages();
}

void MenuItemSprite::setSelectedImage(Node* node) {
    replaceImage(selectedImage_, node);
    updateImages();
}

void MenuItemSprite::setDisabledImage(Node* node) {
    replaceImage(disabled_, node);
    updateImages();
}

void MenuItemSprite::updateImages() {
    // The normal image stands in wherever the image for a state is missing. A disabled item never
    // shows its selected image, even if it is still selected.
    Node* shown = normal_;
    if (!isEnabled() && disabled_)
        shown = disabled_;
    else if (isEnabled() && isSelected() && selectedImage_)
        shown = selectedImage_;
    for (Node* n : {normal_, selectedImage_, disabled_})
        if (n) n->setVisible(n == shown);
}

void MenuItemSprite::setColor(const Color3B& color) {
    Node::setColor(color);
    // Reaches the images present now; one set later keeps its own colour until the next call.
    for (Node* n : {normal_, selectedImage_, disabled_})
        if (n) n->setColor(color);
}

void MenuItemSprite::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    for (Node* n : {normal_, selectedImage_, disabled_})
        if (n) n->setOpacity(opacity);
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

}  // namespace engine
