/*
 * Checks the factory shape library from two sides. The BuiltInShapes tests go through a shape's
 * index to its name, its value at a phase and the drawing built from it; the later suites work on
 * the evaluators, partly with small tables whose results can be worked out by hand. A phase covers
 * one cycle from 0 to 1. Shapes with an index below 23 build a grid-pending drawing of 256 steps,
 * the others one sampled cell by cell.
 */
#include "processor/BuiltInShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <string>

namespace
{
// Matches the drawing expected for an unknown index. A wrong flag fails it even when the cells are
// all exactly 0.
bool isFlatDefault(const MotionDrawing& d)
{
    if (d.notEmpty || !d.gridPending)
        return false;
    for (const float c : d.cells)
        if (c != 0.0f)
            return false;
    return true;
}
} // namespace

// Presets refer to shapes by index, so a shape inserted or moved would change what they load; the
// group edges catch such a shift.
TEST(BuiltInShapes, NamesFollowTheShapeMenu)
{
    struct Case
    {
        int n;
        const char* name;
    };
    // The first four and the first and last shape of every group of the shape menu.
    for (const Case c : {Case{0, "Drag then run"},    Case{1, "Slow to fast"},
                         Case{2, "One swing"},        Case{3, "Half and half"},
                         Case{4, "Downbeat dip"},     Case{11, "Three three two"},
                         Case{12, "Triplet first"},   Case{17, "Shuffle pocket"},
                         Case{18, "Late brake"},      Case{22, "Staircase"},
                         Case{23, "Kick bloom"},      Case{30, "Hand drum dialogue"},
                         Case{31, "Piano rubato"},    Case{38, "Chord arrival"},
                         Case{39, "Dembow elastic"},  Case{46, "Last beat fill"},
                         Case{47, "Behind the beat"}, Case{51, "Four-bar rubato"},
                         Case{52, "Analog drift"},    Case{56, "Pad pitch gate"},
                         Case{57, "Dive and slide"},  Case{61, "Pitch pump"},
                         Case{62, "Swing pair"},      Case{64, "Push and pull"},
                         Case{65, "Near stop orbit"}, Case{69, "Beat sirens"},
                         Case{70, "Tape stop"},       Case{74, "Slow motion impact"},
                         Case{75, "Octave gears"},    Case{78, "Binary rhythm"}})
    {
        SCOPED_TRACE(c.n);
        EXPECT_STREQ(factoryShapeName(c.n), c.name);
    }
}

TEST(BuiltInShapes, EveryShapeHasItsOwnName)
{
    // The literal fails as soon as the library grows or shrinks, whereas the loop bound follows
    // factoryShapeCount by itself.
    EXPECT_EQ(getNumFactoryShapes(), 79);
    std::set<std::string> names;
    for (int n = 0; n < factoryShapeCount; ++n)
    {
        SCOPED_TRACE(n);
        const std::string name = factoryShapeName(n);
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(names.insert(name).second) << name;
    }
}

TEST(BuiltInShapes, IndicesOutsideTheLibraryGiveNothing)
{
    // Valid indices are 0 to 78, which makes 79 the first past the end.
    for (const int n : {-1, 79, 80, INT_MIN, INT_MAX})
    {
        SCOPED_TRACE(n);
        EXPECT_STREQ(factoryShapeName(n), "");
        for (const double x : {0.0, 0.3, 0.5, 0.99})
            EXPECT_EQ(factoryShapeValue(n, x), 0.0f);
        EXPECT_TRUE(isFlatDefault(buildFactoryShapeCells(n)));
    }
}

TEST(BuiltInShapes, EveryShapeBuildsAFullDrawingWithinRange)
{
    for (int n = 0; n < factoryShapeCount; ++n)
    {
        SCOPED_TRACE(testing::Message() << n << " " << factoryShapeName(n));
        const MotionDrawing d = buildFactoryShapeCells(n);
        EXPECT_TRUE(d.notEmpty);
        EXPECT_EQ(d.gridPending, n < 23);

        float peak = 0.0f;
        for (const float c : d.cells)
        {
            ASSERT_TRUE(std::isfinite(c));
            ASSERT_GE(c, -1.0f);
            ASSERT_LE(c, 1.0f);
            peak = std::max(peak, std::abs(c));
        }
        // Every shape moves, so the flag set by the build agrees with the cells.
        EXPECT_GT(peak, 1e-6f);

        // A grid-pending drawing holds one value per step of 256 in cells 3k..3k+2.
        if (d.gridPending)
            for (int k = 0; k < drawingCellCount / 3; ++k)
            {
                ASSERT_EQ(d.cells[3 * k], d.cells[3 * k + 1]) << "step " << k;
                ASSERT_EQ(d.cells[3 * k + 2], d.cells[3 * k + 1]) << "step " << k;
            }
    }
}

