#pragma once
// The design area for a frame of W x H pixels: the screen's aspect ratio, at least
// 640 wide and 1136 high, one of the two exact. Computed in single precision.
#include "engine/Types.h"

constexpr float kDesignBoxWidth = 640.0f;
constexpr float kDesignBoxHeight = 1136.0f;

engine::Size ComputeDesignResolution(float frameWidth, float frameHeight);
