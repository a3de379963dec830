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
    const float s = std::clamp(std::isfinite(scale) ? scale : 1.0f, smallestScale, largestScale);
    // nearbyint rounds halves to even in the default rounding mode.
    return {static_cast<int>(std::nearbyint(static_cast<float>(width) * s)),
            static_cast<int>(std::nearbyint(static_cast<float>(height) * s))};
}

void BackdropCache::draw(juce::Graphics& g, const juce::Image& picture, juce::Rectangle<int> area)
{
    const auto target = area.toFloat();
    const auto pixels = pixelSize(area.getWidth(), area.getHeight(),
                                  g.getInternalContext().getPhysicalPixelScaleFactor());
    if (pixels.isEmpty())
    {
        g.drawImage(picture, target);
        return;
    }

    if (!cache.isValid() || cache.getBounds() != pixels)
    {
        cache = juce::Image(juce::Image::RGB, pixels.getWidth(), pixels.getHeight(), true,
                            juce::SoftwareImageType());
        juce::Graphics resample(cache);
        resample.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
        resample.drawImage(picture, pixels.toFloat());
    }
    g.drawImage(cache, target);
}
} // namespace quill
