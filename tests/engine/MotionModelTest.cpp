/*
 * Checks the arithmetic behind a motion map with hand-worked cases and seeded random maps. Drawing
 * cells are turned into a step count and averaged into step heights, the heights are reshaped by a
 * jump setting and split into runs of equal value, and the result is read at a cycle phase either
 * as a height or as the integral of the heights. Running sums and run tables are derived from one
 * array of heights, so a test that changes the heights rebuilds both before it looks anything up
 * again. Bad input such as null arrays, empty counts, NaN and infinity is covered along the way.
 */
#include "engine/MotionModel.h"
#include "tests/support/Numbers.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
using quill::testing::infinity;
using quill::testing::notANumber;

// A default drawing still has its grid pending, and then only the middle cell of a group of three
// counts. Clearing the flag makes the cells count by their overlap with a step, which most of the
// drawing tests here depend on.
MotionDrawing fittedDrawing()
{
    MotionDrawing drawing;
    drawing.gridPending = false;
    return drawing;
}

// Returns one entry more than it is given: entry i is the sum of the first i heights, so entry 0
// is 0 and the last is the whole sum. For {0.5, -0.5} that is {0, 0.5, 0}. slewedIntegralAt
// expects this layout.
std::vector<double> runningSums(const std::vector<double>& values)
{
    std::vector<double> sums(values.size() + 1, 0.0);
    for (size_t i = 0; i < values.size(); ++i)
        sums[i + 1] = sums[i] + values[i];
    return sums;
}

// A step map of fewestRuns..mostRuns runs of 1..longestRun steps, each of one random height.
std::vector<double> randomRuns(std::mt19937& rng, int longestRun, int fewestRuns, int mostRuns)
{
    // Both ends of an integer distribution are included, so a run has at least one step. The
    // standard leaves the distributions' algorithms open, so one seed can give other maps with
    // another library, and a test must hold for whatever comes out.
    std::uniform_int_distribution<int> runLength(1, longestRun);
    std::uniform_int_distribution<int> runCount(fewestRuns, mostRuns);
    std::uniform_real_distribution<double> height(-1.0, 1.0);
    std::vector<double> values;
    const int runs = runCount(rng);
    for (int r = 0; r < runs; ++r)
        values.insert(values.end(), static_cast<size_t>(runLength(rng)), height(rng));
    return values;
}
} // namespace

// The count is cycle length over grid length, so 2 Bars on a grid of 1/48 Bar give 96. Indices
// outside the tables go to the nearest end, and the floor, 2 or 3 for triplets, holds even against
// a smaller cap.
TEST(StepsPerCycle, DividesTheCycleByTheGridWithinTheFloorAndTheCap)
{
    struct Case
    {
        int cycle, grid, cap, expected;
    };
    for (const Case c : {
             Case{5, 5, 256, 16},   // 1 Bar on 1/16 Bar
             Case{5, 10, 256, 12},  // 1 Bar on 1/8 Bar T
             Case{0, 0, 256, 2},    // 1/32 on 2 Bars: rounds to 0, raised to the floor
             Case{0, 8, 256, 3},    // 1/32 on 1/2 Bar T: triplet floor
             Case{8, 7, 256, 256},  // 8 Bars on 1/64 Bar is 512, capped
             Case{8, 7, 1024, 512}, // the cap is the caller's
             Case{6, 12, 256, 96},  // 2 Bars on 1/32 Bar T
             Case{12, 5, 256, 128}, // cycle index 12 reads as 8 Bars
             Case{-3, 6, 256, 2},   // cycle index -3 reads as 1/32: 1 step, raised to 2
             Case{5, 40, 256, 48},  // grid index 40 reads as 1/32 Bar T
             Case{5, -1, 256, 2},   // grid index -1 reads as 2 Bars
             Case{5, 5, 0, 2},      // a cap below 2 still gives a usable count
         })
    {
        SCOPED_TRACE(testing::Message()
                     << "cycle=" << c.cycle << " grid=" << c.grid << " cap=" << c.cap);
        EXPECT_EQ(stepsPerCycle(c.cycle, c.grid, c.cap), c.expected);
    }
}

