#pragma once

#include <juce_graphics/juce_graphics.h>

namespace quill
{
// Where a transform takes the centres of `count` pixels of row `y` from column `firstX`, on the
// 1/256-pixel grid on which JUCE's transformed image fills sample: each centre moved as
// AffineTransform::transformPoint moves it and scaled by 256, rounded as roundToInt rounds (to
// the nearest, halves to even), less half a pixel (128). Four at a time where the processor can;
// the same integers either way.
void samplingGridRow(const juce::AffineTransform& transform, int firstX, int y, int count, int* hx,
                     int* hy) noexcept;
} // namespace quill
