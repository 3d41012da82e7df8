/*
 * Offers each new touch to the buttons first, then claims it anyway if it lies in the strip and
 * the menu and its ancestors are visible.
 */
#include "play/ToolsMenu.h"

#include "engine/Touch.h"

ToolsMenu* ToolsMenu::create(float width, float height) {
    ToolsMenu* menu = engine::createAutoreleased<ToolsMenu>();
    if (!menu) return nullptr;
    menu->width_ = width;
    menu->height_ = height;
    return menu;
}

bool ToolsMenu::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (engine::Menu::ccTouchBegan(touch, event)) return true;
    // Taken and dropped: the later events of this touch find the menu waiting.
    return isVisibleWithAncestors() && covers(touch);
}

bool ToolsMenu::covers(const engine::Touch* touch) const {
    if (!touch) return false;
    const engine::Vec2 p = convertTouchToNodeSpace(touch);
    // The far edges are outside: with width_ 640, x = 639 is covered and x = 640 is not.
    return p.x >= 0 && p.x < width_ && p.y >= 0 && p.y < height_;
}