// A drawing needs the smallest even division of its 768 cells that puts an edge at each change. A
// change at cell 384 needs 2 steps, which with a grid of 3 makes 6. A change at cell 1 needs all
// 768, and the multiple with 5, 3840, is held at 768. A pending drawing follows the grid alone,
// within 2 to 256.
TEST(CountDrawnSteps, IsTheLeastCommonMultipleOfTheDrawingAndTheGrid)
{
    MotionDrawing flat = fittedDrawing();

    MotionDrawing halves = fittedDrawing();
    for (int i = 384; i < drawingCellCount; ++i)
        halves.cells[i] = 0.5f;

    MotionDrawing quarters = fittedDrawing();
    // Integer division gives four levels, 0, 0.25, 0.5 and 0.75, that change at cells 192, 384 and
    // 576. The drawing therefore needs 4 steps, and a grid of 6 raises that to 12.
    for (int i = 0; i < drawingCellCount; ++i)
        quarters.cells[i] = static_cast<float>(i / 192) * 0.25f;

    MotionDrawing fine = fittedDrawing();
    fine.cells[0] = 0.3f;

    // Cell 1 is the middle of the first group of three. It differs from its neighbours, yet it
    // must not add steps while the grid is pending.
    MotionDrawing pending;
    pending.cells[1] = 1.0f;

    struct Case
    {
        const char* name;
        const MotionDrawing* drawing;
        int grid, expected;
    };
    for (const Case c : {
             Case{"flat", &flat, 16, 16},
             Case{"flat", &flat, 0, 2},
             Case{"halves", &halves, 3, 6},
             Case{"halves", &halves, 4, 4},
             Case{"quarters", &quarters, 6, 12},
             Case{"change at cell 1", &fine, 1, 768},
             Case{"change at cell 1", &fine, 3, 768},
             Case{"change at cell 1", &fine, 5, 768},
             Case{"change at cell 1", &fine, 256, 768},
             Case{"pending", &pending, 1, 2},
             Case{"pending", &pending, 12, 12},
             Case{"pending", &pending, 300, 256},
         })
    {
        SCOPED_TRACE(testing::Message() << c.name << " on grid " << c.grid);
        EXPECT_EQ(countDrawnSteps(*c.drawing, c.grid), c.expected);
    }
}

// NaN is unequal to both neighbours, so it looks like a change at cell 100 and another at 101.
// Only the range is checked, because a count outside 2 to 768 could overrun arrays sized for the
// cells.
TEST(CountDrawnSteps, TreatsNaNCellsAsChangesWithoutLeavingTheRange)
{
    MotionDrawing drawing = fittedDrawing();
    drawing.cells[100] = std::numeric_limits<float>::quiet_NaN();
    const int steps = countDrawnSteps(drawing, 16);
    EXPECT_GE(steps, 2);
    EXPECT_LE(steps, 768);
}

// For each step the table holds the first step of its run and the step just past the run's end.
// The last run has the same height as the first but stays separate, because runs do not wrap
// around the cycle end.
TEST(SegmentSteps, FindsRunsOfEqualValues)
{
    const std::vector<double> values{1, 1, 2, 2, 2, 3, 1, 1};
    StepSegments segments;
    segmentSteps(values.data(), static_cast<int>(values.size()), segments);

    EXPECT_EQ(segments.runCount, 4);
    EXPECT_EQ(segments.shortestRun, 1);
    const std::array<int, 8> starts{0, 0, 2, 2, 2, 5, 6, 6};
    const std::array<int, 8> ends{2, 2, 5, 5, 5, 6, 8, 8};
    for (size_t j = 0; j < values.size(); ++j)
    {
        SCOPED_TRACE(testing::Message() << "step " << j);
        EXPECT_EQ(segments.start[j], starts[j]);
        EXPECT_EQ(segments.end[j], ends[j]);
    }
}

TEST(SegmentSteps, GivesNoRunsForAnEmptyOrAbsentArrayAndStopsAt768)
{
    StepSegments segments;
    // A value that no call here would produce shows that the empty case resets the table instead
    // of leaving the old one in place.
    segments.runCount = 99;
    segmentSteps(nullptr, 10, segments);
    EXPECT_EQ(segments.runCount, 0);
    EXPECT_EQ(segments.shortestRun, 1);

    const std::vector<double> values(1000, 0.25);
    segmentSteps(values.data(), -4, segments);
    EXPECT_EQ(segments.runCount, 0);
    EXPECT_EQ(segments.shortestRun, 1);

    // Only the first 768 of the 1000 steps are taken, so the single run ends at 768 and not at
    // 1000.
    segmentSteps(values.data(), 1000, segments);
    EXPECT_EQ(segments.runCount, 1);
    EXPECT_EQ(segments.shortestRun, 768);
    EXPECT_EQ(segments.end[0], 768);
}

