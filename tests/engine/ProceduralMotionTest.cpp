/*
 * Checks a generator that fills a buffer with signed timing steps, positive for RUSH and negative
 * for DRAG, from two rate ratios, three shaping settings and a seed. Hash noise supplies the
 * variation, the sides are balanced to a zero sum, and the pattern is rotated to suit the bias.
 * Some tests pin exact doubles so that output cannot drift between machines, while others check
 * properties that hold whatever the noise. The last tests cover storing the steps as drawing cells
 * and the balancing step on its own.
 */
#include "engine/ProceduralMotion.h"
#include "tests/support/Numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using quill::testing::notANumber;

// Tests fill this by position, as in generate({16, 0.75, 1.25, ...}), so changing the field order
// silently changes their meaning.
struct Settings
{
    int steps = 16;
    double slowRatio = 0.75; // 90 BPM at 120
    double fastRatio = 1.25; // 150 BPM at 120
    double depth = 0.5;
    double shape = 0.35;
    double bias = 0.0;
    std::uint32_t seed = 0;
};

std::vector<double> generate(const Settings& s)
{
    // The generator clamps the count to 2..256 and writes that many values, so the buffer is sized
    // by the same clamp; sizing it by a raw count of 1 would let the second value land past the
    // end.
    std::vector<double> out(static_cast<size_t>(std::clamp(s.steps, 2, 256)), 0.0);
    EXPECT_TRUE(generateProceduralSteps(s.steps, s.slowRatio, s.fastRatio, s.depth, s.shape, s.bias,
                                        s.seed, out.data()));
    return out;
}

std::string signs(const std::vector<double>& values)
{
    std::string text;
    // A zero is shown as '-', the same as a DRAG step.
    for (const double v : values)
        text += v > 0.0 ? '+' : '-';
    return text;
}

// Mean of the running sum when the pattern is started at step c.
double meanRunningSum(const std::vector<double>& values, size_t c)
{
    double running = 0.0;
    double total = 0.0;
    for (size_t m = 0; m < values.size(); ++m)
    {
        // The index wraps, so each start covers the whole pattern once. For {1, -1}, starting at 0
        // gives sums 1 and 0, mean 0.5; starting at 1 gives -1 and 0, mean -0.5.
        running += values[(c + m) % values.size()];
        total += running;
    }
    return total / static_cast<double>(values.size());
}
} // namespace

TEST(HashNoise, MatchesTheReferenceHashBitForBit)
{
    struct Case
    {
        std::uint32_t key, seed;
        double expected;
    };
    // Values from an independent implementation of the same integer hash.
    for (const Case c : {
             Case{0, 0, -0.24667064455493137},
             Case{1, 0, 0.2701832315116617},
             Case{0, 1, -0.9578020614473619},
             Case{12345, 678, 0.8180534583092791},
             Case{4294967295u, 4294967295u, -0.461416411088178},
         })
    {
        SCOPED_TRACE(testing::Message() << "key=" << c.key << " seed=" << c.seed);
        // Compared without tolerance: a difference in the last bit already counts as another hash.
        EXPECT_EQ(hashNoise(c.key, c.seed), c.expected);
    }
}

TEST(HashNoise, Noise01TakesTheSeedFirst)
{
    // The arguments are swapped against hashNoise, which takes the key first. Here -0.9578 maps to
    // about 0.021, while noise01(0, 1) comes from 0.2702 and gives about 0.635, so a swapped call
    // cannot pass unnoticed.
    EXPECT_EQ(noise01(1, 0), 0.5 * (hashNoise(0, 1) + 1.0));
    EXPECT_NE(noise01(1, 0), noise01(0, 1));
    for (std::uint32_t key = 0; key < 2000; ++key)
    {
        const double v = noise01(12345, key);
        ASSERT_GE(v, 0.0);
        ASSERT_LE(v, 1.0);
    }
}

TEST(GenerateProceduralSteps, GivesTheSameStepsOnEveryMachine)
{
    // Pinned against an independent implementation that follows the same evaluation order.
    struct Case
    {
        Settings settings;
        const char* pattern;
        size_t index[3];
        double expected[3];
    };
    const Case cases[] = {
        {Settings{},
         "-+-+-+-+-++--+-+",
         {0, 1, 15},
         {-0.12410130468567326, 0.20370227884363695, 0.11987106951084199}},
        {Settings{16, 0.75, 1.25, 0.0, 1.0, 0.0, 0},
         "+-+-+-++--+-+-+-",
         {0, 1, 15},
         {0.0998183053994685, -0.116851736160892, -0.0779843636678961}},
        {Settings{7, 0.6, 1.1, 1.0, 0.35, 0.5, 12345},
         "++-++++",
         {0, 1, 6},
         {0.07099804790459781, 0.055090998450518, 0.07099804790459781}},
        {Settings{256, 0.9, 1.5, 0.3, 0.8, -0.7, 0x9e3779b1u},
         nullptr,
         {0, 1, 255},
         {-0.05499011253194218, -0.07537378416826428, -0.03775541665351809}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "steps=" << c.settings.steps << " seed=" << c.settings.seed);
        const std::vector<double> out = generate(c.settings);
        if (c.pattern != nullptr)
        {
            // The sign string is checked before the values, so a changed pattern can be told from
            // changed heights alone.
            EXPECT_EQ(signs(out), c.pattern);
        }
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(out[c.index[k]], c.expected[k]) << "step " << c.index[k];
        // A second run with the same settings must match exactly, which rules out state carried
        // over from the first.
        EXPECT_EQ(generate(c.settings), out);
    }
}

