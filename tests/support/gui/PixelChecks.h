#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdlib>

// What the picture tests check of a picture besides writing it: a few pixels and areas, each with
// a stated tolerance, so that a picture that comes out wrong fails without a person looking.
namespace quill::testing
{
// The largest difference between two colours' red, green or blue channels (0..255).
inline int channelDifference(juce::Colour a, juce::Colour b)
{
    return std::max({std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                     std::abs(a.getBlue() - b.getBlue())});
}

// The average colour of `area` (clipped to the image), alpha included.
inline juce::Colour averageColour(const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection(image.getBounds());
    if (area.isEmpty())
        return {};
    double red = 0.0, green = 0.0, blue = 0.0, alpha = 0.0;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = pixels.getPixelColour(x, y);
            red += c.getRed();
            green += c.getGreen();
            blue += c.getBlue();
            alpha += c.getAlpha();
        }
    const double n = static_cast<double>(area.getWidth()) * area.getHeight();
    const auto byte = [n](double sum) { return static_cast<juce::uint8>(sum / n + 0.5); };
    return juce::Colour(byte(red), byte(green), byte(blue), byte(alpha));
}

// How many of the pixels on a grid of `step` pixels are not fully opaque: 0 for a picture that
// paints all of its area.
inline int translucentPixels(const juce::Image& image, int step = 5)
{
    int count = 0;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); y += step)
        for (int x = 0; x < image.getWidth(); x += step)
            if (pixels.getPixelColour(x, y).getAlpha() < 255)
                ++count;
    return count;
}

// How many pixels of `area` (clipped to the image) `matches` accepts.
template <typename Predicate>
int countPixels(const juce::Image& image, juce::Rectangle<int> area, Predicate&& matches)
{
    area = area.getIntersection(image.getBounds());
    int count = 0;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (matches(pixels.getPixelColour(x, y)))
                ++count;
    return count;
}

// The mean x of the pixels of `area` that `matches` accepts; the area's centre when none does.
template <typename Predicate>
float centreXOf(const juce::Image& image, juce::Rectangle<int> area, Predicate&& matches)
{
    area = area.getIntersection(image.getBounds());
    double sum = 0.0;
    int count = 0;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (matches(pixels.getPixelColour(x, y)))
            {
                sum += x;
                ++count;
            }
    return count > 0 ? static_cast<float>(sum / count) : static_cast<float>(area.getCentreX());
}

// How many pixels of `area` differ between two pictures of the same size by more than `levels`
// on some channel.
inline int changedPixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area,
                         int levels)
{
    area = area.getIntersection(a.getBounds()).getIntersection(b.getBounds());
    int count = 0;
    const juce::Image::BitmapData first(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData second(b, juce::Image::BitmapData::readOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (channelDifference(first.getPixelColour(x, y), second.getPixelColour(x, y)) > levels)
                ++count;
    return count;
}

// Whether a colour is of the accent's kind (teal, cyan): its green and blue each above its red by
// at least `margin`. The panels' greys and the dark backgrounds are not.
inline bool isAccent(juce::Colour c, int margin = 40)
{
    return c.getGreen() >= c.getRed() + margin && c.getBlue() >= c.getRed() + margin;
}

// The picture drawn at `scale` shows the one drawn at 1: the average colours of the areas of a
// grid of `cell` design units agree within `tolerance` on each channel. Returns the largest
// difference found.
inline int largestScaledDifference(const juce::Image& atOne, const juce::Image& scaled, float scale,
                                   int cell = 50)
{
    int largest = 0;
    for (int y = 0; y + cell <= atOne.getHeight(); y += cell)
        for (int x = 0; x + cell <= atOne.getWidth(); x += cell)
        {
            const juce::Rectangle<int> area(x, y, cell, cell);
            const auto big = area.toFloat().transformedBy(juce::AffineTransform::scale(scale));
            largest = std::max(
                largest,
                channelDifference(averageColour(atOne, area),
                                  averageColour(scaled, big.getSmallestIntegerContainer())));
        }
    return largest;
}
} // namespace quill::testing