TEST(BuiltInShapes, GridPendingShapesAreSampledAtTheStepCentre)
{
    const MotionDrawing swing = buildFactoryShapeCells(2); // "One swing"
    // Step k is centred at (k + 0.5) / 256, and cell 767 belongs to step 767 / 3 = 255, hence
    // 255.5. The sine is taken in double and narrowed once, because EXPECT_EQ allows no rounding
    // difference.
    EXPECT_EQ(swing.cells[0], static_cast<float>(std::sin(2.0 * std::numbers::pi * 0.5 / 256.0)));
    EXPECT_EQ(swing.cells[767],
              static_cast<float>(std::sin(2.0 * std::numbers::pi * 255.5 / 256.0)));

    const MotionDrawing stairs = buildFactoryShapeCells(22); // "Staircase"
    EXPECT_TRUE(stairs.gridPending);
    // The first 96 cells are 32 of the 256 steps, an eighth of the cycle; cell 96 opens step 32.
    for (int i = 0; i < 96; ++i)
        ASSERT_EQ(stairs.cells[i], -1.0f) << i;
    EXPECT_EQ(stairs.cells[96], -0.55f);
    EXPECT_EQ(stairs.cells[767], -0.55f);
}

TEST(BuiltInShapes, DrawnShapesAreSampledAtEachCellCentre)
{
    const MotionDrawing kick = buildFactoryShapeCells(23); // "Kick bloom", 96 slots
    EXPECT_FALSE(kick.gridPending);
    // Each of the 96 slots spans 8 cells: cells 0 to 23 are slots 0 to 2, cell 24 opens slot 3 and
    // cell 383 closes slot 47, at half the cycle.
    for (int i = 0; i < 24; ++i)
        ASSERT_EQ(kick.cells[i], -0.95f) << i;
    EXPECT_EQ(kick.cells[24], -0.5f);
    EXPECT_EQ(kick.cells[383], 0.2f);
    for (int i = 384; i < drawingCellCount; ++i)
        ASSERT_EQ(kick.cells[i], 0.0f) << i;

    // Spans on 768 slots switch exactly at their bounds.
    const MotionDrawing fifths = buildFactoryShapeCells(76); // "Perfect fifths"
    // Here a cell is a slot: cell 460 is sampled at 460.5 / 768 and stays in slot 460, one short
    // of the switch.
    EXPECT_EQ(fifths.cells[460], -1.0f);
    EXPECT_EQ(fifths.cells[461], 1.0f);
    const MotionDrawing octaves = buildFactoryShapeCells(75); // "Octave gears"
    EXPECT_EQ(octaves.cells[511], -1.0f);
    EXPECT_EQ(octaves.cells[512], 1.0f);
}

TEST(BuiltInShapes, FormulaShapesSwitchAtTheirBounds)
{
    const float third = 1.0f / 3.0f;
    struct Case
    {
        int n;
        double x;
        float expected;
    };
    // Pairs such as 0.7499 and 0.75 sit on both sides of a switch and show that the bound belongs
    // to the part it opens.
    for (const Case c :
         {Case{0, 0.7499, -0.6f}, Case{0, 0.75, 1.0f}, Case{1, 0.25, -0.5f}, Case{3, 0.4999, -1.0f},
          Case{3, 0.5, 0.55f}, Case{4, 0.25, third}, Case{5, 0.1249, -1.0f},
          Case{5, 0.125, 1.0f / 7.0f}, Case{6, 0.4999, third}, Case{6, 0.5, -1.0f},
          Case{6, 0.75, third}, Case{8, 0.26, -1.0f}, Case{8, 0.3125, third}, Case{9, 0.0625, 1.0f},
          Case{9, 0.125, -1.0f}, Case{18, 0.75, -1.0f}, Case{19, 0.25, -1.0f},
          Case{20, 0.125, -1.0f}, Case{21, 0.75, -0.5f}})
    {
        SCOPED_TRACE(testing::Message() << factoryShapeName(c.n) << " at " << c.x);
        EXPECT_FLOAT_EQ(factoryShapeValue(c.n, c.x), c.expected);
    }
}