TEST(GenerateProceduralSteps, BalancesRushAgainstDragWithinEachSidesRoom)
{
    // The 2 and 3 step rows have very uneven rooms. Sharing 2 steps by rooms of 0.5 down and 0.01
    // up gives 1.96 RUSH steps, and 3 steps by 0.01 and 2 give about 0.015; rounding alone would
    // leave a side empty, yet both sides must be present for the sum to reach zero.
    for (const Settings s : {
             Settings{},
             Settings{2, 0.5, 1.01, 1.0, 1.0, 1.0, 7},
             Settings{3, 0.99, 3.0, 0.0, 0.0, -1.0, 99},
             Settings{100, 0.2, 1.9, 0.7, 0.6, 0.3, 4242},
             Settings{256, 0.75, 1.25, 1.0, 1.0, -0.2, 0xdeadbeefu},
         })
    {
        SCOPED_TRACE(testing::Message()
                     << "steps=" << s.steps << " slow=" << s.slowRatio << " fast=" << s.fastRatio);
        const std::vector<double> out = generate(s);
        double sum = 0.0;
        bool hasRush = false;
        bool hasDrag = false;
        for (const double v : out)
        {
            sum += v;
            hasRush = hasRush || v > 0.0;
            hasDrag = hasDrag || v < 0.0;
            EXPECT_LE(v, s.fastRatio - 1.0);
            EXPECT_GE(v, -(1.0 - s.slowRatio));
        }
        EXPECT_NEAR(sum, 0.0, 1e-12);
        EXPECT_TRUE(hasRush);
        EXPECT_TRUE(hasDrag);
    }
}

TEST(GenerateProceduralSteps, SpreadsTheRushStepsEvenlyWithoutShape)
{
    struct Case
    {
        double slowRatio, fastRatio;
        int rushSteps;
    };
    for (const Case c : {
             Case{0.75, 1.25, 8}, // equal rooms: alternating, the first RUSH step is step 1
             Case{0.9, 1.3, 4},   // down 0.1, up 0.3: one RUSH step in four
             Case{0.7, 1.1, 12},  // down 0.3, up 0.1: three RUSH steps in four
         })
    {
        SCOPED_TRACE(testing::Message() << "slow=" << c.slowRatio << " fast=" << c.fastRatio);
        const std::vector<double> out = generate({16, c.slowRatio, c.fastRatio, 0.5, 0.0, 0.0, 0});
        const auto rushCount =
            std::count_if(out.begin(), out.end(), [](double v) { return v > 0.0; });
        // The count follows the opposite room: 16 x down / (down + up), so rooms of 0.1 down and
        // 0.3 up give 16 x 0.1 / 0.4 = 4. Fewer steps on the roomier side let both sides use their
        // room and still cancel.
        EXPECT_EQ(rushCount, c.rushSteps);
        // The pattern is rotated, so compare it with itself four steps on: a period of 4
        // divides 16.
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(out[i] > 0.0, out[(i + 4) % out.size()] > 0.0) << "step " << i;
    }
}

TEST(GenerateProceduralSteps, KeepsDepthZeroHeightsAroundTheLevel)
{
    // Depth 0 and shape 0: level 0.45, spread 0.0375. The larger side is scaled down to balance,
    // the smaller keeps its raw heights.
    for (const std::uint32_t seed : {0u, 1u, 77u})
    {
        SCOPED_TRACE(testing::Message() << "seed=" << seed);
        const std::vector<double> out = generate({16, 0.75, 1.25, 0.0, 0.0, 0.0, seed});
        double lowestRush = 1.0;
        double lowestDrag = 1.0;
        for (const double v : out)
        {
            const double height = std::abs(v) / 0.25;
            EXPECT_LE(height, 0.4875 + 1e-12);
            // Raw heights lie between 0.4125 and 0.4875. With 8 steps on each side, the strongest
            // scaling occurs when one side is all at the bottom and the other all at the top: a
            // factor of 0.4125 / 0.4875, which takes a height of 0.4125 down to about 0.349.
            EXPECT_GE(height, 0.4125 * 0.4125 / 0.4875 - 1e-12);
            double& lowest = v > 0.0 ? lowestRush : lowestDrag;
            lowest = std::min(lowest, height);
        }
        // At least one side is left unscaled, so the higher of the two minima must still reach the
        // raw lower limit.
        EXPECT_GE(std::max(lowestRush, lowestDrag), 0.4125 - 1e-12);
    }
}

