#pragma once
// One tile on the screen: a sprite showing its colour's background with the icon of
// that colour as a child (tag 999), carrying the rule-side fields the board works on.
#include <string>

#include "engine/Sprite.h"
#include "rules/TileState.h"

class Star : public engine::Sprite, public rules::TileState {
public:
    static constexpr int kIconTag = 999;
    static constexpr float kIconScale = 0.8f;

    Star(int row, int column, int type);
    ~Star() override;

    // A tile of `type` whose cell is (startRow - 21 or - 20 for odd or even columns,
    // column), first drawn at the centre of (startRow, column) relative to origin.
    static Star* create(int startRow, int column, int type, std::string iconName, const engine::Vec2& origin);

    // New colour and icon; the caller writes the board grid.
    void setType(int type, const char* iconName);
    void setPosition(int x, int y) { engine::Sprite::setPosition(engine::Vec2(float(x), float(y))); }
    using engine::Sprite::setPosition;
    void setRowCol(int newRow, int newColumn) { rules::TileState::setRowCol(newRow, newColumn); }
    void upDateRowCol() {}
    Star* getStar() { return this; }

    engine::Node* icon() const { return getChildByTag(kIconTag); }

private:
    void addIcon(const char* iconName);
};
