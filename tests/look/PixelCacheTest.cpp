#include "look/PixelCache.h"

#include "tests/support/gui/PixelChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
using quill::testing::differingPixels;
using quill::testing::largestDifference;

// A soft disc and a thin stroke apart from it in the lower part of a 200 x 120 area: the top
// stays clear, and the edges fall between device pixels at any scale below. (Where shapes of one
// drawing overlap, the kept blend may round a step differently.)
void drawScene(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xc0ff8020));
    g.fillEllipse(131.3f, 70.6f, 41.7f, 33.2f);
    g.setColour(juce::Colour(0x7020c0ff));
    g.drawLine(20.4f, 100.2f, 111.9f, 64.7f, 1.3f);
}

juce::Image canvas(int width, int height, juce::Colour background)
{
    juce::Image image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    image.clear(image.getBounds(), background);
    return image;
}

// The drawing painted straight onto a canvas, at `scale` device pixels a unit.
template <typename Draw>
juce::Image paintedStraight(int width, int height, juce::Colour background, float scale,
                            Draw&& draw)
{
    auto image = canvas(width, height, background);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    draw(g);
    return image;
}

} // namespace

// The kept drawing is copied back exactly as drawn straight, on a clear and on an opaque
// background, though only the pixels the drawing covers are kept; at design scales and where
// the origin falls between device pixels (hosts size the editor to any width).
TEST(PixelCache, CopiesBackExactlyWhatWasDrawnAndKeepsOnlyTheCoveredPixels)
{
    const juce::Rectangle<float> area(0.0f, 0.0f, 200.0f, 120.0f);
    struct Place
    {
        float scale;
        juce::Point<float> origin; // device pixels
    };
    for (const auto& [scale, origin] : {Place{1.0f, {}}, Place{1.5f, {}}, Place{2.0f, {}},
                                        Place{1.25f, {0.0f, 0.5f}}, Place{0.9f, {0.3f, 0.7f}}})
        for (const auto background : {juce::Colours::transparentBlack, juce::Colour(0xff203040)})
        {
            SCOPED_TRACE("scale " + juce::String(scale) + ", origin " + origin.toString() +
                         ", background " + background.toDisplayString(true));
            const int w = juce::roundToInt(200.0f * scale) + 1;
            const int h = juce::roundToInt(120.0f * scale) + 1;
            const auto placed = juce::AffineTransform::scale(scale).translated(origin);
            auto straight = canvas(w, h, background);
            {
                juce::Graphics g(straight);
                g.addTransform(placed);
                drawScene(g);
            }
            auto copied = canvas(w, h, background);
            quill::PixelCache cache;
            {
                juce::Graphics g(copied);
                g.addTransform(placed);
                cache.paint(g, area, drawScene);
                EXPECT_TRUE(cache.holds(g, area));
            }
            EXPECT_EQ(differingPixels(straight, copied), 0);

            // The drawing covers x 19..174, y 63..105 of the area.
            const auto kept = cache.keptPixels();
            EXPECT_GE(kept.getX(), static_cast<int>(19.0f * scale));
            EXPECT_GE(kept.getY(), static_cast<int>(63.0f * scale));
            EXPECT_LE(kept.getRight(), static_cast<int>(std::ceil(174.0f * scale)));
            EXPECT_LE(kept.getBottom(), static_cast<int>(std::ceil(106.0f * scale)));
        }
}

// A drawing that covers nothing is kept as such: it is not drawn again at every paint.
TEST(PixelCache, AnEmptyDrawingIsDrawnOnceUntilTheAreaOrScaleChanges)
{
    quill::PixelCache cache;
    int draws = 0;
    const auto drawNothing = [&draws](juce::Graphics&) { ++draws; };
    auto image = canvas(100, 100, juce::Colours::transparentBlack);
    juce::Graphics g(image);
    for (int i = 0; i < 3; ++i)
        cache.paint(g, {0.0f, 0.0f, 50.0f, 50.0f}, drawNothing);
    EXPECT_EQ(draws, 1);
    EXPECT_TRUE(cache.isEmpty());

    cache.paint(g, {0.0f, 0.0f, 60.0f, 50.0f}, drawNothing);
    EXPECT_EQ(draws, 2);
    cache.clear();
    cache.paint(g, {0.0f, 0.0f, 60.0f, 50.0f}, drawNothing);
    EXPECT_EQ(draws, 3);
}

// A part named opaque is kept without alpha and copied without a blend, the rim around it with
// alpha: the copy equals the straight drawing either way. A part named opaque that the drawing
// leaves translucent anywhere is kept with alpha instead (where its shapes overlap on a
// translucent body, the kept blend may round one step differently).
TEST(PixelCache, KeepsANamedOpaquePartWithoutAlphaOnlyWhereTheDrawingIsOpaque)
{
    struct Case
    {
        const char* name;
        juce::Colour body;                  // the rounded panel's colour at the top
        juce::Rectangle<float> namedOpaque; // of the 200 x 120 area
        bool keptWithoutAlpha;
    };
    const Case cases[] = {
        {"opaque body, its inside named",
         juce::Colour(0xff304050),
         {4.0f, 8.3f, 192.0f, 103.4f},
         true},
        {"opaque body, the whole named (corners clear)",
         juce::Colour(0xff304050),
         {0.0f, 0.0f, 200.0f, 120.0f},
         false},
        {"translucent body", juce::Colour(0xf0304050), {4.0f, 8.0f, 192.0f, 104.0f}, false},
        {"nothing named", juce::Colour(0xff304050), {}, false},
    };
    const juce::Rectangle<float> area(0.0f, 0.0f, 200.0f, 120.0f);
    for (const auto& c : cases)
        for (const float scale : {1.0f, 1.5f, 2.0f})
            for (const auto background :
                 {juce::Colours::transparentBlack, juce::Colour(0xff802010)})
            {
                SCOPED_TRACE(juce::String(c.name) + ", scale " + juce::String(scale));
                const auto draw = [&c](juce::Graphics& g)
                {
                    g.setGradientFill(juce::ColourGradient::vertical(
                        c.body, 0.0f, c.body.withMultipliedBrightness(0.5f), 120.0f));
                    g.fillRoundedRectangle(0.0f, 0.0f, 200.0f, 120.0f, 7.5f);
                    drawScene(g);
                };
                const int w = juce::roundToInt(200.0f * scale);
                const int h = juce::roundToInt(120.0f * scale);
                const auto straight = paintedStraight(w, h, background, scale, draw);
                auto copied = canvas(w, h, background);
                quill::PixelCache cache;
                // Drawn into the cache on a first paint elsewhere, then copied from what it keeps.
                auto firstPaint = canvas(w, h, background);
                for (auto* target : {&firstPaint, &copied})
                {
                    juce::Graphics g(*target);
                    g.addTransform(juce::AffineTransform::scale(scale));
                    cache.paint(g, area, draw, c.namedOpaque);
                }
                EXPECT_EQ(cache.keepsOpaquePart(), c.keptWithoutAlpha);
                EXPECT_EQ(cache.keptPixels(), juce::Rectangle<int>(w, h));
                EXPECT_LE(largestDifference(straight, copied), c.body.isOpaque() ? 0 : 1);
            }
}
