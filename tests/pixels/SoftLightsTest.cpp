// The trail's soft lights, stacked onto their picture by our own loop: each pixel as JUCE fills a
// circle with a radial gradient to clear, within a level or two at the edge, nothing outside the
// cells, and the lights blended in their order.

#include "pixels/SoftLights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
using quill::SoftLight;

constexpr float unitsPerPixel = 4.0f;
const juce::Colour accent{0xff4fd1c5};

juce::Image clearPicture()
{
    return {juce::Image::ARGB, 60, 40, true, juce::SoftwareImageType()};
}

// The lights as JUCE draws them over `ground`: a gradient fill of each circle, in units.
juce::Image drawnByJuce(const std::vector<SoftLight>& lights, juce::Rectangle<int> cells,
                        juce::Image ground = clearPicture())
{
    auto picture = ground.createCopy();
    juce::Graphics g(picture);
    g.reduceClipRegion(cells);
    g.addTransform(juce::AffineTransform::scale(1.0f / unitsPerPixel));
    quill::fillSoftLights(g, lights, accent);
    return picture;
}

juce::Image stacked(const std::vector<SoftLight>& lights, juce::Rectangle<int> cells)
{
    auto picture = clearPicture();
    quill::stackSoftLights(picture, cells, lights, accent, unitsPerPixel);
    return picture;
}

// The largest difference of a premultiplied byte between two pictures, and how many pixels differ
// by more than a level.
struct Difference
{
    int largest = 0;
    int beyondOne = 0;
};

Difference compare(const juce::Image& a, const juce::Image& b)
{
    Difference d;
    const juce::Image::BitmapData x(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData y(b, juce::Image::BitmapData::readOnly);
    for (int row = 0; row < a.getHeight(); ++row)
        for (int column = 0; column < a.getWidth(); ++column)
        {
            const auto* p = x.getPixelPointer(column, row);
            const auto* q = y.getPixelPointer(column, row);
            int worst = 0;
            for (int i = 0; i < 4; ++i)
                worst = std::max(worst, std::abs(p[i] - q[i]));
            d.largest = std::max(d.largest, worst);
            d.beyondOne += worst > 1 ? 1 : 0;
        }
    return d;
}

TEST(SoftLights, StacksEachLightAsJuceFillsItsGradientWithinALevelOrTwoAtTheEdge)
{
    struct Case
    {
        const char* what;
        std::vector<SoftLight> lights;
    };
    const std::vector<Case> cases{
        {"a light on the pixels' grid", {{120.0f, 80.0f, 40.5f, 0.16f}}},
        {"a light between pixels", {{117.3f, 81.9f, 52.7f, 0.12f}}},
        {"the largest and the faintest of the trail's",
         {{100.0f, 70.0f, 62.8f, 0.16f}, {130.0f, 90.0f, 40.5f, 0.004f}}},
        {"a trail of overlapping lights, oldest first",
         {{60.0f, 60.0f, 60.0f, 0.01f},
          {80.0f, 66.0f, 55.0f, 0.05f},
          {100.0f, 74.0f, 48.0f, 0.10f},
          {118.0f, 80.0f, 41.0f, 0.16f}}},
        {"lights standing on one another behind a still bob",
         {{150.0f, 70.0f, 62.0f, 0.03f},
          {150.0f, 70.0f, 50.0f, 0.09f},
          {150.0f, 70.0f, 40.5f, 0.16f}}},
        {"lights reaching past the picture's edges",
         {{10.0f, 12.0f, 60.0f, 0.16f}, {235.0f, 155.0f, 60.0f, 0.16f}}},
        {"a light too small to draw anything", {{120.0f, 80.0f, 1.0f, 0.16f}}},
    };
    const auto whole = clearPicture().getBounds();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto difference = compare(stacked(c.lights, whole), drawnByJuce(c.lights, whole));
        // JUCE's edge table gives the pixels the circle crosses their exact share, ours the
        // share of the radius past their centre; the gradient is all but clear there.
        EXPECT_LE(difference.largest, 2);
        EXPECT_LE(difference.beyondOne, 6);
    }
}

TEST(SoftLights, DrawsOnlyInsideItsCellsAndLeavesTheRestOfThePicture)
{
    const std::vector<SoftLight> lights{{120.0f, 80.0f, 60.0f, 0.16f}};
    const juce::Rectangle<int> cells{25, 12, 14, 9};
    auto picture = clearPicture();
    picture.clear(picture.getBounds(), juce::Colour(0x40102030));
    const auto before = picture.createCopy();
    quill::stackSoftLights(picture, cells, lights, accent, unitsPerPixel);
    int changedInside = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
        {
            const bool changed = picture.getPixelAt(x, y) != before.getPixelAt(x, y);
            if (!cells.contains(x, y))
            {
                ASSERT_FALSE(changed) << x << ", " << y;
            }
            changedInside += changed ? 1 : 0;
        }
    EXPECT_EQ(changedInside, cells.getWidth() * cells.getHeight());
    // Within the cells, as JUCE draws the light clipped to them over the same ground.
    const auto byJuce = drawnByJuce(lights, cells, before);
    EXPECT_LE(compare(picture, byJuce).largest, 1);
}
} // namespace