TEST(DownsampleCells, WeightsCellsByOverlapWhenStepsDoNotAlign)
{
    // 768 / 5 = 153.6 cells per step: cell 153 is split 0.6 / 0.4 between steps 0 and 1.
    MotionDrawing drawing = fittedDrawing();
    for (int i = 0; i <= 153; ++i)
        drawing.cells[i] = 1.0f;

    std::array<double, 5> out{};
    downsampleCells(drawing, 5, out.data());

    EXPECT_NEAR(out[0], 1.0, 1e-12);
    // Step 1 starts at cell 153.6, so all it gets from the filled cells is the last 0.4 of cell
    // 153. Divided by the step width of 153.6 cells, that is about 0.0026.
    EXPECT_NEAR(out[1], 0.4 / 153.6, 1e-12);
    for (int j = 2; j < 5; ++j)
        EXPECT_NEAR(out[static_cast<size_t>(j)], 0.0, 1e-12);
}

// With 16 steps a step covers exactly 48 cells. Even blocks hold a ramp from 0 to 0.47 and odd
// blocks hold -0.75, so neighbouring steps have clearly different means and a step that took cells
// from the wrong block would show.
TEST(DownsampleCells, AveragesBlocksWhenStepsAlign)
{
    MotionDrawing drawing = fittedDrawing();
    for (int i = 0; i < drawingCellCount; ++i)
        drawing.cells[i] = (i / 48) % 2 == 0 ? static_cast<float>(i % 48) * 0.01f : -0.75f;
    drawing.cells[48] = 5.0f; // an out-of-range cell counts at its value; only the mean is clamped
    for (int i = 240; i < 288; ++i)
        drawing.cells[i] = 2.0f;

    std::array<double, 16> out{};
    downsampleCells(drawing, 16, out.data());

    // The mean is summed from the same rounded float products that went into the cells, so float
    // rounding does not eat into the 1e-12 tolerance. It comes to about 0.235.
    double expectedEven = 0.0;
    for (int i = 0; i < 48; ++i)
        expectedEven += static_cast<double>(static_cast<float>(i) * 0.01f);
    expectedEven /= 48.0;
    EXPECT_NEAR(out[0], expectedEven, 1e-12);
    // One cell of the 48 was raised from -0.75 to 5, which is 5.75 more, so the mean rises by 5.75
    // / 48 to about -0.63. Clamping the cell to 1 first would give about -0.71.
    EXPECT_NEAR(out[1], -0.75 + 5.75 / 48.0, 1e-12);
    EXPECT_NEAR(out[2], expectedEven, 1e-12);
    EXPECT_NEAR(out[3], -0.75, 1e-12);
    // All 48 cells of step 5 were set to 2, so its mean of 2 is clamped to exactly 1.
    EXPECT_EQ(out[5], 1.0);
}

TEST(DownsampleCells, ReadsTheMiddleCellOfEachPendingStep)
{
    MotionDrawing drawing; // grid pending
    for (int k = 0; k < 256; ++k)
    {
        // The outer cells are decoys. Averaging all three cells of the first group would give
        // about 0.17 instead of the middle cell's 0.5.
        drawing.cells[3 * k] = 1.0f;
        drawing.cells[3 * k + 1] = k % 2 == 0 ? 0.5f : -0.25f;
        drawing.cells[3 * k + 2] = -1.0f;
    }

    std::array<double, 256> full{};
    downsampleCells(drawing, 256, full.data());
    EXPECT_DOUBLE_EQ(full[0], 0.5);
    EXPECT_DOUBLE_EQ(full[1], -0.25);

    std::array<double, 128> pairs{};
    downsampleCells(drawing, 128, pairs.data());
    // Two groups fall into one step here, so the result is the mean of their middle cells: (0.5 -
    // 0.25) / 2 = 0.125.
    EXPECT_DOUBLE_EQ(pairs[0], 0.125);
    EXPECT_DOUBLE_EQ(pairs[127], 0.125);
}

TEST(DownsampleCells, ReadsNonFiniteCellsAsZeroAndIgnoresBadOutputs)
{
    MotionDrawing drawing = fittedDrawing();
    for (float& cell : drawing.cells)
        cell = 0.5f;
    drawing.cells[10] = std::numeric_limits<float>::quiet_NaN();
    drawing.cells[400] = std::numeric_limits<float>::infinity();

    // With 16 steps the edges fall on whole cells, with 5 they cut through cells, so bad cells are
    // tried in both layouts. Reading a bad cell as 0 can only lower a mean of 0.5: step 0 of 16
    // becomes 47 x 0.5 / 48, about 0.49.
    for (const int n : {16, 5})
    {
        SCOPED_TRACE(testing::Message() << "n=" << n);
        std::vector<double> out(static_cast<size_t>(n), 9.0);
        downsampleCells(drawing, n, out.data());
        for (const double v : out)
        {
            EXPECT_TRUE(std::isfinite(v));
            EXPECT_LE(v, 0.5);
        }
    }

    std::array<double, 4> untouched{9, 9, 9, 9};
    downsampleCells(drawing, 0, untouched.data());
    downsampleCells(drawing, -3, untouched.data());
    downsampleCells(drawing, 4, nullptr);
    EXPECT_EQ(untouched[0], 9.0);
}

