#include "look/PixelCache.h"

#include <algorithm>
#include <cstring>

namespace quill
{
float PixelCache::deviceScale(juce::Graphics& g)
{
    return std::clamp(g.getInternalContext().getPhysicalPixelScaleFactor(), 0.25f, 4.0f);
}

bool PixelCache::holds(juce::Graphics& g, juce::Rectangle<float> area) const
{
    return scale > 0.0f && drawnArea == area && scale == deviceScale(g);
}

namespace
{
// The smallest rectangle that holds every pixel of `image` that is not zero in all its channels
// (one that is adds nothing when copied); empty when there is none.
juce::Rectangle<int> visiblePart(const juce::Image& image)
{
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    int left = data.width, right = 0, top = data.height, bottom = 0;
    for (int y = 0; y < data.height; ++y)
    {
        const auto* row = reinterpret_cast<const juce::PixelARGB*>(data.getLinePointer(y));
        int first = 0;
        while (first < data.width && row[first].getNativeARGB() == 0)
            ++first;
        if (first == data.width)
            continue;
        int last = data.width - 1;
        while (row[last].getNativeARGB() == 0)
            --last;
        left = std::min(left, first);
        right = std::max(right, last + 1);
        top = std::min(top, y);
        bottom = y + 1;
    }
    return left < right ? juce::Rectangle<int>(left, top, right - left, bottom - top)
                        : juce::Rectangle<int>();
}

// The part of `image` in `part`, in an image of its own (a clip of a software image would keep
// the whole).
juce::Image copyOf(const juce::Image& image, juce::Rectangle<int> part)
{
    juce::Image copy(juce::Image::ARGB, part.getWidth(), part.getHeight(), false,
                     juce::SoftwareImageType());
    const juce::Image::BitmapData from(image, part.getX(), part.getY(), part.getWidth(),
                                       part.getHeight());
    const juce::Image::BitmapData to(copy, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < part.getHeight(); ++y)
        std::memcpy(to.getLinePointer(y), from.getLinePointer(y),
                    static_cast<size_t>(part.getWidth()) * sizeof(juce::PixelARGB));
    return copy;
}
} // namespace

void PixelCache::render(juce::Graphics& g, juce::Rectangle<float> area,
                        const std::function<void(juce::Graphics&)>& draw)
{
    scale = deviceScale(g);
    drawnArea = area;
    pixels = (area * scale).getSmallestIntegerContainer();
    image = {};
    if (pixels.isEmpty())
        return;
    juce::Image drawn(juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(), true,
                      juce::SoftwareImageType());
    {
        juce::Graphics into(drawn);
        into.addTransform(juce::AffineTransform::scale(scale).translated(
            static_cast<float>(-pixels.getX()), static_cast<float>(-pixels.getY())));
        draw(into);
    }

    // Only the pixels the drawing covers are kept: clear pixels draw nothing when copied, and
    // many drawings fill a small part of their area.
    const auto visible = visiblePart(drawn);
    if (visible.isEmpty())
    {
        pixels = {};
        return;
    }
    image = visible == drawn.getBounds() ? drawn : copyOf(drawn, visible);
    pixels = visible + pixels.getPosition();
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
    scale = 0.0f;
}
} // namespace quill
