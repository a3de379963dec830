#include "look/PixelCache.h"

#include <algorithm>

namespace quill
{
float PixelCache::deviceScale(juce::Graphics& g)
{
    return std::clamp(g.getInternalContext().getPhysicalPixelScaleFactor(), 0.25f, 4.0f);
}

bool PixelCache::holds(juce::Graphics& g, juce::Rectangle<float> area) const
{
    return image.isValid() && drawnArea == area && scale == deviceScale(g);
}

void PixelCache::render(juce::Graphics& g, juce::Rectangle<float> area,
                        const std::function<void(juce::Graphics&)>& draw)
{
    scale = deviceScale(g);
    drawnArea = area;
    pixels = (area * scale).getSmallestIntegerContainer();
    if (pixels.isEmpty())
    {
        image = {};
        return;
    }
    if (!image.isValid() || image.getBounds() != pixels.withZeroOrigin())
        image = juce::Image(juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(), true,
                            juce::SoftwareImageType());
    else
        image.clear(image.getBounds());

    juce::Graphics into(image);
    into.addTransform(juce::AffineTransform::scale(scale).translated(
        static_cast<float>(-pixels.getX()), static_cast<float>(-pixels.getY())));
    draw(into);
}

void PixelCache::paint(juce::Graphics& g) const
{
    if (!image.isValid())
        return;
    // One device pixel per picture pixel: JUCE copies it without resampling.
    const juce::Graphics::ScopedSaveState state(g);
    g.setOpacity(1.0f);
    g.drawImageTransformed(image,
                           juce::AffineTransform::translation(static_cast<float>(pixels.getX()),
                                                              static_cast<float>(pixels.getY()))
                               .scaled(1.0f / scale));
}

void PixelCache::paint(juce::Graphics& g, juce::Rectangle<float> area,
                       const std::function<void(juce::Graphics&)>& draw)
{
    if (!holds(g, area))
        render(g, area, draw);
    paint(g);
}

void PixelCache::clear() noexcept
{
    image = {};
}
} // namespace quill