// Output steps are equally wide and share out the whole source by overlap, so the mean survives
// both shrinking and stretching. Three values a, b, c put into two steps give (a + b/2) / 1.5 and
// (b/2 + c) / 1.5, whose mean is again (a + b + c) / 3.
TEST(AreaResample, KeepsTheMeanOfTheSource)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::uniform_int_distribution<int> size(1, 300);
    for (int trial = 0; trial < 40; ++trial)
    {
        const int count = size(rng);
        const int n = size(rng);
        SCOPED_TRACE(testing::Message() << count << " to " << n);
        std::vector<float> source(static_cast<size_t>(count));
        double sourceMean = 0.0;
        for (float& v : source)
        {
            v = value(rng);
            sourceMean += v;
        }
        sourceMean /= count;

        std::vector<double> out(static_cast<size_t>(n));
        areaResample(source.data(), count, n, out.data());
        double outMean = 0.0;
        for (const double v : out)
            outMean += v;
        outMean /= n;
        EXPECT_NEAR(outMean, sourceMean, 1e-9);
    }
}

TEST(ResampleCells, MapsThreePointsOntoThreeEqualBlocks)
{
    const std::array<float, 3> points{0.25f, -0.5f, 1.0f};
    std::array<float, drawingCellCount> cells{};
    resampleCells(points.data(), 3, cells.data(), drawingCellCount);
    for (int i = 0; i < drawingCellCount; ++i)
    {
        SCOPED_TRACE(testing::Message() << "cell " << i);
        EXPECT_EQ(cells[static_cast<size_t>(i)], points[static_cast<size_t>(i / 256)]);
    }
}

TEST(ResampleCells, ZeroesNonFinitePointsAndClampsTheRest)
{
    const std::array<float, 4> points{std::numeric_limits<float>::quiet_NaN(), 2.0f,
                                      -std::numeric_limits<float>::infinity(), -3.0f};
    std::array<float, 8> cells{};
    resampleCells(points.data(), 4, cells.data(), 8);
    // Four points spread over eight cells fill two cells each. The finite test comes before the
    // clamp: minus infinity turns into 0, while the finite -3 turns into -1.
    EXPECT_EQ(cells, (std::array<float, 8>{0, 0, 1, 1, 0, 0, -1, -1}));
}

TEST(ResampleCells, LeavesTheDestinationAloneForAbsentArraysOrEmptyCounts)
{
    const std::array<float, 2> points{0.5f, 0.5f};
    // 7 lies outside the -1 to 1 that resampling can write, so a touched cell would show.
    std::array<float, 4> cells{7, 7, 7, 7};
    resampleCells(nullptr, 2, cells.data(), 4);
    resampleCells(points.data(), 0, cells.data(), 4);
    resampleCells(points.data(), 2, cells.data(), -1);
    resampleCells(points.data(), 2, nullptr, 4);
    EXPECT_EQ(cells, (std::array<float, 4>{7, 7, 7, 7}));
}

TEST(ApplyJump, LeavesHeightsAloneAtTheNeutralSettingOrWithBadInput)
{
    const std::vector<double> original{0.2, -0.8, 0.0, 0.5, 1.0, -0.0123456789};
    // The comparison is exact, so 0.5 must not even cause rounding. Infinity counts as no setting
    // at all and leaves the heights alone, unlike a finite 7, which acts as 1.
    for (const double jump : {0.5, notANumber, infinity, -infinity})
    {
        SCOPED_TRACE(testing::Message() << "jump=" << jump);
        std::vector<double> values = original;
        applyJump(values.data(), static_cast<int>(values.size()), jump);
        EXPECT_EQ(values, original);
    }

    // With no non-zero height there is no mean magnitude to work from, and the heights must stay 0
    // instead of turning into NaN.
    std::vector<double> zeros(6, 0.0);
    applyJump(zeros.data(), 6, 1.0);
    EXPECT_EQ(zeros, std::vector<double>(6, 0.0));

    applyJump(nullptr, 6, 1.0);
    std::vector<double> values = original;
    applyJump(values.data(), 0, 1.0);
    EXPECT_EQ(values, original);
}

