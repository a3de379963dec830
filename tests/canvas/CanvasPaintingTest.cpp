// The canvas's paint, checked by its pixels where the look is the point: what paints at all on a
// tiny plot, the grid's thinning and labels, the sides' colours, the AUDIO envelope, the played
// line, the MORPH shading, the RAMPS points, the block's handles, the playhead, the
// auto-balance dashes and the SET chip. The canvas's own paint only: its buttons, meter and MORPH
// bar stay out.

#include "canvas/PaintCanvas.h"

#include "look/Palette.h"
#include "processor/ParameterIds.h"
#include "tests/canvas/CanvasTestKit.h"
#include "tests/canvas/LimitedCanvasFixture.h"
#include "tests/canvas/PaintCanvasTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace canvaskit;
using Access = PaintCanvasTestAccess;
namespace palette = quill::palette;

namespace
{
juce::Image paintedImage(PaintCanvas& canvas)
{
    juce::Image image(juce::Image::ARGB, std::max(canvas.getWidth(), 1),
                      std::max(canvas.getHeight(), 1), true);
    juce::Graphics g(image);
    canvas.paint(g);
    return image;
}

float brightness(const juce::Image& image, float x, float y)
{
    return image.getPixelAt(static_cast<int>(x), static_cast<int>(y)).getBrightness();
}

// RUSH 0.6, DRAG 0.4, RUSH 0.2, DRAG 0.8 in quarters of the cycle.
float quarterCell(int i)
{
    return quarters(static_cast<std::size_t>(i));
}

// Pixels of the area brighter than `threshold`: glyphs and lines on the dark plot.
int brightPixels(const juce::Image& image, juce::Rectangle<int> area, float threshold = 0.2f)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += image.getPixelAt(x, y).getBrightness() > threshold;
    return count;
}

// Pixels of the area that are clearly green: the auto-balance dashes.
int greenPixels(const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            count += c.getGreen() > c.getRed() + 50 && c.getGreen() > c.getBlue() + 30;
        }
    return count;
}

// A canvas with limits 60 and 240 BPM at 120 (LimitedCanvasFixture) and audio to play it.
struct PaintingFixture : LimitedCanvasFixture
{
    // The analysis, warp table and simulation of the drawing as it is now.
    void playAndTick(double ms = 300.0)
    {
        audio.playFor(ms);
        Access::tick(canvas);
    }

    float x(double position) const { return canvas.xFromPosition(position); }
    float y(double height) const
    {
        const auto plot = canvas.plotBounds();
        return plot.getCentreY() - static_cast<float>(height) * plot.getHeight() / 2.0f;
    }

    AudioRun audio{processor};
};
} // namespace

TEST(CanvasPainting, APlotUnderEightPixelsPaintsTheBackgroundOnly)
{
    QuillstreamProcessor processor;
    PaintCanvas canvas(processor);
    canvas.stopTimer();
    drawCells(processor, quarterCell);

    // Plots of 7 x 8, 8 x 7 and none at all; 8 x 8 draws its frame at least. Inside the panel's
    // rounded corners every pixel is the background.
    for (const auto size :
         {juce::Point<int>(83, 90), juce::Point<int>(84, 89), juce::Point<int>(40, 40),
          juce::Point<int>(9, 9), juce::Point<int>(84, 90)})
    {
        canvas.setSize(size.x, size.y);
        const auto image = paintedImage(canvas);
        int other = 0;
        const auto inner = canvas.getLocalBounds().reduced(6);
        for (int y = inner.getY(); y < inner.getBottom(); ++y)
            for (int x = inner.getX(); x < inner.getRight(); ++x)
                other += image.getPixelAt(x, y).getARGB() != palette::background.getARGB();
        if (size == juce::Point<int>(84, 90))
            EXPECT_GT(other, 20) << "an 8 x 8 plot";
        else
            EXPECT_EQ(other, 0) << size.x << " x " << size.y;
    }
}

