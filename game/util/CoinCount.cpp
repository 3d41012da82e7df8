#include "util/CoinCount.h"

#include "engine/LabelBMFont.h"
#include "util/int2str.h"

using namespace engine;

namespace {

// Between the count's right end and the coin's left edge, in the button's units.
constexpr float kGap = 12.0f;

}  // namespace

void PlaceCoinCount(Node* coinButton, LabelBMFont* count) {
    if (!coinButton || !count) return;
    count->setAnchorPoint(Vec2(1, 0.5f));
    count->setPosition(-kGap, coinButton->getContentSize().height / 2);
    count->setScale(kCoinCountScale);
    coinButton->addChild(count);
}

void ShowCoinCount(LabelBMFont* count, int coins) {
    if (!count) return;
    count->setString(int2str(coins));
    // The room is in the bar's units; the label is drawn inside the scaled button.
    const Node* button = count->getParent();
    const float buttonScale = button && button->getScale() > 0 ? button->getScale() : 1.0f;
    const float width = count->getContentSize().width * buttonScale;
    float scale = kCoinCountScale;
    if (width * scale > kCoinCountRoom) scale = kCoinCountRoom / width;
    count->setScale(scale);
}
