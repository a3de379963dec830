#include "engine/CycleSimulation.h"

#include "tests/engine/EngineTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace enginetest;

namespace
{
// The catch-up settings of a 48 kHz block with a rush room of rushMs and the default windows.
CatchUpLimits limitsFor(double rushMs)
{
    const double rushSamples = std::max(8.0, rushMs * 0.001 * 48000.0);
    return {rushSamples - 8.0, 1.0e6, 0.998, 3.0, 0.9, 4.0};
}

// Step rates with amount: a long RUSH, then the DRAG that balances it.
std::vector<double> rushThenDrag(int steps, double rate)
{
    std::vector<double> rates(static_cast<std::size_t>(steps), 0.0);
    for (int i = 0; i < steps; ++i)
        rates[static_cast<std::size_t>(i)] = i < steps / 2 ? rate : -rate;
    return rates;
}
} // namespace

TEST(CycleSimulation, FlatTableHoldsNothingBack)
{
    const std::vector<double> rates(16, 0.0);
    std::vector<StepSimulation> steps(16);
    std::vector<double> envelope(maxEnvelopeBins, 0.0);
    const CycleSimulation r = simulateCycle(rates.data(), 16, 0.0, 96000.0, limitsFor(120),
                                            steps.data(), envelope.data(), maxEnvelopeBins);
    EXPECT_EQ(r.rushLimitedShare, 0.0);
    EXPECT_EQ(r.dragLimitedShare, 0.0);
    for (const StepSimulation& s : steps)
    {
        EXPECT_DOUBLE_EQ(s.targetRate, 1.0);
        EXPECT_DOUBLE_EQ(s.playedRate, 1.0);
        EXPECT_FALSE(s.catchUpLimited || s.rushWindowLimited || s.aheadRecoveryLimited ||
                     s.dragWindowLimited);
    }
    for (const double e : envelope)
        ASSERT_DOUBLE_EQ(e, 1.0);
}

TEST(CycleSimulation, NothingToSimulateGivesATempoEnvelope)
{
    const double rates[2] = {0.1, -0.1};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* name;
        const double* rates;
        int steps;
        double cycleSamples;
    };
    for (const Case& c : {Case{"no rates", nullptr, 2, 1000}, Case{"no steps", rates, 0, 1000},
                          Case{"under a sample", rates, 2, 0.5}, Case{"NaN cycle", rates, 2, nan},
                          Case{"endless cycle", rates, 2, std::numeric_limits<double>::infinity()}})
    {
        SCOPED_TRACE(c.name);
        std::vector<double> envelope(4096, 0.0);
        const CycleSimulation r = simulateCycle(c.rates, c.steps, 0.0, c.cycleSamples,
                                                limitsFor(120), nullptr, envelope.data(), 4096);
        EXPECT_EQ(r.rushLimitedShare, 0.0);
        EXPECT_EQ(r.dragLimitedShare, 0.0);
        EXPECT_EQ(envelope[2047], 1.0);
        EXPECT_EQ(envelope[2048], 0.0); // never more than 2048 bins
    }
}

