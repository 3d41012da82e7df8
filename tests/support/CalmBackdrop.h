#pragma once
// A calm screen for scene tests to judge a dialog against: the game's background
// filling the window, and six rows of tiles where the board would be.
#include <algorithm>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "util/SpriteHelpers.h"

namespace backdrop {

// The background, scaled to cover the whole window, behind everything (z -1).
inline void addBackground(engine::Layer* layer) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (engine::Sprite* bg = CreateSpriteA("game_bg.png")) {
        bg->setPosition(win.width / 2, win.height / 2);
        const engine::Size s = bg->getContentSize();
        if (s.width > 0 && s.height > 0) bg->setScale(std::max(win.width / s.width, win.height / s.height));
        layer->addChild(bg, -1);
    }
}

// Six rows of ten tiles in a fixed pattern of the five colours.
inline void addTileRows(engine::Layer* layer) {
    static const char* const kTiles[] = {"c1.png", "c2.png", "c3.png", "c4.png", "c5.png"};
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 10; ++col)
            if (engine::Sprite* tile = CreateSpriteA(kTiles[(row * 3 + col * 7 + row * col) % 5])) {
                tile->setPosition(32 + col * 64.0f, 232 + row * 64.0f);
                layer->addChild(tile);
            }
}

}  // namespace backdrop
