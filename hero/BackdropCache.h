#pragma once

#include "look/SceneImages.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace quill
{
// A picture kept resampled, once and at high quality, to the device pixels of the area it is
// drawn over, so that each paint while that size holds is a 1:1 copy. Rebuilt when the physical
// size changes (the window scaled, or moved to a screen of another pixel scale). The picture must
// be opaque: the cache keeps no alpha, which makes the copy a plain one instead of a blend.
// Message thread.
class BackdropCache
{
public:
    // Draws the plate's backdrop stretched over `area` (in the graphics context's units), with
    // what `over` draws on it (in the same units) when given: kept in the cache as well. The
    // plate's design-size picture serves a cache of that size as it is; any other size is
    // resampled from the plate's full frame (or, without one, from the design-size picture).
    void draw(juce::Graphics& g, const HeroPlate& plate, juce::Rectangle<int> area,
              const std::function<void(juce::Graphics&)>& over = {});

    // The cache for `area` (units) at `pixels` device pixels, made first when it is not: what
    // draw() copies. Null when `pixels` is empty.
    const juce::Image* imageAt(const HeroPlate& plate, juce::Rectangle<int> area,
                               juce::Point<int> pixels,
                               const std::function<void(juce::Graphics&)>& over = {});

    // Forgets the resampled picture; the next draw makes it again.
    void clear() { cache = {}; }

    // The resampled picture, null before the first draw.
    const juce::Image& getImage() const noexcept { return cache; }

    // The cache's size for an area of that size at a display scale: the scale held to 0.5..4,
    // each side rounded to the nearest pixel (halves to even).
    static juce::Rectangle<int> pixelSize(int width, int height, float scale) noexcept;

private:
    juce::Image cache;
};
} // namespace quill