TEST(CycleSimulation, RushBeyondTheRushWindowIsScaledAndCounted)
{
    // 0.25 faster for half of a 48000-sample cycle: 6000 samples ahead, against a 20 ms room.
    const std::vector<double> rates = rushThenDrag(8, 0.25);
    std::vector<StepSimulation> steps(8);
    const CycleSimulation r =
        simulateCycle(rates.data(), 8, 0.0, 48000.0, limitsFor(20), steps.data(), nullptr, 0);
    EXPECT_GT(r.rushLimitedShare, 0.1);
    EXPECT_EQ(r.dragLimitedShare, 0.0);
    EXPECT_TRUE(steps[1].rushWindowLimited);
    EXPECT_TRUE(steps[3].rushWindowLimited);
    EXPECT_FALSE(steps[0].dragWindowLimited);
    // What plays is closer to tempo than what was asked for.
    EXPECT_NEAR(steps[2].targetRate, 1.25, 1e-9);
    EXPECT_LT(steps[2].playedRate, 1.05);

    // With room to spare nothing is held back and the steps play as drawn.
    const CycleSimulation free =
        simulateCycle(rates.data(), 8, 0.0, 48000.0, limitsFor(500), steps.data(), nullptr, 0);
    EXPECT_EQ(free.rushLimitedShare, 0.0);
    EXPECT_NEAR(steps[2].playedRate, 1.25, 1e-9);
    EXPECT_NEAR(steps[6].playedRate, 0.75, 1e-9);

    // The shares do not depend on whether outputs are asked for.
    const CycleSimulation bare =
        simulateCycle(rates.data(), 8, 0.0, 48000.0, limitsFor(20), nullptr, nullptr, 0);
    EXPECT_EQ(bare.rushLimitedShare, r.rushLimitedShare);
    EXPECT_EQ(bare.dragLimitedShare, r.dragLimitedShare);
}

TEST(CycleSimulation, ShortCycleFillsEveryEnvelopeBin)
{
    // 1000 time steps of one sample for 2048 bins: about half the bins get no step and copy the
    // bin before them.
    const std::vector<double> rates = rushThenDrag(4, 0.2);
    std::vector<double> envelope(maxEnvelopeBins, -1.0);
    simulateCycle(rates.data(), 4, 0.0, 1000.0, limitsFor(500), nullptr, envelope.data(),
                  maxEnvelopeBins);
    EXPECT_NEAR(envelope[0], 1.2, 1e-9);
    EXPECT_NEAR(envelope[1], 1.2, 1e-9);
    EXPECT_NEAR(envelope[1500], 0.8, 1e-9);
    EXPECT_NEAR(envelope[2047], 0.8, 1e-9);
    for (const double e : envelope)
        ASSERT_TRUE(e == 1.2 || std::abs(e - 1.2) < 1e-9 || std::abs(e - 0.8) < 1e-9) << e;
}

TEST(CycleSimulation, LongCycleTakesCoarserTimeSteps)
{
    // 262144 samples in 131072 steps of 2: the played envelope of a flat-then-DRAG table is the
    // same as at full resolution.
    const std::vector<double> rates = rushThenDrag(2, 0.1);
    std::vector<double> coarse(16);
    std::vector<double> fine(16);
    simulateCycle(rates.data(), 2, 0.0, 262144.0, limitsFor(3000), nullptr, coarse.data(), 16);
    simulateCycle(rates.data(), 2, 0.0, 131072.0, limitsFor(3000), nullptr, fine.data(), 16);
    for (int j = 0; j < 16; ++j)
        EXPECT_NEAR(coarse[static_cast<std::size_t>(j)], fine[static_cast<std::size_t>(j)], 1e-9)
            << "bin " << j;
}

TEST(CycleSimulation, EngineCacheSimulatesAnUnchangedTableOnce)
{
    MotionParams p = drawnParams(blockDrawing({1, 1, -1, -1}), 1.0f);
    p.cycle = 4;
    p.rushRoomMs = 20.0f;
    const auto engine = makeEngine(48000, 1, p);
    EXPECT_FALSE(engine->hasCycleSimulation());

    renderSilence(*engine, 512);
    const CycleSimulation first = getCycleSimulation(*engine);
    const CycleSimulation again = getCycleSimulation(*engine);
    EXPECT_EQ(engine->getSimulationRuns(), 1);
    EXPECT_EQ(again.rushLimitedShare, first.rushLimitedShare);
    EXPECT_GT(first.rushLimitedShare, 0.0);
    ASSERT_TRUE(engine->hasCycleSimulation());
    EXPECT_EQ(engine->getSimulatedStepCount(), 4);
    EXPECT_TRUE(engine->getSimulatedSteps()[0].rushWindowLimited);
    EXPECT_GT(engine->getSimulatedEnvelope()[100], 1.0);

    // More blocks of the same settings publish the same table: still one run.
    renderSilence(*engine, 4096);
    getCycleSimulation(*engine);
    EXPECT_EQ(engine->getSimulationRuns(), 1);

    // New limits: a new run.
    changeSettings(*engine, [](MotionParams& s) { s.rushRoomMs = 400.0f; });
    renderSilence(*engine, 512);
    const CycleSimulation roomy = getCycleSimulation(*engine);
    EXPECT_EQ(engine->getSimulationRuns(), 2);
    EXPECT_EQ(roomy.rushLimitedShare, 0.0);
}

