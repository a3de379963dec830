/*
 * Checks the arithmetic that turns a wanted timing offset into one the render loop can follow: the
 * size of the window ahead, the scaling of an excursion beyond it, the allowed change per step and
 * the room left near a cycle's end. Negative offsets lie on the ahead side, positive ones behind.
 * The excursion peak is state that the caller owns and passes back in, so those calls depend on
 * their order.
 */
#include "engine/OffsetLimits.h"
#include "tests/support/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using quill::testing::infinity;
using quill::testing::notANumber;

// The two windows differ, and so do the slowdown and speedup capacities, so mixing up the sides
// changes an expected number below.
CatchUpLimits typicalLimits()
{
    CatchUpLimits limits;
    limits.rushWindow = 1000.0;
    limits.dragWindow = 2000.0;
    limits.maxSlowdown = 0.5;
    limits.maxSpeedup = 3.0;
    limits.recovery = 0.9;
    limits.highestRate = 4.0;
    return limits;
}
} // namespace

// The window is the room in samples less 8, times the fraction: 120 ms at 48000 Hz is 5760
// samples, giving 5752, or 2876 at fraction 0.5. The fraction is held between 0.05 and 1, and NaN
// counts as 1.
TEST(RushWindowSamples, KeepsEightSamplesBackAndScalesByTheWindowFraction)
{
    struct Case
    {
        double ms, sampleRate, fraction, expected;
    };
    for (const Case c : {
             Case{0.0, 48000.0, 1.0, 0.0},
             Case{120.0, 48000.0, 1.0, 5752.0},
             Case{120.0, 48000.0, 0.5, 2876.0},
             Case{120.0, 48000.0, 0.01, 5752.0 * 0.05}, // fraction floor
             Case{120.0, 48000.0, 3.0, 5752.0},
             Case{5000.0, 48000.0, 1.0, 143992.0}, // room capped at 3000 ms
             Case{-10.0, 48000.0, 1.0, 0.0},
             Case{0.1, 48000.0, 1.0, 0.0},           // 4.8 samples: below the 8-sample floor
             Case{notANumber, 48000.0, 1.0, 5752.0}, // the room's default, as the loop reads it
             Case{120.0, notANumber, 1.0, 0.0},
             Case{120.0, -48000.0, 1.0, 0.0},
             Case{120.0, infinity, 1.0, 0.0},
             Case{120.0, 48000.0, notANumber, 5752.0},
         })
    {
        SCOPED_TRACE(testing::Message()
                     << "ms=" << c.ms << " rate=" << c.sampleRate << " fraction=" << c.fraction);
        EXPECT_DOUBLE_EQ(rushWindowSamples(c.ms, c.sampleRate, c.fraction), c.expected);
    }
}

// One excursion through a window of 100 samples ahead and 50 behind, fed sample by sample with
// the same peak, as the render loop does.
TEST(LimitExcursion, ScalesAWholeExcursionToFitItsWindow)
{
    struct Step
    {
        double offset;
        double value;
        bool atPeak, scaled;
        double scale, peakAfter;
    };
    // Declared outside the loop because the rows form one sequence: a call reads the peak left by
    // the row before, so reordering rows changes later results.
    double peak = 0.0;
    for (const Step s : {
             Step{-50.0, -50.0, false, false, 1.0, -50.0},
             Step{-150.0, -100.0, true, false, 100.0 / 150.0, -150.0},
             Step{-200.0, -100.0, true, false, 0.5, -200.0},
             Step{-150.0, -75.0, false, true, 0.5, -200.0}, // on the way back
             Step{-0.5, -0.5, false, false, 1.0, 0.0},      // within a sample: excursion over
             Step{-80.0, -80.0, false, false, 1.0, -80.0},  // a new excursion starts afresh
             Step{40.0, 40.0, false, false, 1.0, 40.0},     // crossing sides restarts the peak
             Step{100.0, 50.0, true, false, 0.5, 100.0},
             Step{60.0, 30.0, false, true, 0.5, 100.0},
             Step{1.0, 0.5, false, true, 0.5, 100.0},
             Step{0.99, 0.99, false, false, 1.0, 0.0},
         })
    {
        SCOPED_TRACE(testing::Message() << "offset=" << s.offset);
        // At offset -200 the ahead window of 100 gives scale 0.5. On the way back through -150 the
        // stored peak keeps that scale and yields -75, where rescaling from the current offset
        // would stay flat at -100.
        const ExcursionResult r = limitExcursion(peak, s.offset, 100.0, 50.0);
        EXPECT_DOUBLE_EQ(r.value, s.value);
        EXPECT_EQ(r.atPeak, s.atPeak);
        EXPECT_EQ(r.scaled, s.scaled);
        EXPECT_DOUBLE_EQ(r.scale, s.scale);
        EXPECT_EQ(peak, s.peakAfter);
    }
}

