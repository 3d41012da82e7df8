#pragma once
// Sprites from a name that may be an atlas frame or an image file, and stretchable
// 9-slice boxes. Both hand their result to the engine's reference counting.
namespace engine {
class Sprite;
class Scale9Sprite;
}  // namespace engine

// A sprite showing the sprite frame `name` when the cache has one, else the image
// file `name`; null when neither exists (or name is null).
engine::Sprite* CreateSpriteA(const char* name);

// A 9-slice sprite of width x height built from the whole picture CreateSpriteA would
// show, with the default insets, anchored at its centre; null when there is no picture.
engine::Scale9Sprite* Create9Box(const char* name, int width, int height);
