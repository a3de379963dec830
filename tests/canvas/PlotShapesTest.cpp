// The plot's shapes by their pixels: dashes restart on each sub-path, the unreached bands are the
// drawing less what plays, and the staircase's rectangles are the line stroked.

#include "canvas/PlotShapes.h"

#include "tests/support/gui/PixelChecks.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int side = 64;

// The alpha the path covers at each pixel of a 64 x 64 picture.
juce::Image filled(const juce::Path& path, bool nonZero = true)
{
    juce::Image image(juce::Image::ARGB, side, side, true);
    juce::Graphics g(image);
    g.setColour(juce::Colours::white);
    auto copy = path;
    copy.setUsingNonZeroWinding(nonZero);
    g.fillPath(copy);
    return image;
}

int alphaAt(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getAlpha();
}

using quill::testing::differingPixels;
} // namespace

TEST(PlotShapes, DashesStartAfreshOnEachSubPath)
{
    // Two runs on one line, 0..10 and 20..30, in dashes 4 on and 4 off: the first ends 2 into a
    // dash, which must not carry over to the second (it would then start with 2 on, 4 off).
    juce::Path runs;
    runs.startNewSubPath(0.0f, 5.0f);
    runs.lineTo(10.0f, 5.0f);
    runs.startNewSubPath(20.0f, 5.0f);
    runs.lineTo(30.0f, 5.0f);
    const auto picture = filled(quill::dashedStroke(runs, {4.0f, 4.0f}, 2.0f));

    struct Case
    {
        int x;
        bool covered;
    };
    for (const auto& c : {Case{2, true}, Case{6, false}, Case{9, true}, Case{15, false},
                          Case{21, true}, Case{23, true}, Case{25, false}, Case{29, true}})
        EXPECT_EQ(alphaAt(picture, c.x, 5) > 0, c.covered) << "x " << c.x;
}

TEST(PlotShapes, UnreachedBandsAreTheDrawingLessWhatPlays)
{
    // Steps and played levels on whole pixels, the zero line at 32; each case against the
    // drawing F clipped to itself and filled together with the played fill Tf, even-odd.
    constexpr float y0 = 32.0f;
    struct Case
    {
        const char* name;
        std::vector<quill::Level> steps;
        std::vector<quill::Level> played;
    };
    const Case cases[] = {
        {"RUSH played short of its height", {{4, 60, 10}}, {{4, 60, 20}}},
        {"RUSH played beyond its height", {{4, 60, 10}}, {{4, 60, 6}}},
        {"RUSH played on the DRAG side", {{4, 60, 10}}, {{4, 60, 44}}},
        {"nothing played after x 30", {{4, 60, 10}}, {{4, 30, 20}}},
        {"played from x 20 only", {{4, 60, 10}}, {{20, 60, 20}}},
        {"DRAG played short", {{4, 60, 56}}, {{4, 60, 40}}},
        {"RUSH then DRAG under one played level",
         {{4, 24, 12}, {24, 44, 50}, {44, 60, 16}},
         {{4, 60, 24}}},
    };
    for (const auto& c : cases)
    {
        const auto bands = filled(quill::unreachedBands(c.steps, c.played, y0));

        juce::Image reference(juce::Image::ARGB, side, side, true);
        {
            juce::Graphics g(reference);
            const auto drawing = quill::closedDownTo(c.steps, y0);
            g.reduceClipRegion(drawing);
            auto both = drawing;
            both.addPath(quill::closedDownTo(c.played, y0));
            both.setUsingNonZeroWinding(false);
            g.setColour(juce::Colours::white);
            g.fillPath(both);
        }
        EXPECT_EQ(differingPixels(bands, reference), 0) << c.name;
    }
}

TEST(PlotShapes, StaircaseRectanglesAreTheLineStrokedAndPartAtTheSplit)
{
    // A line 2 px thick on whole pixels, the split at 30: the rectangles cover what a mitered,
    // butt-ended stroke covers, those above end at the split and those below begin there, and
    // no pixel is covered twice.
    const std::vector<quill::Level> levels = {
        {4, 20, 10}, {20, 36, 50}, {36, 52, 50}, {52, 60, 20}};
    const auto parts = quill::staircaseRects(levels, 2.0f, 30.0f, 0.0f, 64.0f);

    juce::Path line;
    line.startNewSubPath(4.0f, 10.0f);
    for (const auto& level : levels)
    {
        line.lineTo(level.x0, level.y);
        line.lineTo(level.x1, level.y);
    }
    juce::Path stroked;
    juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath(stroked, line);

    juce::Path rects;
    float area = 0.0f;
    for (const auto& r : parts.above)
    {
        EXPECT_LE(r.getBottom(), 30.0f);
        rects.addRectangle(r);
        area += r.getWidth() * r.getHeight();
    }
    for (const auto& r : parts.below)
    {
        EXPECT_GE(r.getY(), 30.0f);
        rects.addRectangle(r);
        area += r.getWidth() * r.getHeight();
    }
    EXPECT_EQ(differingPixels(filled(rects), filled(stroked)), 0);
    int covered = 0;
    const auto picture = filled(rects);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            covered += alphaAt(picture, x, y) == 255 ? 1 : 0;
    EXPECT_FLOAT_EQ(area, static_cast<float>(covered));
}
