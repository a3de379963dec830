// The cycle-start flash's own rule: which cycle counts arm it, and its level over time.

#include "canvas/CycleFlash.h"

#include <gtest/gtest.h>

using quill::CycleFlash;

TEST(CycleFlash, TimesItselfToTheCycle)
{
    // Hold and fade together take 60% of the cycle, split 4 to 3: 1000 ms gives 343 + 257, 200 ms
    // gives 69 + 51. The sum stops growing at 1400 ms, reached at a cycle of 2333.333 ms. A length
    // of zero or below counts as 1.0e9 ms, and a sample rate of 0 gives the same timing as 48000.
    struct Case
    {
        double cycleSamples, sampleRate, cycleMs;
        int hold, fade;
    };
    for (const auto c : {Case{48000, 48000, 1000, 343, 257}, Case{9600, 48000, 200, 69, 51},
                         Case{0, 48000, 1.0e9, 800, 600}, Case{-5, 44100, 1.0e9, 800, 600},
                         Case{112000, 48000, 2333.333, 800, 600}, Case{48000, 0, 1000, 343, 257}})
    {
        SCOPED_TRACE(c.cycleSamples);
        const auto t = CycleFlash::timingFor(c.cycleSamples, c.sampleRate);
        EXPECT_NEAR(t.cycleLengthMs, c.cycleMs, 1e-3);
        EXPECT_EQ(t.holdMs, c.hold);
        EXPECT_EQ(t.fadeMs, c.fade);
    }

    // The 200 ms cycle does not follow its hold and fade: it stays at 0.45 through 699 ms, longer
    // than the cycle itself, so arming again at each new cycle leaves no dark gap.
    struct Level
    {
        juce::uint32 elapsed;
        double cycleMs;
        int hold, fade;
        float level;
    };
    for (const auto l :
         {Level{0, 1000, 343, 257, 1.0f}, Level{343, 1000, 343, 257, 1.0f},
          Level{343 + 257 / 2, 1000, 343, 257, 1.0f - 128.0f / 257.0f},
          Level{600, 1000, 343, 257, 0.0f}, Level{0, 200, 69, 51, 0.45f},
          Level{699, 200, 69, 51, 0.45f}, Level{700, 200, 69, 51, 0.0f},
          Level{1399, 1.0e9, 800, 600, 1.0f / 600.0f}, Level{1400, 1.0e9, 800, 600, 0.0f}})
    {
        SCOPED_TRACE(::testing::Message() << l.elapsed << " ms into " << l.cycleMs);
        EXPECT_NEAR(CycleFlash::levelAt(l.elapsed, l.cycleMs, l.hold, l.fade), l.level, 1e-6);
    }
}

TEST(CycleFlash, ANewCycleCountsButNotTheFirstOneSeenNorTheSameOneAgain)
{
    CycleFlash flash;
    // -1 stands for no count seen yet. The first noteCycle returns false but still stores its 7,
    // so the 8 further down has something to differ from.
    EXPECT_EQ(flash.lastCycleIndex(), -1);
    EXPECT_FALSE(flash.noteCycle(7)) << "the first count seen may be the middle of playback";
    EXPECT_FALSE(flash.noteCycle(7));
    EXPECT_TRUE(flash.noteCycle(8));
    EXPECT_EQ(flash.lastCycleIndex(), 8);
    EXPECT_TRUE(flash.noteCycle(2)) << "a host that jumps back starts a cycle too";
}

TEST(CycleFlash, ArmedItHoldsThenFadesFromItsStart)
{
    CycleFlash flash;
    EXPECT_EQ(flash.level(5000), 0.0f) << "not armed";
    // The second argument is the start on the same millisecond clock that level() is given: the
    // hold ends at 5343 and the fade at 5000 + 343 + 257 = 5600.
    flash.arm(CycleFlash::timingFor(48000.0, 48000.0), 5000);
    ASSERT_TRUE(flash.isArmed());
    EXPECT_EQ(flash.timing().holdMs, 343);
    EXPECT_EQ(flash.level(5000), 1.0f);
    EXPECT_EQ(flash.level(5343), 1.0f);
    EXPECT_NEAR(flash.level(5343 + 128), 1.0f - 128.0f / 257.0f, 1.0e-6);
    EXPECT_EQ(flash.level(5600), 0.0f);
}
