#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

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

// Calls `visit(x, y, colour)` for each pixel of `area` clipped to the image, row by row.
template <typename Visit>
void forEachPixel(const juce::Image& image, juce::Rectangle<int> area, Visit&& visit)
{
    area = area.getIntersection(image.getBounds());
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            visit(x, y, pixels.getPixelColour(x, y));
}

// The average colour of `area` (clipped to the image), alpha included.
inline juce::Colour averageColour(const juce::Image& image, juce::Rectangle<int> area)
{
    double red = 0.0, green = 0.0, blue = 0.0, alpha = 0.0, n = 0.0;
    forEachPixel(image, area,
                 [&](int, int, juce::Colour c)
                 {
                     red += c.getRed();
                     green += c.getGreen();
                     blue += c.getBlue();
                     alpha += c.getAlpha();
                     n += 1.0;
                 });
    if (n == 0.0)
        return {};
    const auto byte = [n](double sum) { return static_cast<juce::uint8>(sum / n + 0.5); };
    return juce::Colour(byte(red), byte(green), byte(blue), byte(alpha));
}

// How many of the pixels on a grid of `step` pixels are not fully opaque: 0 for a picture that
// paints all of its area.
inline int translucentPixels(const juce::Image& image, int step = 5)
{
    int count = 0;
    forEachPixel(image, image.getBounds(),
                 [&](int x, int y, juce::Colour c)
                 { count += x % step == 0 && y % step == 0 && c.getAlpha() < 255 ? 1 : 0; });
    return count;
}

// How many pixels of `area` (clipped to the image) `matches` accepts.
template <typename Predicate>
int countPixels(const juce::Image& image, juce::Rectangle<int> area, Predicate&& matches)
{
    int count = 0;
    forEachPixel(image, area, [&](int, int, juce::Colour c) { count += matches(c) ? 1 : 0; });
    return count;
}

// The mean x of the pixels of `area` that `matches` accepts; the area's centre when none does.
template <typename Predicate>
float centreXOf(const juce::Image& image, juce::Rectangle<int> area, Predicate&& matches)
{
    double sum = 0.0;
    int count = 0;
    forEachPixel(image, area,
                 [&](int x, int, juce::Colour c)
                 {
                     if (matches(c))
                     {
                         sum += x;
                         ++count;
                     }
                 });
    return count > 0 ? static_cast<float>(sum / count) : static_cast<float>(area.getCentreX());
}

// How many pixels differ at all (any channel, alpha included) between two pictures; all of them
// when their sizes differ.
inline int differingPixels(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return a.getWidth() * a.getHeight();
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return count;
}

// The largest difference of one channel, alpha included, between two pictures of the same size,
// as premultiplied pixels: a faint pixel's colour counts as little as it shows.
inline int largestDifference(const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt(x, y).getPixelARGB();
            const auto q = b.getPixelAt(x, y).getPixelARGB();
            largest = std::max(
                {largest, std::abs(p.getAlpha() - q.getAlpha()), std::abs(p.getRed() - q.getRed()),
                 std::abs(p.getGreen() - q.getGreen()), std::abs(p.getBlue() - q.getBlue())});
        }
    return largest;
}

// How many pixels of `area` differ between two pictures of the same size by more than `levels`
// on some channel.
inline int changedPixels(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area,
                         int levels)
{
    const juce::Image::BitmapData second(b, juce::Image::BitmapData::readOnly);
    int count = 0;
    forEachPixel(a, area.getIntersection(b.getBounds()),
                 [&](int x, int y, juce::Colour c)
                 { count += channelDifference(c, second.getPixelColour(x, y)) > levels ? 1 : 0; });
    return count;
}

// Whether a colour is of the accent's kind (teal, cyan): its green and blue each above its red by
// at least `margin`. The panels' greys and the dark backgrounds are not.
inline bool isAccent(juce::Colour c, int margin = 40)
{
    return c.getGreen() >= c.getRed() + margin && c.getBlue() >= c.getRed() + margin;
}

// How far the picture drawn at `scale` is from showing the one drawn at 1: the largest difference,
// on any channel, between the average colours of an area of a grid of `cell` design units and of
// the same area in the larger picture.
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

// The rows of `area` (or, `across` false, its columns) whose mean brightness lies below both
// neighbouring rows' by more than `levels`: ruled lines across a picture that varies smoothly.
// Rows of the image, clipped to it, the first and last of the area only as neighbours.
inline std::vector<int> darkerLines(const juce::Image& image, juce::Rectangle<int> area,
                                    float levels, bool across = true)
{
    area = area.getIntersection(image.getBounds());
    std::vector<double> means(static_cast<std::size_t>(across ? area.getHeight() : area.getWidth()),
                              0.0);
    forEachPixel(image, area,
                 [&](int x, int y, juce::Colour c)
                 {
                     const auto line =
                         static_cast<std::size_t>(across ? y - area.getY() : x - area.getX());
                     means[line] += c.getRed() + c.getGreen() + c.getBlue();
                 });
    const double perLine = 3.0 * (across ? area.getWidth() : area.getHeight());
    std::vector<int> darker;
    for (std::size_t i = 1; i + 1 < means.size(); ++i)
        if (std::min(means[i - 1], means[i + 1]) - means[i] > levels * perLine)
            darker.push_back(static_cast<int>(i) + (across ? area.getY() : area.getX()));
    return darker;
}
} // namespace quill::testing
