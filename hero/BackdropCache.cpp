/*
 * Draws a hero picture through a single cached copy sized in device pixels. A draw turns the area
 * and the context's scale into a pixel size, has the cache rebuilt if its size differs, then
 * copies it. An empty pixel size bypasses the cache and draws directly.
 */
#include "hero/BackdropCache.h"

#include <algorithm>
#include <cmath>

namespace quill
{
namespace
{
constexpr float smallestScale = 0.5f;
constexpr float largestScale = 4.0f;
} // namespace

juce::Rectangle<int> BackdropCache::pixelSize(int width, int height, float scale) noexcept
{
    // NaN would pass through the clamp, and casting it to int is undefined, so non-finite scales
    // become 1 first.
    const float s = std::clamp(std::isfinite(scale) ? scale : 1.0f, smallestScale, largestScale);
    // nearbyint rounds halves to even in the default rounding mode.
    return {static_cast<int>(std::nearbyint(static_cast<float>(width) * s)),
            static_cast<int>(std::nearbyint(static_cast<float>(height) * s))};
}

const juce::Image* BackdropCache::imageAt(const HeroPlate& plate, juce::Rectangle<int> area,
                                          juce::Point<int> pixels,
                                          const std::function<void(juce::Graphics&)>& over)
{
    if (pixels.x <= 0 || pixels.y <= 0)
        return nullptr;
    // Size is the sole test: after a change of plate, area position or overlay content at the same
    // size, call clear() first.
    if (!cache.isValid() || cache.getWidth() != pixels.x || cache.getHeight() != pixels.y)
    {
        const auto& picture = plate.image;
        juce::Image source = picture;
        if ((picture.getWidth() != pixels.x || picture.getHeight() != pixels.y) && plate.fullFrame)
            if (auto full = plate.fullFrame(); full.isValid())
                source = std::move(full);
        cache = resampleBackdrop(source, pixels.x, pixels.y);
        if (over)
        {
            const auto target = area.toFloat();
            juce::Graphics resample(cache);
            // Moves the area's corner to the origin before scaling: for a 200x100 area at (10, 20)
            // and 400x200 pixels, (110, 70) lands on (200, 100).
            resample.addTransform(juce::AffineTransform::translation(-target.getPosition())
                                      .scaled(static_cast<float>(pixels.x) / target.getWidth(),
                                              static_cast<float>(pixels.y) / target.getHeight()));
            over(resample);
        }
    }
    return &cache;
}

void BackdropCache::draw(juce::Graphics& g, const HeroPlate& plate, juce::Rectangle<int> area,
                         const std::function<void(juce::Graphics&)>& over)
{
    const auto target = area.toFloat();
    // The rectangle starts at the origin, so its bottom right is the width and height.
    const auto pixels = pixelSize(area.getWidth(), area.getHeight(),
                                  g.getInternalContext().getPhysicalPixelScaleFactor());
    if (const auto* image = imageAt(plate, area, pixels.getBottomRight(), over))
    {
        g.drawImage(*image, target);
        return;
    }
    // Reached when a side rounds to zero, as 1 unit at scale 0.5 does.
    g.drawImage(plate.image, target);
    if (over)
        over(g);
}
} // namespace quill