TEST(BuiltInShapes, PhasesThatAreNotFiniteReadZero)
{
    // Converting a NaN or an infinity to an integer is undefined in C++, so such a phase must be
    // caught before it picks a step or slot.
    for (const int n : {2, 7, 23, 47, 50, 54})
        for (const double x :
             {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
              -std::numeric_limits<double>::infinity()})
        {
            SCOPED_TRACE(testing::Message() << n << " at " << x);
            EXPECT_EQ(factoryShapeValue(n, x), 0.0f);
        }
}

TEST(StepValue, CutsTheCycleIntoEqualStepsAndHoldsTheEnds)
{
    const float steps[] = {-1.0f, 0.25f, 0.5f, 1.0f};
    struct Case
    {
        double x;
        float expected;
    };
    // The step is the whole part of 4x: 0.74 gives 2.96 and so step 2. Phases from 1 up keep the
    // last step, negative ones and NaN the first.
    for (const Case c : {Case{0.0, -1.0f}, Case{0.2499, -1.0f}, Case{0.25, 0.25f}, Case{0.74, 0.5f},
                         Case{0.99, 1.0f}, Case{1.0, 1.0f}, Case{7.0, 1.0f}, Case{-0.5, -1.0f},
                         Case{std::numeric_limits<double>::quiet_NaN(), -1.0f}})
    {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(stepValue(steps, 4, c.x), c.expected);
    }
    EXPECT_EQ(stepValue(steps, 0, 0.5), 0.0f);
    EXPECT_EQ(stepValue(nullptr, 4, 0.5), 0.0f);
}

TEST(SpanValue, ReadsTheSpanHoldingTheSlotAndZeroElsewhere)
{
    const ShapeSpan spans[] = {{2, 4, -0.5f}, {4, 5, 0.75f}, {7, 8, 1.0f}};
    struct Case
    {
        double x;
        float expected;
    };
    // The slot is the whole part of 8x, and a span holds its start but not its end: 0.5 gives slot
    // 4, where the second span takes over from the first. Slot 5 lies in a gap and reads 0. Phase
    // 1.5 would be slot 12 but reads the last slot, 7.
    for (const Case c : {Case{0.0, 0.0f}, Case{0.2499, 0.0f}, Case{0.25, -0.5f},
                         Case{0.4999, -0.5f}, Case{0.5, 0.75f}, Case{0.625, 0.0f},
                         Case{0.875, 1.0f}, Case{1.5, 1.0f}, Case{-0.1, 0.0f}})
    {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(spanValue(spans, 3, 8, c.x), c.expected);
    }
    EXPECT_EQ(spanValue(spans, 3, 0, 0.3), 0.0f);
}

TEST(EasedKnotSlope, ScalesTheSteepestFallToPlusOneAndTheSteepestRiseToMinusOne)
{
    // "Push and pull": the two segments that change by 20 over a quarter set both maxima (40 pi).
    struct Case
    {
        double x;
        float expected;
    };
    // An eased segment is steepest at its middle, by pi/2 times its change over its width: 20 over
    // 0.25 gives 40 pi. A change of 15 gives 30 pi and reads 0.75, positive for a fall. At a knot
    // the easing is flat, hence the zeros.
    for (const Case c : {Case{0.125, 0.75f}, Case{0.375, -0.75f}, Case{0.625, -1.0f},
                         Case{0.875, 1.0f}, Case{0.0, 0.0f}, Case{0.5, 0.0f}})
    {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(factoryShapeValue(64, c.x), c.expected, 1e-6);
    }
}

TEST(EasedKnotSlope, SpacesListedKnotsEvenlyOverTheCycle)
{
    // "Behind the beat" has a knot every sixteenth; its steepest rise changes by 10 and its
    // steepest fall by 12 over one sixteenth.
    struct Case
    {
        double x;
        float expected;
    };
    // Falls and rises have separate scales: in the middle of its sixteenth a fall of 7 reads 7/12,
    // and a rise of 5 reads -5/10.
    for (const Case c : {Case{1.0 / 32.0, -0.5f}, Case{3.0 / 32.0, -1.0f}, Case{29.0 / 32.0, 1.0f},
                         Case{5.0 / 32.0, 7.0f / 12.0f}})
    {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(factoryShapeValue(47, c.x), c.expected, 1e-6);
    }
}