TEST(CycleSimulation, TriesAnotherRushRoomWithinTheCallersCapacity)
{
    MotionParams p = drawnParams(blockDrawing({1, 1, -1, -1}), 1.0f);
    p.cycle = 4;
    p.rushRoomMs = 500.0f;
    const auto engine = makeEngine(48000, 1, p);

    std::vector<StepSimulation> steps(8);
    EXPECT_EQ(simulateCycleForRushRoom(*engine, 20.0, steps.data(), 8, nullptr, 0), 0); // no table

    renderSilence(*engine, 1);
    steps.assign(8, StepSimulation{9.0, 9.0, false, false, false, false});
    EXPECT_EQ(simulateCycleForRushRoom(*engine, 20.0, steps.data(), 3, nullptr, 0), 0);
    EXPECT_EQ(steps[0].playedRate, 9.0); // nothing written

    std::vector<double> envelope(maxEnvelopeBins);
    EXPECT_EQ(
        simulateCycleForRushRoom(*engine, 20.0, steps.data(), 8, envelope.data(), maxEnvelopeBins),
        4);
    EXPECT_TRUE(steps[0].rushWindowLimited);
    EXPECT_LT(steps[0].playedRate, 1.1);
    EXPECT_EQ(steps[4].playedRate, 9.0); // beyond the table's steps: untouched

    // A null per-step array is allowed; the set rush room leaves the RUSH as drawn.
    EXPECT_EQ(
        simulateCycleForRushRoom(*engine, 500.0, nullptr, 768, envelope.data(), maxEnvelopeBins),
        4);
    EXPECT_NEAR(envelope[200], 1.25, 1e-9);
}

TEST(CycleSimulation, AgreesWithOneCycleRenderedByTheEngine)
{
    // Eight steps of 6000 samples; a 30 ms rush room holds the long RUSH back.
    MotionParams p = drawnParams(blockDrawing({1, 1, 0, 0, -1, -1, 0.5f, -0.5f}), 1.0f);
    p.cycle = 4;
    p.grid = 5; // eight steps of "1/16 Bar"
    p.rushRoomMs = 30.0f;
    const auto engine = makeEngine(48000, 1, p);
    const int latency = static_cast<int>(engine->getLatencySamples());
    ASSERT_EQ(latency, 1440);

    // Blocks that end on the step boundaries of cycle 0, which begins at the latency.
    renderSilence(*engine, latency, latency);
    double offset = readAnalysisSnapshot(*engine).offsetSamples;
    double played[8];
    for (int k = 0; k < 8; ++k)
    {
        renderSilence(*engine, 6000, 6000);
        const double next = readAnalysisSnapshot(*engine).offsetSamples;
        played[k] = 1.0 - (next - offset) / 6000.0;
        offset = next;
    }
    renderSilence(*engine, 2, 2); // into cycle 1: the shares of cycle 0 are in
    const AnalysisSnapshot s = readAnalysisSnapshot(*engine);

    const CycleSimulation simulated = getCycleSimulation(*engine);
    ASSERT_EQ(engine->getSimulatedStepCount(), 8);
    EXPECT_GT(s.rushLimitedShare, 0.05);
    EXPECT_NEAR(simulated.rushLimitedShare, s.rushLimitedShare, 0.01);
    EXPECT_NEAR(simulated.dragLimitedShare, s.dragLimitedShare, 0.01);
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(engine->getSimulatedSteps()[k].playedRate, played[k], 0.005) << "step " << k;
}