TEST(ApplyJump, PullsHeightsTogetherAtZeroAndSpreadsThemAtOne)
{
    // Mean magnitude of the non-zero values is 0.5.
    const std::vector<double> original{0.2, -0.8, 0.0, 0.5};
    struct Case
    {
        double jump;
        std::vector<double> expected;
    };
    // A new magnitude is the mean times a level, plus the distance from the mean times a spread of
    // 0.4 at jump 0 and 1.6 at jump 1. At 0 the height 0.2 becomes 0.346 - 0.12 = 0.226. At 1 the
    // height -0.8 reaches 0.654 + 0.48 = 1.134 and is clamped to -1. Signs and zeros are kept.
    const double level0 = 0.45 / 0.65;
    const double level1 = 0.85 / 0.65;
    for (const Case& c : {
             Case{0.0, {0.5 * level0 - 0.3 * 0.4, -(0.5 * level0 + 0.3 * 0.4), 0.0, 0.5 * level0}},
             Case{-2.0, {0.5 * level0 - 0.3 * 0.4, -(0.5 * level0 + 0.3 * 0.4), 0.0, 0.5 * level0}},
             Case{1.0, {0.5 * level1 - 0.3 * 1.6, -1.0, 0.0, 0.5 * level1}},
             Case{7.0, {0.5 * level1 - 0.3 * 1.6, -1.0, 0.0, 0.5 * level1}},
         })
    {
        SCOPED_TRACE(testing::Message() << "jump=" << c.jump);
        std::vector<double> values = original;
        applyJump(values.data(), 4, c.jump);
        for (size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(values[i], c.expected[i], 1e-12);
        EXPECT_EQ(values[2], 0.0);
    }
}

TEST(ApplyJump, NeverDropsAHeightBelowItselfOrFivePercent)
{
    // The mean magnitude is 0.485, so at jump 1 the formula would take 0.01 to 0.634 - 0.76, below
    // zero, and flip its sign. Small heights are held at their own size instead, while a larger
    // one may shrink, as 0.2 does to about 0.17 in the test before.
    std::vector<double> values{0.01, -0.03, 1.0, 0.9};
    applyJump(values.data(), 4, 1.0);
    EXPECT_DOUBLE_EQ(values[0], 0.01);
    EXPECT_DOUBLE_EQ(values[1], -0.03);
    EXPECT_DOUBLE_EQ(values[2], 1.0);
}

TEST(ApplyJump, TurnsNonFiniteHeightsIntoZeros)
{
    std::vector<double> values{0.4, notANumber, -0.4, infinity};
    applyJump(values.data(), 4, 0.0);
    EXPECT_EQ(values[1], 0.0);
    EXPECT_EQ(values[3], 0.0);
    // The bad entries do not count towards the mean, which is 0.4 from the two finite ones. Both
    // lie exactly on it, so the spread adds nothing and only the level of 0.45 / 0.65 applies.
    EXPECT_NEAR(values[0], 0.4 * 0.45 / 0.65, 1e-12);
    EXPECT_NEAR(values[2], -0.4 * 0.45 / 0.65, 1e-12);
}

// The step is the whole part of phase times count: 0.6 x 4 = 2.4 reads step 2. Phases outside the
// cycle go to the nearest end and NaN reads step 0. A slew that is zero, negative or NaN means no
// transitions.
TEST(StepValueAt, IsAPlainLookupWithoutSlew)
{
    const std::vector<double> values{0.5, -0.25, 1.0, -1.0};
    struct Case
    {
        double phase, expected;
    };
    for (const Case c : {
             Case{0.0, 0.5},
             Case{0.2499, 0.5},
             Case{0.25, -0.25},
             Case{0.6, 1.0},
             Case{1.0, -1.0}, // a phase of 1 reads the last step
             Case{3.0, -1.0},
             Case{-0.5, 0.5},
             Case{notANumber, 0.5},
             Case{infinity, -1.0},
         })
    {
        SCOPED_TRACE(testing::Message() << "phase=" << c.phase);
        EXPECT_EQ(stepValueAt(values.data(), 4, 0.0, c.phase, nullptr), c.expected);
        EXPECT_EQ(stepValueAt(values.data(), 4, -0.1, c.phase, nullptr), c.expected);
        EXPECT_EQ(stepValueAt(values.data(), 4, notANumber, c.phase, nullptr), c.expected);
    }
    EXPECT_EQ(stepValueAt(nullptr, 4, 0.0, 0.5, nullptr), 0.0);
    EXPECT_EQ(stepValueAt(values.data(), 0, 0.0, 0.5, nullptr), 0.0);
}

TEST(StepValueAt, CrossesBoundariesOnASmoothstepButNotAtTheCycleEnds)
{
    const std::vector<double> values{-1.0, 1.0};
    StepSegments segments;
    segmentSteps(values.data(), 2, segments);
    // Slew is a fraction of the cycle, so times 2 steps it is 0.2 steps on either side of the
    // boundary, and the transition runs from phase 0.4 to 0.6. At 0.39 and 0.61 the plain heights
    // must come back exactly. At 0 and 1 nothing blends, although the last height differs from the
    // first.
    const double slew = 0.1; // half-width of 0.2 steps

    EXPECT_EQ(stepValueAt(values.data(), 2, slew, 0.0, &segments), -1.0);
    EXPECT_EQ(stepValueAt(values.data(), 2, slew, 1.0, &segments), 1.0);
    EXPECT_EQ(stepValueAt(values.data(), 2, slew, 0.39, &segments), -1.0);
    EXPECT_DOUBLE_EQ(stepValueAt(values.data(), 2, slew, 0.5, &segments), 0.0);
    EXPECT_EQ(stepValueAt(values.data(), 2, slew, 0.61, &segments), 1.0);
    // Odd symmetry around the boundary.
    EXPECT_NEAR(stepValueAt(values.data(), 2, slew, 0.45, &segments),
                -stepValueAt(values.data(), 2, slew, 0.55, &segments), 1e-12);
}

TEST(StepValueAt, LetsTheEarlierTransitionWinWhenTwoOverlap)
{
    const std::vector<double> values{0.0, 1.0, 0.0};
    const double w = 0.8; // wider than half the one-step runs
    const double slew = w / 3.0;
    // Halfway through step 1: inside the end of the rise into it and the start of the fall out.
    const double d = 0.5;
    // The position is 0.5 steps past the boundary, so t = 0.5 + 0.25 / 0.8 = 0.8125 and the
    // smoothstep gives about 0.908 of the way from 0 to 1.
    const double t = 0.5 + 0.5 * d / w;
    const double rise = t * t * (3.0 - 2.0 * t);
    EXPECT_NEAR(stepValueAt(values.data(), 3, slew, 1.5 / 3.0, nullptr), rise, 1e-12);
}

TEST(StepValueAt, IgnoresSegmentsThatDoNotFitTheArray)
{
    const std::vector<double> longRun(768, 0.0);
    StepSegments stale;
    segmentSteps(longRun.data(), 768, stale); // one run that ends at 768

    // Taken at its word, the old table would make these four steps one long run and hide the
    // boundaries between them. The lookup must give what it gives with no table at all.
    const std::vector<double> values{-1.0, 1.0, -1.0, 1.0};
    for (double phase = 0.0; phase <= 1.0; phase += 0.01)
    {
        SCOPED_TRACE(testing::Message() << "phase=" << phase);
        EXPECT_EQ(stepValueAt(values.data(), 4, 0.05, phase, &stale),
                  stepValueAt(values.data(), 4, 0.05, phase, nullptr));
    }
}

TEST(StepValueAt, StaysFiniteForAnyFiniteOrInfiniteSlew)
{
    const std::vector<double> values{-1.0, 1.0, 0.5};
    // From 0.3 on, the half-width of at least 0.9 steps is more than half of a one-step run, so
    // transitions overlap. The result must still be a blend of step heights, hence within 1, and
    // the infinite slew must not turn into NaN.
    for (const double slew : {1e-300, 0.3, 5.0, 1e300, infinity})
    {
        for (double phase = 0.0; phase <= 1.0; phase += 0.05)
        {
            SCOPED_TRACE(testing::Message() << "slew=" << slew << " phase=" << phase);
            const double v = stepValueAt(values.data(), 3, slew, phase, nullptr);
            EXPECT_TRUE(std::isfinite(v));
            EXPECT_LE(std::abs(v), 1.0);
        }
    }
}

TEST(SlewedIntegralAt, EndsAtTheWholeSumWhenTheLastRunHoldsItsTransition)
{
    const std::vector<double> values{0.3, -0.6, -0.6, 0.1, 0.2, 0.2};
    const std::vector<double> sums = runningSums(values);
    StepSegments segments;
    segmentSteps(values.data(), 6, segments);
    const double amount = 0.7;
    for (const double slew : {0.0, 0.05, 1.0 / 6.0}) // up to half the last run of 2 steps
    {
        SCOPED_TRACE(testing::Message() << "slew=" << slew);
        // A completed transition adds exactly as much area as it takes away, so at phase 1 only
        // the plain sum is left: -0.4 x 0.7 / 6, about -0.047. The largest slew is 1 step wide on
        // each side, and the transition into the last run, at step 4, is over by step 5.
        EXPECT_EQ(slewedIntegralAt(values.data(), sums.data(), 6, amount, slew, 1.0, &segments),
                  sums[6] * amount / 6.0);
        EXPECT_EQ(slewedIntegralAt(values.data(), sums.data(), 6, amount, slew, 0.0, &segments),
                  0.0);
    }
}

TEST(SlewedIntegralAt, AddsThreeSixteenthsOfTheJumpTimesTheHalfWidthAtTheBoundary)
{
    // Two steps with amount = count, so the correction is in step units: 2w x S(0.5) = 0.1875 w
    // at the boundary, 0 at the start of the transition and once it is complete.
    const std::vector<double> values{0.0, 1.0};
    const double w = 0.2;
    const double slew = w / 2.0;
    // The correction is the slewed area minus the area of the plain step. Up to the boundary the
    // plain step has added nothing yet, while the transition has already gathered 0.1875 x 0.2 =
    // 0.0375.
    EXPECT_NEAR(slewCorrection(values.data(), 2, 2.0, slew, 0.5, nullptr), 0.1875 * w, 1e-15);
    EXPECT_NEAR(slewCorrection(values.data(), 2, 2.0, slew, 0.4, nullptr), 0.0, 1e-15);
    EXPECT_NEAR(slewCorrection(values.data(), 2, 2.0, slew, 0.6, nullptr), 0.0, 1e-15);
    EXPECT_NEAR(slewCorrection(values.data(), 2, 2.0, slew, 0.8, nullptr), 0.0, 1e-15);
    // This is why a finished transition leaves no trace: 2w x 0.5 = w, the same area that the
    // plain step gathers over the w after the boundary.
    EXPECT_DOUBLE_EQ(smoothstepIntegral(1.0), 0.5);
}

TEST(SlewedIntegralAt, IsZeroForAbsentArraysAndNeverNaN)
{
    const std::vector<double> values{0.5, -0.5};
    const std::vector<double> sums = runningSums(values);
    EXPECT_EQ(slewedIntegralAt(nullptr, sums.data(), 2, 1.0, 0.1, 0.5, nullptr), 0.0);
    EXPECT_EQ(slewedIntegralAt(values.data(), nullptr, 2, 1.0, 0.1, 0.5, nullptr), 0.0);
    EXPECT_EQ(slewedIntegralAt(values.data(), sums.data(), 0, 1.0, 0.1, 0.5, nullptr), 0.0);
    // A NaN amount gives 0 and not NaN, since a NaN offset would spread into whatever is computed
    // from it.
    EXPECT_EQ(slewedIntegralAt(values.data(), sums.data(), 2, notANumber, 0.1, 0.5, nullptr), 0.0);
    EXPECT_TRUE(std::isfinite(
        slewedIntegralAt(values.data(), sums.data(), 2, 1.0, infinity, notANumber, nullptr)));
}

// The render loop reads the offset from slewedIntegralAt and the rate from stepValueAt: if they
// disagree the head drifts off the beat. A fine midpoint integral of the value is the reference.
TEST(SlewedIntegralAt, IsTheIntegralOfTheSlewedStepCurve)
{
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> share(0.1, 1.0);

    for (int trial = 0; trial < 40; ++trial)
    {
        const std::vector<double> values = randomRuns(rng, 5, 1, 10);
        const int count = static_cast<int>(values.size());
        const std::vector<double> sums = runningSums(values);
        StepSegments segments;
        segmentSteps(values.data(), count, segments);
        // The engine never lets transitions overlap: at most half the shortest run.
        const double slew = share(rng) * 0.5 * segments.shortestRun / count;
        const double amount = share(rng);
        SCOPED_TRACE(testing::Message()
                     << "trial " << trial << " steps=" << count << " slew=" << slew);

        // Slices this narrow keep the midpoint sum's own error below the 1e-7 that the comparison
        // allows.
        constexpr int slices = 100000;
        const double dp = 1.0 / slices;
        double integral = 0.0;
        for (int k = 0; k < slices; ++k)
        {
            integral +=
                amount * stepValueAt(values.data(), count, slew, (k + 0.5) * dp, &segments) * dp;
            // 997 is prime, so the checkpoints land at shifting places within the steps and their
            // transitions. The last slice is checked as well, to cover the end of the cycle.
            if ((k + 1) % 997 == 0 || k + 1 == slices)
            {
                // The sum so far reaches the right edge of slice k, although the height was
                // sampled at its middle, so the integral has to be asked for at k + 1.
                const double phase = (k + 1) * dp;
                ASSERT_NEAR(slewedIntegralAt(values.data(), sums.data(), count, amount, slew, phase,
                                             &segments),
                            integral, 1e-7)
                    << "phase=" << phase;
            }
        }
    }
}

// The render loop and the cycle simulation look the offset up through a cursor that remembers
// the step and its run between lookups. Whatever the phases (creeping on as a cycle plays,
// jumping, at the ends, not numbers), the counts, slews and amounts, and with the map changed in
// between (and said so), every lookup must be the fresh lookup's value to the last bit.
TEST(IntegralCursor, GivesTheFreshLookupBitForBit)
{
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> height(-1.0, 1.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);

    // Comparing bytes also tells 0.0 from -0.0, which == would not. Two NaNs count as equal
    // whatever their bits are.
    const auto sameNumber = [](double a, double b)
    { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); };

    // One cursor serves all the trials, so it meets each new map while still holding a step and
    // run of the previous one.
    IntegralCursor cursor;
    for (int trial = 0; trial < 60; ++trial)
    {
        std::vector<double> values = randomRuns(rng, 4, 2, 12);
        const int count = static_cast<int>(values.size());
        std::vector<double> sums = runningSums(values);
        StepSegments segments;
        segmentSteps(values.data(), count, segments);
        // The cursor has to be told before the first lookup in the new map. A new vector can sit
        // at the address of the old one, so the pointers alone would not give the change away.
        cursor.mapChanged();
        // Some trials run without slew and some with an amount of exactly 1, so that these plain
        // settings are compared as well as the general case.
        const double slew = trial % 5 == 0 ? 0.0 : unit(rng) * 0.5 * segments.shortestRun / count;
        const double amount = trial % 7 == 0 ? 1.0 : unit(rng);
        SCOPED_TRACE(testing::Message()
                     << "trial " << trial << " steps=" << count << " slew=" << slew);

        // The captures are references, so after the glide below the same lambda reads the changed
        // heights, sums and runs.
        const auto same = [&](double phase) -> testing::AssertionResult
        {
            const double fresh =
                slewedIntegralAt(values.data(), sums.data(), count, amount, slew, phase, &segments);
            const double carried =
                cursor.at(values.data(), sums.data(), count, amount, slew, phase, &segments);
            if (sameNumber(carried, fresh))
                return testing::AssertionSuccess();
            return testing::AssertionFailure()
                   << "phase=" << phase << ": " << carried << " instead of " << fresh;
        };

        // A cycle played sample by sample, with a step of an odd size, the map gliding a little
        // halfway (so that the runs change under the cursor's step): the caller says so.
        const double perSample = 1.0 / (1000.0 + 37.0 * trial);
        double phase = 0.0;
        for (; phase < 0.5; phase += perSample)
            ASSERT_TRUE(same(phase));
        // A step moves by 0.001 or not at all, so steps of one run can part and the run splits.
        // The slew stays as it was and may now be wider than half the shortest run, so overlapping
        // transitions are compared too.
        for (double& v : values)
            v += height(rng) > 0.0 ? 0.001 : 0.0;
        // Sums and runs are both rebuilt from the new heights before the cursor is told. A lookup
        // in between would mix old and new data.
        sums = runningSums(values);
        segmentSteps(values.data(), count, segments);
        cursor.mapChanged();
        for (; phase < 1.0; phase += perSample)
            ASSERT_TRUE(same(phase));

        // These phases jump to the ends and beyond, forwards and backwards. NaN and infinity come
        // last, so the random phases that follow also show that the cursor finds its place again
        // after them.
        for (const double at : {1.0, 0.0, 0.5, 1.0 - 1e-17, 2.0, -0.5, notANumber, infinity})
            ASSERT_TRUE(same(at));
        for (int k = 0; k < 200; ++k)
            ASSERT_TRUE(same(unit(rng)));
    }
}

