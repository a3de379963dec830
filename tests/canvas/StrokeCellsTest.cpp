#include "canvas/StrokeCells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Level
{
    std::string label;
    float value;
};

std::vector<Level> levelsOf(const MagnetLevels& magnets)
{
    std::vector<Level> levels;
    for (const auto& m : magnets)
        levels.push_back({m.label, m.value});
    return levels;
}

void expectLevels(const MagnetLevels& magnets, const std::vector<Level>& expected)
{
    const auto levels = levelsOf(magnets);
    ASSERT_EQ(levels.size(), expected.size());
    for (size_t k = 0; k < levels.size(); ++k)
    {
        SCOPED_TRACE(expected[k].label);
        EXPECT_EQ(levels[k].label, expected[k].label);
        EXPECT_NEAR(levels[k].value, expected[k].value, 1.0e-5f);
    }
}

const juce::Rectangle<float> cellsPlot{48, 46, 512, 200}; // zero line at y 146
} // namespace

TEST(MagnetLevels, AreTheHeightsOfSimpleRatiosUnderTheLimits)
{
    // The default limits, 1 and 1000 BPM at 120: the RUSH side reaches 8.33x, so 4/3x lies too
    // close to the zero line to snap to and the slow ratios spread over the DRAG side.
    expectLevels(quill::buildMagnetLevels(120.0, 1.0, 1000.0),
                 {{"1/4x", -0.75f / (119.0f / 120.0f)},
                  {"1/3x", -(2.0f / 3.0f) / (119.0f / 120.0f)},
                  {"1/2x", -0.5f / (119.0f / 120.0f)},
                  {"2/3x", -(1.0f / 3.0f) / (119.0f / 120.0f)},
                  {"3/4x", -0.25f / (119.0f / 120.0f)},
                  {"3/2x", 0.0681818f},
                  {"2x", 0.1363636f},
                  {"3x", 0.2727273f},
                  {"4x", 0.4090909f}});

    // 60 and 240 BPM at 120: 2x and 1/2x at the edges, what lies beyond them left out.
    expectLevels(quill::buildMagnetLevels(120.0, 60.0, 240.0), {{"1/2x", -1.0f},
                                                                {"2/3x", -2.0f / 3.0f},
                                                                {"3/4x", -0.5f},
                                                                {"4/3x", 1.0f / 3.0f},
                                                                {"3/2x", 0.5f},
                                                                {"2x", 1.0f}});

    // Limits at the tempo leave no room: no ratio fits.
    EXPECT_EQ(quill::buildMagnetLevels(120.0, 120.0, 120.0).count, 0);
    EXPECT_EQ(quill::buildMagnetLevels(std::nan(""), 60.0, 240.0).count, 0);
}

