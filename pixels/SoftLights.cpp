#include "pixels/SoftLights.h"

#include "pixels/PremultipliedPixels.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quill
{
namespace
{
// A light's gradient in units: its colour at its alpha in the centre, clear at its radius.
juce::ColourGradient gradientOf(const SoftLight& light, juce::Colour colour)
{
    const juce::Point<float> centre{light.x, light.y};
    return {colour.withAlpha(light.alpha), centre, colour.withAlpha(0.0f),
            centre.translated(light.radius, 0.0f), true};
}
} // namespace

void stackSoftLights(juce::Image& picture, juce::Rectangle<int> cells,
                     std::span<const SoftLight> lights, juce::Colour colour, float unitsPerPixel)
{
    cells = cells.getIntersection(picture.getBounds());
    if (cells.isEmpty() || lights.empty() || picture.getFormat() != juce::Image::ARGB)
        return;
    const juce::Image::BitmapData bits(picture, juce::Image::BitmapData::readWrite);

    // JUCE samples a gradient at each pixel's centre: pixel (x, y) lies at toUnits(x, y), the
    // inverse of the picture's transform moved back by half a pixel.
    const auto toPixels =
        juce::AffineTransform::scale(1.0f / unitsPerPixel).translated(-0.5f, -0.5f);
    const auto toUnits = toPixels.inverted();
    std::array<juce::PixelARGB, 256> table; // two colours make at most 256 entries

    for (const auto& light : lights)
    {
        const auto gradient = gradientOf(light, colour);
        // The table as ColourGradient::createLookupTable sizes it for the transform; its last
        // entry is clear, and the fill reads it from the radius out.
        const int entries = juce::jlimit(
            1, static_cast<int>(table.size()),
            3 * static_cast<int>(gradient.point1.transformedBy(toPixels).getDistanceFrom(
                    gradient.point2.transformedBy(toPixels))));
        gradient.createLookupTable(table.data(), entries);
        const int last = entries - 1;
        const auto diff = gradient.point1 - gradient.point2;
        const float maxDist = diff.x * diff.x + diff.y * diff.y;
        const float invScale = static_cast<float>(last) / std::sqrt(maxDist);

        // The circle in pixels (the shape is not moved by half a pixel; the gradient is). A
        // pixel whose centre lies within 0.71 of its edge may be crossed by it: its coverage
        // is the share of the circle's radius past its centre, as an edge table's antialiasing
        // gives it to within a few levels of a gradient all but clear there.
        const juce::Point<float> disc{light.x / unitsPerPixel, light.y / unitsPerPixel};
        const float discRadius = light.radius / unitsPerPixel;
        const float solid = std::max(0.0f, discRadius - 0.7072f);
        const auto box = juce::Rectangle<float>(2.0f * discRadius, 2.0f * discRadius)
                             .withCentre(disc)
                             .getSmallestIntegerContainer()
                             .getIntersection(cells);
        for (int y = box.getY(); y < box.getBottom(); ++y)
        {
            const auto fy = static_cast<float>(y);
            const float lineX = toUnits.mat01 * fy + toUnits.mat02 - gradient.point1.x;
            const float lineY = toUnits.mat11 * fy + toUnits.mat12 - gradient.point1.y;
            // The row's pixels whose centres lie inside the circle.
            const float cy = fy + 0.5f - disc.y;
            const float across = discRadius * discRadius - cy * cy;
            if (across <= 0.0f)
                continue;
            const float half = std::sqrt(across) + 1.0f;
            const int x0 = std::max(box.getX(), static_cast<int>(std::floor(disc.x - half)));
            const int x1 = std::min(box.getRight(), static_cast<int>(std::ceil(disc.x + half)));
            auto* row = reinterpret_cast<juce::uint32*>(bits.getLinePointer(y));
            for (int x = x0; x < x1; ++x)
            {
                const auto fx = static_cast<float>(x);
                const float ux = toUnits.mat00 * fx + lineX;
                const float uy = toUnits.mat10 * fx + lineY;
                const float d2 = ux * ux + uy * uy;
                if (d2 >= maxDist)
                    continue; // the clear end of the table
                const int index = std::min(last, static_cast<int>(std::sqrt(d2) * invScale + 0.5f));
                const auto source = table[static_cast<std::size_t>(index)].getNativeARGB();
                if (source == 0)
                    continue;
                const float cx = fx + 0.5f - disc.x;
                const float centre2 = cx * cx + cy * cy;
                if (centre2 < solid * solid)
                {
                    row[x] = pixels::over(row[x], source);
                    continue;
                }
                const float share = std::clamp(discRadius - std::sqrt(centre2) + 0.5f, 0.0f, 1.0f);
                row[x] = pixels::overCovered(row[x], source, juce::roundToInt(255.0f * share));
            }
        }
    }
}

void fillSoftLights(juce::Graphics& g, std::span<const SoftLight> lights, juce::Colour colour)
{
    for (const auto& light : lights)
    {
        g.setGradientFill(gradientOf(light, colour));
        g.fillEllipse(juce::Rectangle<float>(2.0f * light.radius, 2.0f * light.radius)
                          .withCentre({light.x, light.y}));
    }
}
} // namespace quill