TEST(Gcd, FollowsEuclidWithoutOverflow)
{
    EXPECT_EQ(gcd(12, 0), 12);
    EXPECT_EQ(gcd(0, 5), 5);
    EXPECT_EQ(gcd(768, 384), 384);
    EXPECT_EQ(gcd(768, 5), 1);
    // INT_MIN % -1 is undefined in C++, because the quotient does not fit an int, and on some
    // processors it traps. The pair needs an answer without that division. The -1 shows that the
    // sign is not removed.
    EXPECT_EQ(gcd(INT_MIN, -1), -1);
}

// A power of two is returned unchanged, and anything below 1 gives 1. For 1440000, 2^20 = 1048576
// is too small, so the answer is 2^21. The largest input gives 2^62, the highest power of two that
// a signed 64-bit integer holds, so there the result is smaller than n.
TEST(NextPowerOfTwo, RoundsUpFromOne)
{
    struct Case
    {
        std::int64_t n, expected;
    };
    for (const Case c : {
             Case{-5, 1},
             Case{0, 1},
             Case{1, 1},
             Case{3, 4},
             Case{1440000, 2097152}, // 30 s at 48 kHz
             Case{std::int64_t{1} << 40, std::int64_t{1} << 40},
             Case{std::numeric_limits<std::int64_t>::max(), std::int64_t{1} << 62},
         })
    {
        SCOPED_TRACE(testing::Message() << "n=" << c.n);
        EXPECT_EQ(nextPowerOfTwo(c.n), c.expected);
    }
}
