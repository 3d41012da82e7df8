#pragma once
// The coin count on a wooden bar (the main menu's and the play screen's). The tools'
// counts sit on their pictures' upper right corner; a coin count of three or more digits
// would cover most of the coin, so it sits beside the coin instead: left of the picture,
// right-aligned a little off its left edge, and a count wider than the room there shrinks
// to fit, so every count up to INT_MAX stays clear of the coin.
namespace engine {
class LabelBMFont;
class Node;
}  // namespace engine

// Width of the room left of the coin, in the bar's units.
constexpr float kCoinCountRoom = 220.0f;
// The count's scale inside the coin button while it fits the room (the button itself is
// drawn at half its picture's size).
constexpr float kCoinCountScale = 2.0f;

// Adds `count` to the coin button at its place beside the picture.
void PlaceCoinCount(engine::Node* coinButton, engine::LabelBMFont* count);
// Shows `coins`; a text wider than the room shrinks to fit it. Does nothing without a label.
void ShowCoinCount(engine::LabelBMFont* count, int coins);
