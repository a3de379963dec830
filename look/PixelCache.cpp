#include "look/PixelCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace quill
{
float PixelCache::deviceScale(juce::Graphics& g)
{
    return std::clamp(g.getInternalContext().getPhysicalPixelScaleFactor(), 0.25f, 4.0f);
}

bool PixelCache::holds(juce::Graphics& g, juce::Rectangle<float> area) const
{
    return grid && drawnArea == area && grid->placesAlike(DeviceGrid(g));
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

// Copies the pixels of `from` (ARGB) onto `to` (ARGB, or RGB dropping the alpha), both as large.
void copyPixels(const juce::Image::BitmapData& from, const juce::Image::BitmapData& to)
{
    for (int y = 0; y < from.height; ++y)
    {
        if (to.pixelFormat == juce::Image::ARGB)
        {
            std::memcpy(to.getLinePointer(y), from.getLinePointer(y),
                        static_cast<size_t>(from.width) * sizeof(juce::PixelARGB));
            continue;
        }
        const auto* in = reinterpret_cast<const juce::PixelARGB*>(from.getLinePointer(y));
        auto* out = to.getLinePointer(y);
        for (int x = 0; x < from.width; ++x)
            reinterpret_cast<juce::PixelRGB*>(out + x * to.pixelStride)->set(in[x]);
    }
}

// The part of `image` in `part`, in an image of its own of `format` (a clip of a software image
// would keep the whole); an RGB copy drops the alpha, for parts that are opaque throughout.
juce::Image copyOf(const juce::Image& image, juce::Rectangle<int> part,
                   juce::Image::PixelFormat format = juce::Image::ARGB)
{
    juce::Image copy(format, part.getWidth(), part.getHeight(), false, juce::SoftwareImageType());
    copyPixels(
        juce::Image::BitmapData(image, part.getX(), part.getY(), part.getWidth(), part.getHeight()),
        juce::Image::BitmapData(copy, juce::Image::BitmapData::writeOnly));
    return copy;
}

// Whether every pixel of `image` in `part` is opaque.
bool isOpaqueThroughout(const juce::Image& image, juce::Rectangle<int> part)
{
    const juce::Image::BitmapData data(image, part.getX(), part.getY(), part.getWidth(),
                                       part.getHeight());
    for (int y = 0; y < part.getHeight(); ++y)
    {
        const auto* row = reinterpret_cast<const juce::PixelARGB*>(data.getLinePointer(y));
        for (int x = 0; x < part.getWidth(); ++x)
            if (row[x].getAlpha() != 255)
                return false;
    }
    return true;
}

// The device pixels `pixels` (from the anchor of `grid`) of what `draw` paints there, on
// transparent.
juce::Image drawnPixels(const DeviceGrid& grid, juce::Rectangle<int> pixels,
                        const std::function<void(juce::Graphics&)>& draw)
{
    juce::Image drawn(juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(), true,
                      juce::SoftwareImageType());
    juce::Graphics into(drawn);
    into.addTransform(grid.toPicture(pixels.getPosition()));
    draw(into);
    return drawn;
}

// The largest rectangle of whole pixels inside `area`.
juce::Rectangle<int> wholePixelsInside(juce::Rectangle<float> area)
{
    const int left = static_cast<int>(std::ceil(area.getX()));
    const int top = static_cast<int>(std::ceil(area.getY()));
    const int right = static_cast<int>(std::floor(area.getRight()));
    const int bottom = static_cast<int>(std::floor(area.getBottom()));
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}
} // namespace

PixelCache::Part::Part(juce::Image picture, juce::Point<int> where)
    : image(std::move(picture)), at(where)
{
    if (image.hasAlphaChannel())
        tiles.measure(image);
    else
        tiles.markAll(image);
}

void PixelCache::render(juce::Graphics& g, juce::Rectangle<float> area,
                        const std::function<void(juce::Graphics&)>& draw,
                        juce::Rectangle<float> opaque)
{
    grid.emplace(g);
    drawnArea = area;
    pixels = grid->pixelsTouched(area);
    parts = {};
    if (pixels.isEmpty())
        return;
    const auto drawn = drawnPixels(*grid, pixels, draw);

    // Only the pixels the drawing covers are kept: clear pixels draw nothing when copied, and
    // many drawings fill a small part of their area.
    const auto visible = visiblePart(drawn);
    if (visible.isEmpty())
    {
        pixels = {};
        return;
    }
    const auto origin = pixels.getPosition();
    pixels = visible + origin;

    // An opaque inside is kept without alpha (a copy rather than a blend), the rim around it
    // with alpha, each rim strip trimmed to what it covers.
    const auto inside =
        (wholePixelsInside(grid->toPixels(opaque)) - origin).getIntersection(visible);
    if (!inside.isEmpty() && isOpaqueThroughout(drawn, inside))
    {
        parts[0] = Part(copyOf(drawn, inside, juce::Image::RGB), inside.getPosition() + origin);
        const std::array<juce::Rectangle<int>, 4> rim{
            visible.withBottom(inside.getY()), visible.withTop(inside.getBottom()),
            juce::Rectangle<int>(visible.getX(), inside.getY(), inside.getX() - visible.getX(),
                                 inside.getHeight()),
            juce::Rectangle<int>(inside.getRight(), inside.getY(),
                                 visible.getRight() - inside.getRight(), inside.getHeight())};
        for (size_t i = 0; i < rim.size(); ++i)
        {
            if (rim[i].isEmpty())
                continue;
            const auto covered = visiblePart(drawn.getClippedImage(rim[i])) + rim[i].getPosition();
            if (!covered.isEmpty())
                parts[i + 1] = Part(copyOf(drawn, covered), covered.getPosition() + origin);
        }
        return;
    }
    parts[0] = Part(visible == drawn.getBounds() ? drawn : copyOf(drawn, visible),
                    visible.getPosition() + origin);
}

bool PixelCache::redraw(juce::Graphics& g, juce::Rectangle<float> part,
                        const std::function<void(juce::Graphics&)>& draw)
{
    if (!holds(g, drawnArea) || !keepsOpaquePart())
        return false;
    auto& inside = parts[0];
    const auto insidePixels = inside.image.getBounds() + inside.at;
    const auto redrawn = grid->pixelsTouched(part).getIntersection(pixels);
    if (redrawn.isEmpty())
        return true;
    if (!insidePixels.contains(redrawn))
        return false;

    // The part is drawn as render() drew the whole, into an image of its own a little larger than
    // it: JUCE draws a shape's edges that lie beyond the image at the image's border.
    constexpr int border = 2;
    const auto around = redrawn.expanded(border).getIntersection(grid->pixelsTouched(drawnArea));
    const auto drawn = drawnPixels(*grid, around, draw);
    const auto within = redrawn - around.getPosition();
    if (!isOpaqueThroughout(drawn, within))
        return false;
    const auto at = redrawn - inside.at;
    copyPixels(juce::Image::BitmapData(drawn, within.getX(), within.getY(), within.getWidth(),
                                       within.getHeight()),
               juce::Image::BitmapData(inside.image, at.getX(), at.getY(), at.getWidth(),
                                       at.getHeight(), juce::Image::BitmapData::writeOnly));
    return true;
}

void PixelCache::paint(juce::Graphics& g) const
{
    if (pixels.isEmpty())
        return;
    // One device pixel per picture pixel: JUCE copies it without resampling.
    const juce::Graphics::ScopedSaveState state(g);
    g.setOpacity(1.0f);
    const DeviceGrid onto(g);
    for (const auto& part : parts)
        if (part.image.isValid())
            part.tiles.draw(g, onto, part.image, part.at);
}

void PixelCache::paint(juce::Graphics& g, juce::Rectangle<float> area,
                       const std::function<void(juce::Graphics&)>& draw,
                       juce::Rectangle<float> opaque)
{
    if (!holds(g, area))
        render(g, area, draw, opaque);
    paint(g);
}

void PixelCache::clear() noexcept
{
    parts = {};
    pixels = {};
    grid.reset();
}
} // namespace quill