TEST(EasedKnotSlope, IsZeroOutsideTheKnots)
{
    // The slope does not wrap: 1.25 reads 0 and not the value at 0.25.
    for (const int n : {47, 48, 49, 51, 63, 64})
        for (const double x : {1.0, 1.25, -0.01})
        {
            SCOPED_TRACE(testing::Message() << factoryShapeName(n) << " at " << x);
            EXPECT_EQ(factoryShapeValue(n, x), 0.0f);
        }

    const ShapeKnot one[] = {{0.0f, 0.0f}};
    EXPECT_EQ(easedKnotSlope(one, 1, 0.0), 0.0f);
}

TEST(EasedKnotSlope, OneSidedCurvesStayFinite)
{
    // Only rising segments: the RUSH scale keeps its floor and no division by zero happens.
    const ShapeKnot rising[] = {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 3.0f}};
    // The two rises, 2 and 1 over equal widths, share one scale, set by the steeper.
    EXPECT_NEAR(easedKnotSlope(rising, 3, 0.75), -1.0f, 1e-6);
    EXPECT_NEAR(easedKnotSlope(rising, 3, 0.25), -0.5f, 1e-6);
}

TEST(EasedKnotCurve, HoldsTheEndValuesAndEasesBetweenKnots)
{
    const ShapeKnot knots[] = {{0.2f, -1.0f}, {0.6f, 1.0f}, {0.8f, 0.5f}};
    struct Case
    {
        double x;
        float expected;
    };
    // Halfway through a segment half its change is done: 0.7 lies between the knots at 1 and 0.5
    // and reads 0.75.
    for (const Case c : {Case{0.0, -1.0f}, Case{0.2, -1.0f}, Case{0.4, 0.0f}, Case{0.6, 1.0f},
                         Case{0.7, 0.75f}, Case{0.8, 0.5f}, Case{1.0, 0.5f}, Case{3.0, 0.5f}})
    {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(easedKnotCurve(knots, 3, c.x), c.expected, 1e-6);
    }

    EXPECT_EQ(factoryShapeValue(69, 1.0), 1.0f);   // "Beat sirens" from its last knot on
    EXPECT_EQ(factoryShapeValue(69, -0.2), -1.0f); // and before its first

    // Phase 0.25 lies before both knots, yet the zero width decides and the first value, -1, is
    // not held.
    const ShapeKnot stacked[] = {{0.5f, -1.0f}, {0.5f, 1.0f}};
    EXPECT_EQ(easedKnotCurve(stacked, 2, 0.25), 1.0f); // a segment of no width reads its end
    EXPECT_EQ(easedKnotCurve(knots, 1, 0.9), -1.0f);
    EXPECT_EQ(easedKnotCurve(knots, 0, 0.9), 0.0f);
}

TEST(SineSum, NormalisesByTheSumOfAbsoluteAmplitudes)
{
    const ShapePartial partials[] = {{1.0f, 1.0f, 0.0f}, {2.0f, -1.0f, 0.0f}};
    // The partials give sin(pi/2) = 1 and -sin(pi) = 0, and the sum is divided by |1| + |-1| = 2.
    EXPECT_NEAR(sineSum(partials, 2, 0.25), 0.5f, 1e-6);

    const ShapePartial silent[] = {{1.0f, 0.0f, 0.0f}};
    // With each amplitude at 0 the divisor would be 0 as well.
    EXPECT_EQ(sineSum(silent, 1, 0.25), 0.0f);
    EXPECT_EQ(sineSum(partials, 0, 0.25), 0.0f);

    // The stored phase is the float nearest 3.14159, not pi: the vibrato is not exactly 0 at 0.
    const float atZero = factoryShapeValue(53, 0.0); // "Tempo vibrato"
    // The float falls short of pi by about 2.5e-6, so its sine is about that too; a double literal
    // here would miss the exact match.
    EXPECT_EQ(atZero, static_cast<float>(std::sin(static_cast<double>(3.14159f))));
    EXPECT_NE(atZero, 0.0f);
    EXPECT_NEAR(factoryShapeValue(53, 0.25), -1.0f, 1e-6);
}