TEST(GenerateProceduralSteps, ShapeSwapsNeighbouringSides)
{
    // Shape 1 on 16 steps makes 4 neighbour swaps: the strict alternation breaks, the counts stay.
    const std::vector<double> shuffled = generate({16, 0.75, 1.25, 0.5, 1.0, 0.0, 0});
    // Strict alternation would put '-' at step 7 and '+' at step 8; here they are exchanged. A
    // swap moves signs without creating any, so 8 RUSH steps remain.
    EXPECT_EQ(signs(shuffled), "+-+-+-++--+-+-+-");
    EXPECT_EQ(std::count_if(shuffled.begin(), shuffled.end(), [](double v) { return v > 0.0; }), 8);
}

TEST(GenerateProceduralSteps, RotatesThePatternToWhereTheBiasAsks)
{
    // At depth 0.5 the value heights equal the envelope heights that steer the rotation, so the
    // output's own mean running sum shows the choice.
    Settings s{32, 0.7, 1.2, 0.5, 0.6, 0.0, 321};
    const std::vector<double> centred = generate(s);
    std::vector<double> means;
    // The centred output is itself one rotation of the sequence, so trying each start in it covers
    // the choices the generator had. Entry 0 is the one it picked.
    for (size_t c = 0; c < centred.size(); ++c)
        means.push_back(meanRunningSum(centred, c));
    const double lowest = *std::min_element(means.begin(), means.end());
    const double highest = *std::max_element(means.begin(), means.end());
    // If all starts had the same mean, the bias checks below would pass whatever rotation was
    // chosen.
    ASSERT_LT(lowest, highest);

    for (const double m : means)
        EXPECT_LE(std::abs(means[0]), std::abs(m) + 1e-12);

    s.bias = 1.0;
    // Full positive bias picks the start with the lowest mean, full negative bias the one with the
    // highest.
    EXPECT_NEAR(meanRunningSum(generate(s), 0), lowest, 1e-12);
    s.bias = -1.0;
    EXPECT_NEAR(meanRunningSum(generate(s), 0), highest, 1e-12);

    // Every bias rotates the same sequence.
    s.bias = 0.4;
    std::vector<double> rotated = generate(s);
    std::vector<double> doubled = centred;
    doubled.insert(doubled.end(), centred.begin(), centred.end());
    // A rotation of a sequence appears as an unbroken run in two copies laid end to end. The
    // search compares exactly, so rotating must move the values without recomputing them.
    EXPECT_NE(std::search(doubled.begin(), doubled.end(), rotated.begin(), rotated.end()),
              doubled.end());
}

TEST(GenerateProceduralSteps, ClampsTheStepCount)
{
    struct Case
    {
        int steps, written;
    };
    for (const Case c : {Case{1, 2}, Case{-40, 2}, Case{300, 256}})
    {
        SCOPED_TRACE(testing::Message() << "steps=" << c.steps);
        // The value 42 marks untouched slots: the last expected step must have replaced it and the
        // slot after must still hold it. The 300 slots leave room to see this past the upper clamp
        // of 256.
        std::vector<double> out(300, 42.0);
        ASSERT_TRUE(generateProceduralSteps(c.steps, 0.75, 1.25, 0.5, 0.5, 0.0, 0, out.data()));
        EXPECT_NE(out[static_cast<size_t>(c.written) - 1], 42.0);
        EXPECT_EQ(out[static_cast<size_t>(c.written)], 42.0);
    }
}

TEST(GenerateProceduralSteps, FailsWithoutRoomOnASideAndWritesNothing)
{
    struct Case
    {
        double slowRatio, fastRatio;
    };
    for (const Case c : {
             Case{1.0, 1.25},
             Case{1.0 - 1e-10, 1.25},
             Case{0.75, 1.0},
             Case{0.75, 0.5},
             Case{notANumber, 1.25},
             Case{0.75, std::numeric_limits<double>::infinity()},
             Case{-std::numeric_limits<double>::infinity(), 1.25},
         })
    {
        SCOPED_TRACE(testing::Message() << "slow=" << c.slowRatio << " fast=" << c.fastRatio);
        // Prefilled so that a partial write before the failure would show. A room of 1e-10 counts
        // as none, just like a ratio of exactly 1.
        std::vector<double> out(16, 42.0);
        EXPECT_FALSE(
            generateProceduralSteps(16, c.slowRatio, c.fastRatio, 0.5, 0.5, 0.0, 0, out.data()));
        EXPECT_EQ(out, std::vector<double>(16, 42.0));
    }
    EXPECT_FALSE(generateProceduralSteps(16, 0.75, 1.25, 0.5, 0.5, 0.0, 0, nullptr));
}

