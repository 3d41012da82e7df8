#include "play/Star.h"

#include "engine/SpriteFrameCache.h"
#include "rules/DropIn.h"
#include "rules/Pictures.h"
#include "util/SpriteHelpers.h"

Star::Star(int row, int column, int type) : rules::TileState(row, column, type) {}

Star::~Star() = default;

Star* Star::create(int startRow, int column, int type, std::string iconName, const engine::Vec2& origin) {
    // The start row is the cell's row plus its column's drop height.
    const int row = startRow - rules::dropInStartRow(0, column);
    Star* star = new Star(row, column, type);
    if (!star->init()) {
        star->release();
        return nullptr;
    }
    // A missing frame leaves the tile without a picture but still on the board.
    const std::string background = rules::tileBackgroundName(type);
    if (const engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(background))
        star->setDisplayFrame(*frame);
    const rules::Point start = rules::dropInStartPosition({origin.x, origin.y}, row, column);
    star->setPosition(start.x, start.y);
    star->autorelease();
    star->addIcon(iconName.c_str());
    return star;
}

void Star::addIcon(const char* iconName) {
    engine::Sprite* icon = CreateSpriteA(iconName);
    if (!icon) return;
    icon->setScale(kIconScale);
    // The middle of the tile's own picture, whatever its scale and rotation just now (a
    // reshuffled tile changes its icon while it has shrunk to nothing).
    const engine::Size size = getContentSize();
    icon->setPosition(size.width / 2, size.height / 2);
    addChild(icon, 0, kIconTag);
}

void Star::setType(int newType, const char* iconName) {
    removeChildByTag(kIconTag);
    addIcon(iconName);
    if (engine::Sprite* background = CreateSpriteA(rules::tileBackgroundName(newType).c_str()))
        setDisplayFrame(background->displayFrame());
    type = newType;
}
