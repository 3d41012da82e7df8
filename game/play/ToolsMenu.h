#pragma once
// The menu of the tools bar and of each tool panel. Besides the touches on its buttons it
// claims every touch inside its own strip (its wood), so a tap on the bar or a panel never
// reaches the board above it, whose cell mapping forgives taps just off its edges.
#include "engine/Menu.h"

class ToolsMenu : public engine::Menu {
public:
    // The strip runs from the menu's origin `height` up and `width` across.
    static ToolsMenu* create(float width, float height);
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

private:
    bool covers(const engine::Touch* touch) const;

    float width_ = 0;
    float height_ = 0;
};