TEST_F(PaintingFixture, TheGridThinsStepLinesButNotBeatsAndLabelsBeatsWhereTheyFit)
{
    // 256 steps on a 300 px plot: every eighth step line; beats every sixteenth step.
    canvas.setSize(376, 282);
    setPlain(processor, paramIds::cycle, 7.0f); // "4 Bars"
    setPlain(processor, paramIds::grid, 7.0f);  // "1/64 Bar"
    ASSERT_EQ(canvas.gridStepCount(), 256);
    auto image = paintedImage(canvas);

    // A row clear of the ratio lines (at heights 1/2 and 1/3) and the labels.
    const float row = y(0.42);
    const auto stepX = [this](int step) { return static_cast<int>(x(step / 256.0)); };
    const auto differs = [&](int column)
    {
        return image.getPixelAt(column, static_cast<int>(row)) !=
               image.getPixelAt(column + 2, static_cast<int>(row));
    };
    EXPECT_TRUE(differs(stepX(8)));
    EXPECT_TRUE(differs(stepX(24)));
    EXPECT_FALSE(differs(stepX(4)));
    EXPECT_FALSE(differs(stepX(12)));
    EXPECT_TRUE(differs(stepX(16))); // a beat, never thinned
    EXPECT_TRUE(differs(stepX(64))); // a bar

    // One bar of four beats: labels "1" to "4" where a beat is 24 px or wider.
    setPlain(processor, paramIds::cycle, 5.0f); // "1 Bar"
    setPlain(processor, paramIds::grid, 4.0f);  // "1/8 Bar"
    const auto beatLabel = [this](int beat)
    {
        const auto plot = canvas.plotBounds();
        // The label's first glyph, clear of the next step line.
        return juce::Rectangle<int>(static_cast<int>(x(beat / 4.0)) + 3,
                                    static_cast<int>(plot.getY()) + 2, 8, 10);
    };
    image = paintedImage(canvas); // beats 75 px wide
    EXPECT_GT(brightPixels(image, beatLabel(1)), 3);
    EXPECT_GT(brightPixels(image, beatLabel(0)), 3); // bar 1 at the left edge

    canvas.setSize(76 + 94, 282); // beats 23.5 px wide
    image = paintedImage(canvas);
    EXPECT_EQ(brightPixels(image, beatLabel(1)), 0);
    EXPECT_GT(brightPixels(image, beatLabel(0)), 3); // bars are always labelled

    canvas.setSize(76 + 96, 282); // 24 px
    image = paintedImage(canvas);
    EXPECT_GT(brightPixels(image, beatLabel(1)), 3);
}

TEST_F(PaintingFixture, BarOneIsLabelledWithoutALineAndZoomedMarksAreSkippedWithHalfAPixel)
{
    const auto plot = canvas.plotBounds();
    const auto labelArea = juce::Rectangle<int>(static_cast<int>(plot.getX()) + 2,
                                                static_cast<int>(plot.getY()) + 2, 24, 10);

    // At the left edge: the label, and no bar line beside the frame.
    auto image = paintedImage(canvas);
    EXPECT_GT(brightPixels(image, labelArea), 3);
    EXPECT_LT(brightness(image, plot.getX() + 1.0f, y(0.42)), 0.15f);

    // Two bars, a quarter of the cycle shown: bar 2 just left of the plot keeps its label within
    // half a pixel, and loses it beyond.
    setPlain(processor, paramIds::cycle, 6.0f); // "2 Bars"
    const double pixel = 0.25 / plot.getWidth();
    showView(canvas, 0.5 + 0.4 * pixel, 0.25);
    image = paintedImage(canvas);
    EXPECT_GT(brightPixels(image, labelArea), 3);

    showView(canvas, 0.5 + 0.6 * pixel, 0.25);
    image = paintedImage(canvas);
    EXPECT_EQ(brightPixels(image, labelArea), 0);
}

TEST_F(PaintingFixture, RushIsPaintedAboveTheZeroLineAndDragBelow)
{
    drawCells(processor, quarterCell);
    const auto image = paintedImage(canvas);
    const auto rush = image.getPixelAt(static_cast<int>(x(0.125)), static_cast<int>(y(0.3)));
    const auto drag = image.getPixelAt(static_cast<int>(x(0.375)), static_cast<int>(y(-0.2)));
    // RUSH is a pale blue, DRAG a cyan: they differ most in red.
    EXPECT_GT(rush.getRed(), drag.getRed() + 40);
    EXPECT_GT(drag.getGreen(), drag.getRed() + 40);
    EXPECT_GT(rush.getBrightness(), 0.3f);
    EXPECT_GT(drag.getBrightness(), 0.3f);
}

TEST_F(PaintingFixture, TheAudioEnvelopeShowsOnlyAboveASilentMeter)
{
    // Nothing drawn, so nothing but the envelope changes with the input.
    const auto pixelsWith = [this](std::function<float(std::int64_t)> input)
    {
        QuillstreamProcessor p;
        PaintCanvas c(p);
        c.stopTimer();
        c.setSize(588, 282);
        AudioRun run(p);
        run.input = std::move(input);
        run.playFor(2100.0); // a whole cycle of one bar
        const auto image = paintedImage(c);
        // Just after the second beat's knock, and just above the zero line.
        const int column = static_cast<int>(c.xFromPosition(0.255));
        return std::pair{image.getPixelAt(column, 126), image.getPixelAt(column, 143)};
    };
    const auto silent = pixelsWith({});
    const auto whisper = pixelsWith([](std::int64_t) { return 5.0e-5f; });
    const auto quiet = pixelsWith([](std::int64_t) { return 2.0e-4f; });
    const auto knocks = pixelsWith(beatKnocks);

    EXPECT_EQ(whisper.first, silent.first);
    EXPECT_EQ(whisper.second, silent.second);
    // A quiet cycle is scaled as if it peaked at 0.05: a thin band around the zero line.
    EXPECT_EQ(quiet.first, silent.first);
    EXPECT_GT(quiet.second.getBrightness(), silent.second.getBrightness() + 0.03f);
    EXPECT_GT(knocks.first.getBrightness(), silent.first.getBrightness() + 0.03f);
}

