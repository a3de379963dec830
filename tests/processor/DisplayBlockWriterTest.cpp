// The display block as the writer rewrites it from each block's analysis: its scales, the fields
// it copies and its history, fed with made-up analyses. (That the processor writes it after every
// block is the audio path's test.)

#include "processor/DisplayBlockWriter.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
class DisplayBlock : public testing::Test
{
protected:
    void show(const AnalysisSnapshot& s, double rate = 48000.0) { writer.write(s, rate, d); }

    static AnalysisSnapshot analysis(double offset, double playedRate, std::int64_t cycle)
    {
        AnalysisSnapshot s;
        s.offsetSamples = offset;
        s.playedRate = playedRate;
        s.cycleCounter = cycle;
        return s;
    }

    DisplayBlockWriter writer;
    DisplayTelemetry d;
};
} // namespace

TEST_F(DisplayBlock, ScalesTheDisplacementToItsRecentPeakAndNeverBelowHalfAMillisecond)
{
    show(analysis(4800.0, 1.0, 0)); // 100 ms behind: the scale jumps to it
    EXPECT_FLOAT_EQ(d.displacement.load(), 1.0f);
    EXPECT_FLOAT_EQ(d.offsetRangeMs.load(), 100.0f);

    show(analysis(-2400.0, 1.0, 0)); // inside the scale: it sinks by 2 % of the gap
    EXPECT_FLOAT_EQ(d.offsetRangeMs.load(), 100.0f + 0.02f * (50.0f - 100.0f));
    EXPECT_NEAR(d.displacement.load(), -2400.0 / 4752.0, 1e-6);

    AnalysisSnapshot far = analysis(-2400.0, 1.0, 0);
    far.maxOffsetLastCycle = 96000.0; // the last cycle's peak counts as well
    show(far);
    EXPECT_FLOAT_EQ(d.offsetRangeMs.load(), 2000.0f);
    EXPECT_FLOAT_EQ(d.displacement.load(), -0.025f);

    for (int i = 0; i < 2000; ++i)
        show(analysis(0.0, 1.0, 0));
    EXPECT_FLOAT_EQ(d.offsetRangeMs.load(), 0.5f);

    // Not prepared yet: the scale is worked out at 48 kHz.
    show(analysis(0.0, 1.0, 0), 0.0);
    EXPECT_FLOAT_EQ(d.offsetRangeMs.load(), 0.5f);
}

TEST_F(DisplayBlock, HalvesTheRateRangeTowardEachFinishedCycleButNeverBelowTwoPercent)
{
    show(analysis(0.0, 1.5, 0));
    EXPECT_FLOAT_EQ(d.rateRange.load(), 0.5f);
    EXPECT_FLOAT_EQ(d.rateHistory[0].load(), 1.0f);

    show(analysis(0.0, 1.1, 0)); // the peak of cycle 0 from here on is 0.1
    EXPECT_FLOAT_EQ(d.rateRange.load(), 0.5f);
    EXPECT_FLOAT_EQ(d.rateHistory[1].load(), 0.2f);

    show(analysis(0.0, 1.0, 1)); // halfway from 0.5 toward 0.1
    EXPECT_FLOAT_EQ(d.rateRange.load(), 0.3f);
    show(analysis(0.0, 1.0, 2));
    EXPECT_FLOAT_EQ(d.rateRange.load(), 0.15f);
    show(analysis(0.0, 1.0, 3));
    show(analysis(0.0, 1.0, 4));
    EXPECT_FLOAT_EQ(d.rateRange.load(), 0.0375f);
    show(analysis(0.0, 1.0, 5));
    EXPECT_FLOAT_EQ(d.rateRange.load(), 0.02f);

    show(analysis(0.0, 0.9, 5)); // slower than the tempo, beyond the scale
    EXPECT_FLOAT_EQ(d.rateRange.load(), 0.1f);
    EXPECT_FLOAT_EQ(d.rateHistory[7].load(), -1.0f);
}

TEST_F(DisplayBlock, CopiesTheAnalysisFieldsAndTheLowBitsOfTheCycleCount)
{
    AnalysisSnapshot s = analysis(240.0, 1.25, (std::int64_t{1} << 32) + 7);
    s.offsetMs = 5.0;
    s.targetRate = 1.3;
    s.rateError = -0.05;
    s.cyclePhase = 0.625;
    s.referenceBpm = 128.0;
    s.playedBeatPhase = 1.5;
    s.hostPlaying = true;
    s.holding = true;
    s.limiterEngaged = true;
    s.rateClamped = true;
    s.stretchActive = true;
    show(s);

    EXPECT_FLOAT_EQ(d.offsetMs.load(), 5.0f);
    EXPECT_FLOAT_EQ(d.playedRate.load(), 1.25f);
    EXPECT_FLOAT_EQ(d.targetRate.load(), 1.3f);
    EXPECT_FLOAT_EQ(d.rateError.load(), -0.05f);
    EXPECT_FLOAT_EQ(d.cyclePhase.load(), 0.625f);
    EXPECT_FLOAT_EQ(d.referenceBpm.load(), 128.0f);
    EXPECT_FLOAT_EQ(d.playedBeatPhase.load(), 1.5f);
    EXPECT_TRUE(d.hostPlaying.load());
    EXPECT_TRUE(d.holding.load());
    EXPECT_TRUE(d.limiterEngaged.load());
    EXPECT_TRUE(d.rateClamped.load());
    EXPECT_TRUE(d.stretchActive.load());
    EXPECT_EQ(d.cycleCounter.load(), 7);
    EXPECT_FLOAT_EQ(d.phaseHistory[0].load(), 0.625f);
    EXPECT_FLOAT_EQ(d.displacementHistory[0].load(), 1.0f);
}

TEST_F(DisplayBlock, WrapsItsHistoryAfterTheLastSlot)
{
    constexpr int length = DisplayTelemetry::historyLength;
    for (int i = 0; i < length; ++i)
    {
        AnalysisSnapshot s;
        s.cyclePhase = static_cast<double>(i) / length;
        show(s);
        ASSERT_EQ(d.historyIndex.load(), (i + 1) % length);
    }
    EXPECT_EQ(d.historyIndex.load(), 0);
    EXPECT_FLOAT_EQ(d.phaseHistory[length - 1].load(), (length - 1.0f) / length);

    AnalysisSnapshot next;
    next.cyclePhase = 0.99;
    show(next);
    EXPECT_EQ(d.historyIndex.load(), 1);
    EXPECT_FLOAT_EQ(d.phaseHistory[0].load(), 0.99f);
}
