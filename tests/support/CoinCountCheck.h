#pragma once
// The coin count of a wooden bar, checked where it is drawn: the whole count lies left of
// the coin picture and right of the reshuffle button, inside the window, readable, and
// shows the number. Shared by the main menu's and the play screen's scene tests.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/LabelBMFont.h"
#include "engine/Node.h"

namespace coincount {

// Counts from one digit to INT_MAX.
inline std::vector<int> counts() { return {0, 7, 99, 123, 1250, 99999, 1000000, 123456789, INT_MAX}; }

// Where a node is drawn, in window units.
inline engine::Rect worldBox(const engine::Node* node) {
    const engine::Vec2 low = node->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Size size = node->getContentSize();
    const engine::Vec2 high = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    return engine::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

// `fullHeight`: the drawn height of a short count, which a long one may shrink to no less
// than half of.
inline void expectClearOfTheCoin(const engine::LabelBMFont* count, const engine::Node* reshuffleButton, int coins,
                                 float windowWidth, float fullHeight) {
    SCOPED_TRACE("coins " + std::to_string(coins));
    ASSERT_NE(count, nullptr);
    ASSERT_NE(count->getParent(), nullptr);
    EXPECT_EQ(count->getString(), std::to_string(coins));
    const engine::Rect text = worldBox(count);
    const engine::Rect coin = worldBox(count->getParent());
    const engine::Rect reshuffle = worldBox(reshuffleButton);
    EXPECT_LE(text.getMaxX(), coin.getMinX()) << "the count covers the coin";
    EXPECT_GE(text.getMinX(), reshuffle.getMaxX()) << "the count reaches the reshuffle button";
    EXPECT_GE(text.getMinX(), 0);
    EXPECT_LE(text.getMaxX(), windowWidth);
    EXPECT_LT(text.getMinY(), coin.getMaxY()) << "beside the coin, not above it";
    EXPECT_GT(text.getMaxY(), coin.getMinY()) << "beside the coin, not below it";
    EXPECT_GE(text.size.height, fullHeight / 2) << "shrunk beyond reading";
}

}  // namespace coincount