TEST_F(PaintingFixture, ThePlayedLineShowsOverALiveTable)
{
    drawCells(processor, quarterCell);
    // Inside a RUSH step, below where it plays (RUSH is 25 % over): without a live table
    // the drawing is filled strongly; with one only the faint played fill is there.
    const juce::Point<float> inside{x(0.5625), y(0.05)}; // step 4, drawn at 0.2
    const auto before = paintedImage(canvas);
    playAndTick();
    const auto after = paintedImage(canvas);
    EXPECT_LT(brightness(after, inside.x, inside.y), brightness(before, inside.x, inside.y) - 0.1f);

    // Where the drawing does not reach, the played line does not either: above the step the
    // two agree.
    EXPECT_EQ(after.getPixelAt(static_cast<int>(inside.x), static_cast<int>(y(0.8))),
              before.getPixelAt(static_cast<int>(inside.x), static_cast<int>(y(0.8))));
}

TEST_F(PaintingFixture, MorphShadesBeyondItsReachOnlyBelowFullAmount)
{
    const float column = x(0.1);
    const float nearTop = y(0.95);
    const float inReach = y(0.42);
    setPlain(processor, paramIds::amount, 1.0f);
    const auto full = paintedImage(canvas);
    setPlain(processor, paramIds::amount, 0.999f);
    const auto almost = paintedImage(canvas);
    setPlain(processor, paramIds::amount, 0.8f);
    const auto reduced = paintedImage(canvas);

    EXPECT_EQ(almost.getPixelAt(static_cast<int>(column), static_cast<int>(nearTop)),
              full.getPixelAt(static_cast<int>(column), static_cast<int>(nearTop)));
    EXPECT_LT(brightness(reduced, column, nearTop), brightness(full, column, nearTop));
    EXPECT_EQ(reduced.getPixelAt(static_cast<int>(column), static_cast<int>(inReach)),
              full.getPixelAt(static_cast<int>(column), static_cast<int>(inReach)));
}

TEST_F(PaintingFixture, RampsPointsIncludeBothEndsOfTheCycle)
{
    drawCells(processor, [](int) { return 0.5f; });
    const float above = y(0.5) - 1.6f; // over the outline, inside a point
    canvas.setDrawMode(stepsMode);
    const auto steps = paintedImage(canvas);
    canvas.setDrawMode(rampsMode);
    const auto ramps = paintedImage(canvas);
    for (const float column : {x(0.0) + 1.0f, x(1.0) - 1.0f, x(0.5)})
        EXPECT_GT(brightness(ramps, column, above), brightness(steps, column, above) + 0.2f)
            << column;
}

TEST_F(PaintingFixture, BlockHandlesNeedATallEnoughBoxAndTimeToStretch)
{
    drawCells(processor, quarterCell); // eight steps: 0.6, 0.6, -0.4, -0.4, 0.2, 0.2, -0.8, -0.8

    // Whether a handle brightens the point, against the canvas without the block. The points lie
    // just outside the box, beside the middle of an edge, clear of a flat block's contour and of
    // the grip of a narrow one.
    const auto handles = [this](int first, int last)
    {
        canvas.clearSelection();
        const auto without = paintedImage(canvas);
        canvas.blockEditor().selectUnits(first, last);
        EXPECT_TRUE(canvas.hasValidBlock());
        const auto with = paintedImage(canvas);
        const auto box = canvas.blockBounds();
        const auto lit = [&](float px, float py)
        { return brightness(with, px, py) > brightness(without, px, py) + 0.15f; };
        return std::pair{lit(box.getCentreX(), box.getY() - 1.25f),
                         lit(box.getX() - 1.25f, box.getCentreY() - 7.5f)};
    };

    // Steps 0 to 2 reach from 0.6 down to -0.4: every handle.
    EXPECT_EQ(handles(0, 2), std::pair(true, true));

    // Steps 0 and 1 are flat: a box 12 px high, no height handles; STEPS can still stretch.
    const auto flat = handles(0, 1);
    ASSERT_LT(canvas.blockBounds().getHeight(), 15.0f);
    EXPECT_EQ(flat, std::pair(false, true));

    // One RAMPS point, and one FREE cell: no time to stretch.
    canvas.setDrawMode(rampsMode);
    EXPECT_FALSE(handles(2, 2).second);
    EXPECT_FALSE(canvas.hasTimeEdges());
    canvas.setDrawMode(freeMode);
    EXPECT_FALSE(handles(300, 300).second);
    EXPECT_FALSE(canvas.hasTimeEdges());
    EXPECT_TRUE(handles(300, 340).second);
}

