/*
 * Draws the hero backdrop from an image kept at the size it has in device pixels. draw() takes
 * that size from pixelSize(), refills the cache when its size differs, and draws the cache over
 * the area. What `over` paints is baked into the cache, so a change in it alone does not show
 * while the cache stays valid at the same size.
 */
#include "panels/BackdropCache.h"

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
    // The finite check comes first because std::clamp would hand a NaN on. At 1.25 an area of 1100
    // x 434 gives 1375 x 542.
    const float s = std::clamp(std::isfinite(scale) ? scale : 1.0f, smallestScale, largestScale);
    // nearbyint rounds halves to even in the default rounding mode.
    return {static_cast<int>(std::nearbyint(static_cast<float>(width) * s)),
            static_cast<int>(std::nearbyint(static_cast<float>(height) * s))};
}

void BackdropCache::draw(juce::Graphics& g, const HeroPlate& plate, juce::Rectangle<int> area,
                         const std::function<void(juce::Graphics&)>& over)
{
    const auto& picture = plate.image;
    const auto target = area.toFloat();
    const auto pixels = pixelSize(area.getWidth(), area.getHeight(),
                                  g.getInternalContext().getPhysicalPixelScaleFactor());
    if (pixels.isEmpty())
    {
        g.drawImage(picture, target);
        if (over)
            over(g);
        return;
    }

    if (!cache.isValid() || cache.getBounds() != pixels)
    {
        juce::Image source = picture;
        if (picture.getBounds() != pixels && plate.fullFrame)
            if (auto full = plate.fullFrame(); full.isValid())
                source = std::move(full);
        cache = resampleBackdrop(source, pixels.getWidth(), pixels.getHeight());
        if (over)
        {
            juce::Graphics resample(cache);
            // Moves the area's corner to 0, 0 and scales each axis on its own, as rounding makes
            // them differ: 1375 / 1100 is 1.25, 542 / 434 about 1.249.
            resample.addTransform(juce::AffineTransform::translation(-target.getPosition()).scaled(
                static_cast<float>(pixels.getWidth()) / target.getWidth(),
                static_cast<float>(pixels.getHeight()) / target.getHeight()));
            over(resample);
        }
    }
    g.drawImage(cache, target);
}
} // namespace quill