TEST(LimitExcursion, ClosesASideWhoseWindowIsNegativeOrNaN)
{
    for (const double window : {-10.0, 0.0, notANumber})
    {
        SCOPED_TRACE(testing::Message() << "window=" << window);
        double peak = 0.0;
        const ExcursionResult ahead = limitExcursion(peak, -30.0, window, 100.0);
        EXPECT_EQ(ahead.value, 0.0);
        EXPECT_EQ(ahead.scale, 0.0);
        // Cleared so that the call for the other side starts without a recorded excursion.
        peak = 0.0;
        const ExcursionResult behind = limitExcursion(peak, 30.0, 100.0, window);
        EXPECT_EQ(behind.value, 0.0);
    }
}

TEST(LimitExcursion, RestartsAtTheBeatForANonFiniteOffset)
{
    for (const double offset : {notANumber, infinity, -infinity})
    {
        SCOPED_TRACE(testing::Message() << "offset=" << offset);
        // A kept peak of -300 against a window of 100 would give scale 1/3, so scale 1 shows that
        // the old excursion was dropped.
        double peak = -300.0;
        const ExcursionResult r = limitExcursion(peak, offset, 100.0, 100.0);
        EXPECT_EQ(r.value, 0.0);
        EXPECT_EQ(r.scale, 1.0);
        EXPECT_EQ(peak, 0.0);
    }
}

TEST(CatchUpBounds, LeaveRoomToReturnByTheCycleEnd)
{
    const CatchUpLimits limits = typicalLimits();
    struct Case
    {
        double samplesLeft, lower, upper;
    };
    for (const Case c : {
             Case{101.0, -45.0, 270.0},  // 0.9 x 100 x 0.5 and 0.9 x 100 x 3
             Case{1e6, -1000.0, 2000.0}, // far from the end: the windows
             Case{1.0, 0.0, 0.0},        // the last sample must be on the beat
             Case{0.5, 0.0, 0.0},
             Case{-20.0, 0.0, 0.0},
             Case{notANumber, 0.0, 0.0},
             Case{infinity, 0.0, 0.0},
         })
    {
        SCOPED_TRACE(testing::Message() << "samplesLeft=" << c.samplesLeft);
        // The last sample is not a usable step, so 101 left means 100 steps to return. A negative
        // offset returns at the slowdown capacity, a positive one at the speedup capacity.
        const OffsetBounds b = catchUpBounds(limits, c.samplesLeft);
        EXPECT_DOUBLE_EQ(b.lower, c.lower);
        EXPECT_DOUBLE_EQ(b.upper, c.upper);
    }
}