TEST_F(PaintingFixture, ThePlayheadShowsOnlyWhileAudibleAndLive)
{
    drawCells(processor, quarterCell);
    playAndTick();
    const auto snapshot = canvas.getAnalysisSnapshot();
    const float column = x(std::clamp(snapshot.cyclePhase, 0.0, 1.0));
    const float row = canvas.plotBounds().getY() + 14.0f; // above the drawing, below labels

    const auto playing = paintedImage(canvas);
    setPlain(processor, paramIds::mix, 0.0f);
    const auto muted = paintedImage(canvas);
    setPlain(processor, paramIds::mix, 1.0f);
    setPlain(processor, paramIds::bypass, 1.0f);
    const auto bypassed = paintedImage(canvas);
    setPlain(processor, paramIds::bypass, 0.0f);
    // Another grid: the table no longer matches the drawing.
    setPlain(processor, paramIds::grid, 5.0f);
    drawCells(processor, [](int i) { return quarterCell(i) / 2.0f; });
    ASSERT_NE(canvas.drawnStepCount(), snapshot.stepCount);
    const auto stale = paintedImage(canvas);

    EXPECT_GT(brightness(playing, column, row), 0.45f);
    for (const auto* image : {&muted, &bypassed, &stale})
        EXPECT_LT(brightness(*image, column, row), brightness(playing, column, row) - 0.2f);
}

TEST_F(PaintingFixture, AutoBalanceDashesShowWhereThePlayedStepIsMoreThanTwoPixelsAway)
{
    // RUSH 25 % over: RUSH plays a quarter smaller, 15 px below the 0.6 drawn.
    drawCells(processor, quarterCell);
    playAndTick();
    auto heights = canvas.analysis().playedStepHeights();
    ASSERT_EQ(heights.size(), 8u);
    ASSERT_LT(heights[0], 0.6f - 0.02f);
    auto image = paintedImage(canvas);
    const auto stepRow = [this](int step, float height)
    {
        return juce::Rectangle<int>(static_cast<int>(x(step / 8.0)),
                                    static_cast<int>(y(height)) - 1, 64, 3);
    };
    EXPECT_GT(greenPixels(image, stepRow(0, heights[0])), 10);
    EXPECT_GT(greenPixels(image, stepRow(4, heights[4])), 10);

    // RUSH barely over (1.25 %): auto-balance is at work, but no step moves by 2 px.
    drawCells(processor,
              [](int i) { return i < 192 ? 0.6f : (i < 384 ? -0.8f : (i < 576 ? 0.2f : -0.78f)); });
    playAndTick();
    heights = canvas.analysis().playedStepHeights();
    ASSERT_EQ(heights.size(), 8u);
    ASSERT_GT(heights[0], 0.0f);
    image = paintedImage(canvas);
    EXPECT_EQ(greenPixels(image, canvas.plotBounds().toNearestInt()), 0);
}

TEST_F(PaintingFixture, TheSetChipShowsWhileAClickCanSetTheRushRoom)
{
    setPlain(processor, paramIds::rushAuto, 0.0f);
    drawCells(processor, quarterCell);
    playAndTick(2000.0); // the motion needs about 225 ms; 120 ms are set
    ASSERT_GT(canvas.rushRoomClickValue(), 0);

    // The chip's outline is the one full red in the readout's row.
    const auto chip = canvas.rushRoomReadoutBounds().toNearestInt();
    const auto fullRed = [&chip](const juce::Image& image)
    {
        int count = 0;
        for (int y = chip.getY(); y < chip.getBottom(); ++y)
            for (int x = chip.getX(); x < chip.getRight(); ++x)
            {
                const auto c = image.getPixelAt(x, y);
                count += c.getRed() > 200 && c.getGreen() < 140;
            }
        return count;
    };
    EXPECT_GT(fullRed(paintedImage(canvas)), 20);

    setPlain(processor, paramIds::rushRoom, 300.0f);
    ASSERT_EQ(canvas.rushRoomClickValue(), 0);
    EXPECT_EQ(fullRed(paintedImage(canvas)), 0);
}
