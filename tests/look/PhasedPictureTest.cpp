// A picture that moves by fractions of a device pixel is resampled once for each quarter of a
// pixel its place starts on, and copied from there: at every scale, opacity and clip it draws
// what drawImage draws at that quarter, and it moves by whole pixels without resampling again.

#include "look/PhasedPicture.h"

#include "tests/support/gui/PixelChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using quill::PhasedPicture;

// A picture with hard and soft edges in a colour and half-clear parts: a ring round a soft disc
// on a clear ground, as the pendulum's bob is drawn.
juce::Image ringPicture()
{
    juce::Image picture(juce::Image::ARGB, 60, 48, true, juce::SoftwareImageType());
    juce::Graphics g(picture);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xffe0a040), 30.0f, 24.0f,
                                           juce::Colour(0x0040a0e0), 30.0f, 2.0f, true));
    g.fillEllipse(8.0f, 4.0f, 44.0f, 40.0f);
    g.setColour(juce::Colour(0xc0f0f0ff));
    g.drawEllipse(12.5f, 8.5f, 35.0f, 31.0f, 3.0f);
    return picture;
}

// A 200 x 120 area at `scale`, clear, with `draw` painting into it at that scale through `clip`
// (units) and an opacity.
template <typename Draw>
juce::Image paintAt(float scale, juce::Rectangle<int> clip, float opacity, Draw&& draw)
{
    juce::Image image(juce::Image::ARGB, juce::roundToInt(200.0f * scale),
                      juce::roundToInt(120.0f * scale), true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    g.reduceClipRegion(clip);
    g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
    g.setOpacity(opacity);
    draw(g);
    return image;
}

// `area` moved to the nearest quarter of a device pixel at `scale`.
juce::Rectangle<float> onNearestQuarter(juce::Rectangle<float> area, float scale)
{
    const auto quarter = [scale](float units)
    { return static_cast<float>(std::lround(units * scale * 4.0f)) / 4.0f / scale; };
    return area.withPosition(quarter(area.getX()), quarter(area.getY()));
}
} // namespace

TEST(PhasedPicture, DrawsWhatDrawImageDrawsAtTheNearestQuarterOfAPixel)
{
    const auto picture = ringPicture();
    struct Place
    {
        float x, y, width, height;
    };
    const std::vector<Place> places{
        {30.0f, 20.0f, 60.0f, 48.0f},   // whole units, the picture's own size
        {41.37f, 17.81f, 47.3f, 38.1f}, // between quarters, shrunk
        {12.125f, 55.6f, 90.2f, 61.7f}, // stretched
        {-9.9f, 80.33f, 52.0f, 41.6f},  // partly outside the area
    };
    const std::vector<juce::Rectangle<int>> clips{{0, 0, 200, 120}, {35, 25, 40, 50}};
    PhasedPicture placed;
    for (const float scale : {1.0f, 1.5f, 2.0f})
        for (const float opacity : {1.0f, 0.65f})
            for (const auto& p : places)
                for (const auto& clip : clips)
                {
                    SCOPED_TRACE(testing::Message()
                                 << scale << "x, opacity " << opacity << ", at " << p.x << ", "
                                 << p.y << ", clip " << clip.toString());
                    const juce::Rectangle<float> area{p.x, p.y, p.width, p.height};
                    const auto copied =
                        paintAt(scale, clip, opacity,
                                [&](juce::Graphics& g) { placed.draw(g, picture, area); });
                    const auto resampled =
                        paintAt(scale, clip, opacity,
                                [&](juce::Graphics& g) {
                                    g.drawImage(picture, onNearestQuarter(area, scale),
                                                juce::RectanglePlacement::stretchToFit);
                                });
                    // Both resample at the same places. Drawn whole, pixel for pixel; where a clip
                    // or the area's edge cuts the picture's rows, JUCE steps its places along
                    // the shorter spans a 256th of a pixel apart now and then: a level or three.
                    const bool whole = clip.getWidth() == 200 &&
                                       juce::Rectangle<float>(200.0f, 120.0f).contains(area);
                    EXPECT_LE(quill::testing::largestDifference(copied, resampled), whole ? 0 : 3);
                    // Through the whole area, the picture shows at its place.
                    const auto middle = (area.getCentre() * scale).roundToInt();
                    if (clip.getWidth() == 200)
                    {
                        EXPECT_GT(copied.getPixelAt(middle.x, middle.y).getAlpha(), 100);
                    }
                }
}

TEST(PhasedPicture, ResamplesOncePerQuarterAndAgainForANewSizeOrPicture)
{
    const auto picture = ringPicture();
    PhasedPicture placed;
    const auto drawAt = [&](float x, float y, float width = 50.0f)
    {
        paintAt(2.0f, {0, 0, 200, 120}, 1.0f,
                [&](juce::Graphics& g) {
                    placed.draw(g, picture, {x, y, width, 40.0f});
                });
    };

    // At 2x a unit is two device pixels: whole units and halves all start on the first quarter.
    for (const float x : {10.0f, 11.0f, 37.5f, 90.0f})
        drawAt(x, 20.0f);
    EXPECT_EQ(placed.resampledCount(), 1);
    // Each eighth of a unit is another quarter of a pixel, across and down: sixteen in all.
    for (int across = 0; across < 4; ++across)
        for (int down = 0; down < 4; ++down)
            drawAt(10.0f + 0.125f * static_cast<float>(across),
                   20.0f + 0.125f * static_cast<float>(down));
    EXPECT_EQ(placed.resampledCount(), PhasedPicture::quarters * PhasedPicture::quarters);

    drawAt(10.0f, 20.0f, 51.0f); // another size: made anew
    EXPECT_EQ(placed.resampledCount(), 1);
    const auto other = ringPicture(); // another picture
    paintAt(2.0f, {0, 0, 200, 120}, 1.0f,
            [&](juce::Graphics& g) {
                placed.draw(g, other, {10.0f, 20.0f, 51.0f, 40.0f});
            });
    EXPECT_EQ(placed.resampledCount(), 1);
    placed.reset();
    EXPECT_EQ(placed.resampledCount(), 0);
}