TEST(GenerateProceduralSteps, ReadsNaNSettingsAsZero)
{
    const std::vector<double> fromNaN =
        generate({16, 0.75, 1.25, notANumber, notANumber, notANumber, 5});
    // Unlike a NaN ratio, which makes the call fail, a NaN depth, shape or bias still yields a
    // pattern. Equality also proves the output holds no NaN, since NaN never equals itself.
    EXPECT_EQ(fromNaN, generate({16, 0.75, 1.25, 0.0, 0.0, 0.0, 5}));
}

TEST(GenerateProceduralSteps, DifferentSeedsGiveDifferentPatterns)
{
    EXPECT_NE(generate({16, 0.75, 1.25, 0.5, 0.5, 0.0, 0}),
              generate({16, 0.75, 1.25, 0.5, 0.5, 0.0, 1}));
}

TEST(BuildProceduralCells, StoresEachStepAsAShareOfItsSidesRoom)
{
    const Settings s{16, 0.8, 1.5, 1.0, 0.5, 0.0, 9};
    const std::vector<double> steps = generate(s);
    for (const bool pending : {true, false})
    {
        SCOPED_TRACE(testing::Message() << "gridPending=" << pending);
        MotionDrawing drawing;
        drawing.gridPending = pending;
        ASSERT_TRUE(buildProceduralCells(s.steps, s.slowRatio, s.fastRatio, s.depth, s.shape,
                                         s.bias, s.seed, drawing));
        EXPECT_TRUE(drawing.notEmpty);
        EXPECT_EQ(drawing.gridPending, pending);
        for (int i = 0; i < drawingCellCount; ++i)
        {
            // With 16 steps, 48 neighbouring cells share one step: cell 100 reads step 2. The
            // divisor is the room on the step's own side, so -0.1 against a room of 0.2 is stored
            // as -0.5, and 0.25 against 0.5 as 0.5.
            const double v = steps[static_cast<size_t>(i / 48)];
            const double share = v / (v < 0.0 ? 1.0 - s.slowRatio : s.fastRatio - 1.0);
            ASSERT_EQ(drawing.cells[i], static_cast<float>(share)) << "cell " << i;
            ASSERT_LE(std::abs(drawing.cells[i]), 1.0f);
        }
    }
}

TEST(BuildProceduralCells, LeavesTheDrawingAloneWhenTheGeneratorFails)
{
    MotionDrawing drawing;
    drawing.cells[5] = 0.5f;
    drawing.notEmpty = true;
    // A slow ratio of 1 leaves no room for DRAG, so the generator fails; the marked cell, its
    // neighbour and the flag must then keep their values.
    EXPECT_FALSE(buildProceduralCells(16, 1.0, 1.25, 0.5, 0.5, 0.0, 0, drawing));
    EXPECT_EQ(drawing.cells[5], 0.5f);
    EXPECT_EQ(drawing.cells[6], 0.0f);
    EXPECT_TRUE(drawing.notEmpty);
}

TEST(BalanceSides, ScalesTheLargerSideDownToTheSmaller)
{
    const std::array<bool, 4> isRush{true, false, true, false};
    std::array<double, 4> values{0.4, -0.1, 0.2, -0.2};
    // The last two arguments are the sums of magnitudes per side, RUSH first. Here 0.3 / 0.6
    // halves the RUSH values and leaves DRAG alone; in the next case 0.2 / 0.8 takes -0.4 to -0.1.
    balanceSides(isRush.data(), values.data(), 4, 0.6, 0.3);
    EXPECT_EQ(values, (std::array<double, 4>{0.2, -0.1, 0.1, -0.2}));

    std::array<double, 4> dragHeavy{0.1, -0.4, 0.1, -0.4};
    balanceSides(isRush.data(), dragHeavy.data(), 4, 0.2, 0.8);
    EXPECT_EQ(dragHeavy, (std::array<double, 4>{0.1, -0.1, 0.1, -0.1}));

    std::array<double, 4> empty{0, 0, 0, 0};
    // Two zero sums must not lead to 0 / 0, and a NaN sum must not reach the values: either would
    // put NaN in the array and break the comparison.
    balanceSides(isRush.data(), empty.data(), 4, 0.0, 0.0);
    balanceSides(isRush.data(), empty.data(), 4, notANumber, 1.0);
    EXPECT_EQ(empty, (std::array<double, 4>{0, 0, 0, 0}));
}
