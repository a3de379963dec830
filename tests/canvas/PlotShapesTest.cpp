// The plot's shapes by their pixels: dashes restart on each sub-path, the unreached bands are the
// drawing less what plays, the staircase's rectangles are the line stroked, and shapes made of the
// levels within a window show there what shapes of all the levels show.

#include "canvas/PlotShapes.h"

#include "tests/support/gui/PixelChecks.h"

#include <gtest/gtest.h>

#include <random>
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

TEST(PlotShapes, ShapesOfTheLevelsWithinAWindowShowThereWhatShapesOfAllShow)
{
    // Random staircases on fractional pixels, as the canvas's zoomed steps fall, and windows with
    // fractional sides: each shape made of the levels within the window against the same shape
    // made of all of them, over the columns a pixel and more inside the window.
    constexpr float y0 = 32.0f;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> height(2.0f, 62.0f);
    std::uniform_real_distribution<float> width(0.3f, 7.0f);
    const auto staircase = [&](float from, float to)
    {
        std::vector<quill::Level> levels;
        for (float x = from; x < to;)
        {
            const float next = std::min(to, x + width(random));
            levels.push_back({x, next, height(random)});
            x = next;
        }
        return levels;
    };
    std::uniform_real_distribution<float> edge(-4.0f, 68.0f);
    for (int round = 0; round < 40; ++round)
    {
        const auto steps = staircase(-3.5f, 67.25f);
        const auto played = staircase(round % 3 == 0 ? 10.5f : -3.5f, 67.25f);
        float left = edge(random), right = edge(random);
        if (right < left)
            std::swap(left, right);
        const auto stepsWithin = quill::levelsWithin(steps, left, right);
        const auto playedWithin = quill::levelsWithin(played, left, right);
        const auto inside =
            juce::Rectangle<int>::leftTopRightBottom(static_cast<int>(std::ceil(left)) + 1, 0,
                                                     static_cast<int>(std::floor(right)) - 1, side);
        if (inside.getWidth() <= 0)
            continue;
        const auto within = [&inside](const juce::Image& image)
        { return image.getClippedImage(inside).createCopy(); };
        const auto rects = [](const quill::SplitRectangles& parts)
        {
            juce::Path path;
            for (const auto* list : {&parts.above, &parts.below})
                for (const auto& r : *list)
                    path.addRectangle(r);
            return path;
        };

        EXPECT_EQ(differingPixels(within(filled(quill::closedDownTo(stepsWithin, y0))),
                                  within(filled(quill::closedDownTo(steps, y0)))),
                  0)
            << "round " << round << ": closed down";
        EXPECT_EQ(
            differingPixels(within(filled(quill::unreachedBands(stepsWithin, playedWithin, y0))),
                            within(filled(quill::unreachedBands(steps, played, y0)))),
            0)
            << "round " << round << ": unreached bands";
        EXPECT_EQ(
            differingPixels(
                within(filled(rects(quill::staircaseRects(stepsWithin, 1.6f, y0, left, right)))),
                within(filled(rects(quill::staircaseRects(steps, 1.6f, y0, -8.0f, 72.0f))))),
            0)
            << "round " << round << ": the line's rectangles";
    }
}
