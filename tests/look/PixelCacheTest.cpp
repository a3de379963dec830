#include "look/PixelCache.h"

#include <gtest/gtest.h>

namespace
{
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

int differingPixels(const juce::Image& a, const juce::Image& b)
{
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return count;
}
} // namespace

// The kept drawing is copied back exactly as drawn straight, on a clear and on an opaque
// background, though only the pixels the drawing covers are kept.
TEST(PixelCache, CopiesBackExactlyWhatWasDrawnAndKeepsOnlyTheCoveredPixels)
{
    const juce::Rectangle<float> area(0.0f, 0.0f, 200.0f, 120.0f);
    for (const float scale : {1.0f, 1.5f, 2.0f})
        for (const auto background : {juce::Colours::transparentBlack, juce::Colour(0xff203040)})
        {
            SCOPED_TRACE("scale " + juce::String(scale) + ", background " +
                         background.toDisplayString(true));
            const int w = juce::roundToInt(200.0f * scale);
            const int h = juce::roundToInt(120.0f * scale);
            auto straight = canvas(w, h, background);
            auto copied = canvas(w, h, background);
            {
                juce::Graphics g(straight);
                g.addTransform(juce::AffineTransform::scale(scale));
                drawScene(g);
            }
            quill::PixelCache cache;
            {
                juce::Graphics g(copied);
                g.addTransform(juce::AffineTransform::scale(scale));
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