TEST(MagnetLevels, SnapTheHeightNearTheZeroLineAndTheirLines)
{
    const auto wide = quill::buildMagnetLevels(120.0, 1.0, 1000.0);   // 3/2x 6.8 px above zero
    const auto narrow = quill::buildMagnetLevels(120.0, 60.0, 240.0); // 4/3x 33 px above
    struct Case
    {
        const char* what;
        float y;
        const MagnetLevels* magnets;
        float height;
    };
    const Case cases[] = {
        {"4 px above zero: the 3/2x line is nearer", 142.0f, &wide, 0.0681818f},
        {"4 px above zero, no magnet near", 142.0f, &narrow, 0.0f},
        {"4.9 px below zero", 150.9f, &narrow, 0.0f},
        {"5 px below zero is free", 151.0f, &narrow, -0.05f},
        {"free: never snaps", 142.0f, nullptr, 0.04f},
        {"3 px under the 2x line at the top", 49.0f, &narrow, 1.0f},
        {"the 3/2x line from 4 px", 100.0f, &narrow, 0.5f},
        {"6 px off the 3/2x line", 102.0f, &narrow, 0.44f},
        {"above the plot", 0.0f, &narrow, 1.0f},
        {"below the plot", 400.0f, nullptr, -1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(quill::heightAtY(c.y, cellsPlot, c.magnets), c.height, 1.0e-6f);
    }
}

TEST(StrokeCells, FindTheUnitOfEachDrawMode)
{
    struct Case
    {
        double position;
        int mode, steps, unit;
    };
    for (const auto c :
         {Case{0.3125, stepsMode, 8, 2}, Case{0.0, stepsMode, 8, 0}, Case{1.0, stepsMode, 8, 7},
          Case{-0.4, stepsMode, 8, 0}, Case{0.25, rampsMode, 8, 2}, Case{0.3125, rampsMode, 8, 3},
          Case{0.998, rampsMode, 8, 8}, Case{1.7, rampsMode, 8, 8}, Case{0.5, freeMode, 8, 384},
          Case{1.0, freeMode, 8, 767}, Case{-1.0e30, freeMode, 8, 0}})
    {
        SCOPED_TRACE(::testing::Message() << c.position << " mode " << c.mode);
        EXPECT_EQ(quill::strokeUnitAt(c.position, c.mode, c.steps), c.unit);
    }
    // Halves round away from zero.
    EXPECT_EQ(quill::nearestWhole(2.5), 3);
    EXPECT_EQ(quill::nearestWhole(-2.5), -3);
    EXPECT_EQ(quill::nearestWhole(3.5), 4);
    EXPECT_EQ(quill::rampPointCell(8, 8), 0);
    EXPECT_EQ(quill::rampPointCell(-1, 8), 672);
}

TEST(StrokeCells, ShapeThePenLines)
{
    struct Case
    {
        int pen;
        std::vector<float> heights;
    };
    // From 0.8 at step 2 to 0 at step 6.
    for (const auto& c : {Case{freehandPencil, {0.8f, 0.6f, 0.4f, 0.2f, 0.0f}},
                          Case{straightPen, {0.8f, 0.6f, 0.4f, 0.2f, 0.0f}},
                          Case{arcPen, {0.8f, 0.75f, 0.6f, 0.35f, 0.0f}},
                          Case{sPen, {0.8f, 0.675f, 0.4f, 0.125f, 0.0f}}})
    {
        SCOPED_TRACE(::testing::Message() << "pen " << c.pen);
        float cells[drawingCellCount] = {};
        quill::drawStrokeLine(cells, stepsMode, 8, c.pen, 2, 6, 0.8f, 0.0f);
        for (int k = 0; k < 5; ++k)
            for (int i = (2 + k) * 96; i < (3 + k) * 96; ++i)
                ASSERT_NEAR(cells[i], c.heights[static_cast<size_t>(k)], 1.0e-6f) << "cell " << i;

        // Drawn backwards the line keeps its ends: the shape runs from the press.
        float back[drawingCellCount] = {};
        quill::drawStrokeLine(back, stepsMode, 8, c.pen, 6, 2, 0.0f, 0.8f);
        EXPECT_NEAR(back[2 * 96], 0.8f, 1.0e-6f);
        EXPECT_NEAR(back[6 * 96], 0.0f, 1.0e-6f);
    }
}

TEST(StrokeCells, RebuildRampSegmentsAroundTheCycle)
{
    float cells[drawingCellCount] = {};
    cells[0] = 0.5f;                             // point 0, which is also point 8
    cells[672] = 1.0f;                           // point 7
    quill::rebuildRampSegments(cells, 8, -1, 0); // the last segment and the first
    EXPECT_FLOAT_EQ(cells[720], 0.75f);
    EXPECT_FLOAT_EQ(cells[48], 0.25f);
    EXPECT_FLOAT_EQ(cells[300], 0.0f); // segments 1..6 untouched

    // A span as long as the cycle rebuilds every segment once.
    float all[drawingCellCount] = {};
    all[96 * 3] = -1.0f;
    quill::rebuildRampSegments(all, 8, 5, 20);
    EXPECT_FLOAT_EQ(all[96 * 2 + 48], -0.5f);
    EXPECT_FLOAT_EQ(all[96 * 3 + 24], -0.75f);

    // Every write is held to -1..1.
    float step[drawingCellCount] = {};
    quill::setStepHeight(step, 3, 8, 7.0f);
    EXPECT_EQ(step[288], 1.0f);
    EXPECT_EQ(step[383], 1.0f);
    EXPECT_EQ(step[287], 0.0f);
    EXPECT_EQ(step[384], 0.0f);
    quill::setStepHeight(step, 8, 8, 1.0f); // no such step
    EXPECT_EQ(step[767], 0.0f);
}