TEST(RateChangeLimits, AlwaysAllowTheDeepestDragWithinTheSlowdownCapacity)
{
    CatchUpLimits limits = typicalLimits();
    // Raised from 0.5 so that the 0.675 floor and the 0.81 row stay below the capacity and become
    // visible.
    limits.maxSlowdown = 2.0;
    struct Case
    {
        double deepestDrag, down;
    };
    for (const Case c : {
             Case{0.2, 0.675},        // floor (1 - 1/4) x 0.9
             Case{0.8, 0.81},         // deepest DRAG plus 0.01
             Case{5.0, 2.0},          // capped by the capacity
             Case{-1.0, 0.675},       // read as 0
             Case{notANumber, 0.675}, // read as 0
         })
    {
        SCOPED_TRACE(testing::Message() << "deepestDrag=" << c.deepestDrag);
        const RateLimits r = rateChangeLimits(limits, c.deepestDrag);
        EXPECT_DOUBLE_EQ(r.down, c.down);
        EXPECT_DOUBLE_EQ(r.up, 2.7);
    }

    // The capacity also wins over the floor: 0.675 is cut to 0.5.
    limits.maxSlowdown = 0.5;
    EXPECT_DOUBLE_EQ(rateChangeLimits(limits, 0.2).down, 0.5);
}

TEST(ApplyCatchUp, LimitsTheChangeThenBoundsTheOffset)
{
    const RateLimits rates{2.0, 3.0}; // may grow by 2, shrink by 3 per step
    const OffsetBounds bounds{-50.0, 40.0};
    struct Case
    {
        double limited, last, rateLimited, bounded;
    };
    for (const Case c : {
             Case{11.0, 10.0, 11.0, 11.0},       // within both
             Case{20.0, 10.0, 12.0, 12.0},       // slowing too fast
             Case{0.0, 10.0, 7.0, 7.0},          // speeding up too fast
             Case{45.0, 40.0, 42.0, 40.0},       // beyond the upper bound
             Case{-60.0, -49.0, -52.0, -50.0},   // beyond the lower bound
             Case{notANumber, 10.0, 10.0, 10.0}, // nothing usable: hold
             Case{1.0, notANumber, 1.0, 1.0},    // a lost last offset restarts at 0
         })
    {
        SCOPED_TRACE(testing::Message() << "limited=" << c.limited << " last=" << c.last);
        // The change is limited first and the result bounded second: from 40 towards 45, growth of
        // 2 gives 42, which the upper bound cuts to 40.
        const CatchUpResult r = applyCatchUp(c.limited, c.last, rates, bounds);
        EXPECT_DOUBLE_EQ(r.rateLimited, c.rateLimited);
        EXPECT_DOUBLE_EQ(r.bounded, c.bounded);
    }
}

TEST(ApplyCatchUp, LetsTheLowerBoundWinWhenTheBoundsCross)
{
    // Wide enough to pass a move from 0 to 20 or -20 unchanged, which leaves the result to the
    // crossed bounds.
    const RateLimits rates{100.0, 100.0};
    const OffsetBounds crossed{5.0, -5.0};
    for (const double limited : {-20.0, 0.0, 20.0})
    {
        SCOPED_TRACE(testing::Message() << "limited=" << limited);
        EXPECT_EQ(applyCatchUp(limited, 0.0, rates, crossed).bounded, 5.0);
    }
}

TEST(ApplyCatchUp, StaysFiniteWithBrokenLimits)
{
    const RateLimits brokenRates{notANumber, -infinity};
    const OffsetBounds brokenBounds{notANumber, notANumber};
    const CatchUpResult r = applyCatchUp(3.0, 1.0, brokenRates, brokenBounds);
    EXPECT_TRUE(std::isfinite(r.rateLimited));
    EXPECT_TRUE(std::isfinite(r.bounded));

    CatchUpLimits limits = typicalLimits();
    limits.recovery = notANumber;
    // A rate of zero turns the floor's 1 - 1/rate into minus infinity, and a NaN recovery spreads
    // through any product it enters.
    limits.highestRate = 0.0;
    const RateLimits rates = rateChangeLimits(limits, 0.3);
    EXPECT_TRUE(std::isfinite(rates.up));
    EXPECT_TRUE(std::isfinite(rates.down));
    const OffsetBounds bounds = catchUpBounds(limits, 500.0);
    EXPECT_TRUE(std::isfinite(bounds.lower));
    EXPECT_TRUE(std::isfinite(bounds.upper));
}
