#include "shell/DesignResolution.h"

engine::Size ComputeDesignResolution(float frameWidth, float frameHeight) {
    // A frame without area (never seen from a real surface) keeps the plain box.
    if (!(frameWidth > 0.0f) || !(frameHeight > 0.0f)) return {kDesignBoxWidth, kDesignBoxHeight};
    const float candidateHeight = frameHeight * kDesignBoxWidth / frameWidth;
    if (candidateHeight < kDesignBoxHeight)
        return {frameWidth * kDesignBoxHeight / frameHeight, kDesignBoxHeight};
    return {kDesignBoxWidth, candidateHeight};
}
