#include "engine/WarpEngine.h"

#include "tests/engine/EngineTestKit.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace enginetest;

namespace
{
// 48 kHz, 120 BPM, 4/4: a beat is 24000 samples. The default rush room (120 ms) is the latency.
constexpr double rate = 48000.0;
constexpr int latency = 5760;

// Renders until cycle 0 has begun (the beat clock is summed per sample, so its start may come a
// sample late), so that the next samples are inside it.
void enterFirstCycle(WarpEngine& engine)
{
    renderSilence(engine, latency + 2, 1024);
}
} // namespace

TEST(MotionMap, BalanceScalesTheLargerSideDownToTheSmaller)
{
    // Equal rooms (90 and 150 around 120 BPM): twice as much RUSH as DRAG.
    MotionParams p = drawnParams(blockDrawing({1, 1, -1, 0}));
    p.grid = 3; // "1/4 Bar": four steps in a bar
    const auto engine = makeEngine(rate, 1, p);
    renderSilence(*engine, 1);

    const AnalysisSnapshot s = readAnalysisSnapshot(*engine);
    EXPECT_TRUE(s.drawnBalance);
    EXPECT_DOUBLE_EQ(s.rushScale, 0.5);
    EXPECT_DOUBLE_EQ(s.dragScale, 1.0);

    const WarpTableSnapshot table = warpTable(*engine);
    ASSERT_EQ(table.steps, 4);
    EXPECT_DOUBLE_EQ(table.rate[0], 0.125);
    EXPECT_DOUBLE_EQ(table.rate[1], 0.125);
    EXPECT_DOUBLE_EQ(table.rate[2], -0.25);
    EXPECT_DOUBLE_EQ(table.rate[3], 0.0);
    EXPECT_NEAR(table.offset[3], 0.0, 1e-15);
}

TEST(MotionMap, OneSidedDrawingsAndClosedLimitsMakeNoMotion)
{
    struct Case
    {
        const char* name;
        MotionDrawing drawing;
        float slow, fast, tempo;
    };
    const MotionDrawing balanced = blockDrawing({1, -1});
    for (const Case& c : {Case{"only RUSH", blockDrawing({1, 0.5f}), 90, 150, 120},
                          Case{"only DRAG", blockDrawing({0, -1}), 90, 150, 120},
                          Case{"fast limit at the tempo", balanced, 90, 120, 120},
                          Case{"slow limit at the tempo", balanced, 120, 150, 120},
                          Case{"fast limit below the tempo", balanced, 90, 110, 120},
                          Case{"slow limit above the tempo", balanced, 130, 150, 120}})
    {
        SCOPED_TRACE(c.name);
        MotionParams p = drawnParams(c.drawing);
        p.slowLimitBpm = c.slow;
        p.fastLimitBpm = c.fast;
        p.freeBpm = c.tempo;
        const auto engine = makeEngine(rate, 1, p);
        std::vector<float> input(30000, 0.5f);
        renderMono(*engine, input, 256);

        const WarpTableSnapshot table = warpTable(*engine);
        ASSERT_GE(table.steps, 2);
        for (int i = 0; i < table.steps; ++i)
            EXPECT_EQ(table.rate[i], 0.0) << "step " << i;
        const AnalysisSnapshot s = readAnalysisSnapshot(*engine);
        EXPECT_TRUE(s.drawnBalance);
        EXPECT_EQ(s.rushScale, 0.0);
        EXPECT_EQ(s.dragScale, 0.0);
        EXPECT_EQ(s.playedRate, 1.0);
        EXPECT_EQ(s.offsetSamples, 0.0);
    }
}

TEST(MotionMap, StrokeInsideACycleGlidesOverFiftyMilliseconds)
{
    MotionParams p = drawnParams(blockDrawing({1, -1, 1, -1}));
    p.cycle = 7; // "4 Bars": 8 s, so the whole glide stays inside one cycle
    p.grid = 1;  // "1 Bar": four steps
    const auto engine = makeEngine(rate, 1, p);
    enterFirstCycle(*engine);
    const WarpTableSnapshot before = warpTable(*engine);
    ASSERT_EQ(before.steps, 4);

    const MotionDrawing stroke = blockDrawing({-1, 1, -1, 1});
    changeSettings(*engine, [&](MotionParams& q) { q.drawing = stroke; });
    renderSilence(*engine, 2400, 2400); // 50 ms
    EXPECT_TRUE(engine->isGliding());

    // A fresh engine shows the map that the glide heads for.
    MotionParams q = p;
    q.drawing = stroke;
    const auto reference = makeEngine(rate, 1, q);
    renderSilence(*reference, 1);
    const WarpTableSnapshot target = warpTable(*reference);

    const WarpTableSnapshot halfway = warpTable(*engine);
    for (int i = 0; i < 4; ++i)
    {
        const double done = (halfway.rate[i] - before.rate[i]) / (target.rate[i] - before.rate[i]);
        EXPECT_NEAR(done, 1.0 - std::exp(-1.0), 1e-3) << "step " << i;
    }

    // Once it settles below 1e-12 the glide copies the target exactly and stops.
    renderSilence(*engine, 72000, 4096);
    EXPECT_FALSE(engine->isGliding());
    const WarpTableSnapshot settled = warpTable(*engine);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(settled.rate[i], target.rate[i]) << "step " << i;
    EXPECT_EQ(readAnalysisSnapshot(*engine).cycleCounter, 1);
}

TEST(MotionMap, NewCycleAndNewStepCountSwitchAtOnce)
{
    MotionParams p = drawnParams(blockDrawing({1, -1, 1, -1}));
    p.cycle = 4; // "1/2 Bar": 48000 samples
    p.grid = 3;  // "1/4 Bar": two steps, the drawing needs four
    const auto engine = makeEngine(rate, 1, p);
    enterFirstCycle(*engine);
    renderSilence(*engine, 48000 - 102, 4096); // 100 samples before the next cycle

    MotionParams q = p;
    q.drawing = blockDrawing({0.5f, -0.5f, -1, 1});
    engine->setBlockSettings(q);
    renderSilence(*engine, 50, 50);
    EXPECT_TRUE(engine->isGliding());
    renderSilence(*engine, 60, 60); // across the cycle start
    EXPECT_EQ(readAnalysisSnapshot(*engine).cycleCounter, 2);
    EXPECT_FALSE(engine->isGliding());

    const auto reference = makeEngine(rate, 1, q);
    renderSilence(*reference, 1);
    const WarpTableSnapshot expected = warpTable(*reference);
    const WarpTableSnapshot switched = warpTable(*engine);
    ASSERT_EQ(switched.steps, expected.steps);
    for (int i = 0; i < expected.steps; ++i)
        EXPECT_EQ(switched.rate[i], expected.rate[i]) << "step " << i;

    // A grid that changes the step count inside the cycle: no glide either.
    changeSettings(*engine, [](MotionParams& s) { s.grid = 5; }); // "1/16 Bar": eight steps
    renderSilence(*engine, 1);
    EXPECT_FALSE(engine->isGliding());
    EXPECT_EQ(warpTable(*engine).steps, 8);
    EXPECT_EQ(engine->getMapStepCount(), 8);
}

TEST(MotionMap, AmountScalesTheMapWithoutRebuildingIt)
{
    MotionParams p = drawnParams(blockDrawing({1, 0, -1, 0}), 1.0f);
    const auto engine = makeEngine(rate, 1, p);
    enterFirstCycle(*engine);
    const std::uint64_t hash = engine->motionHash();

    changeSettings(*engine, [](MotionParams& q) { q.amount = 0.25f; });
    renderSilence(*engine, 24000, 480); // 25 time constants of the 20 ms smoothing
    EXPECT_EQ(engine->motionHash(), hash);
    EXPECT_FALSE(engine->isGliding());
    const WarpTableSnapshot table = warpTable(*engine);
    EXPECT_NEAR(table.rate[0], 0.25 * 0.25, 1e-9);

    // A zero of either sign is the same zero; any other cell or a shape setting changes it.
    changeSettings(*engine, [](MotionParams& q) { q.drawing.cells[700] = -0.0f; });
    renderSilence(*engine, 1);
    EXPECT_EQ(engine->motionHash(), hash);
    changeSettings(*engine, [](MotionParams& q) { q.drawing.cells[700] = -0.001f; });
    renderSilence(*engine, 1);
    EXPECT_NE(engine->motionHash(), hash);
    changeSettings(*engine,
                   [](MotionParams& q)
                   {
                       q.drawing.cells[700] = 0.0f;
                       q.jump = 0.6f;
                   });
    renderSilence(*engine, 1);
    EXPECT_NE(engine->motionHash(), hash);
}

TEST(MotionMap, SeedPerCycleGivesEveryCycleItsOwnPattern)
{
    for (const bool seedPerCycle : {false, true})
    {
        SCOPED_TRACE(testing::Message() << "seedPerCycle=" << seedPerCycle);
        MotionParams p; // procedural mode
        p.amount = 1.0f;
        p.hostSync = false;
        p.depth = 1.0f;
        p.shape = 1.0f;
        p.cycle = 2; // "1/8": 12000 samples
        p.grid = 6;  // "1/32 Bar": four steps
        p.seedPerCycle = seedPerCycle;
        const auto engine = makeEngine(rate, 1, p);
        enterFirstCycle(*engine);

        std::vector<std::vector<double>> cycles;
        for (int c = 0; c < 3; ++c)
        {
            const WarpTableSnapshot table = warpTable(*engine);
            cycles.emplace_back(table.rate, table.rate + table.steps);
            renderSilence(*engine, 12000, 4000);
        }
        EXPECT_EQ(cycles[0] != cycles[1], seedPerCycle);
        EXPECT_EQ(cycles[1] != cycles[2], seedPerCycle);
        double sum = 0.0;
        for (const double v : cycles[2])
            sum += v;
        EXPECT_NEAR(sum, 0.0, 1e-12); // balanced either way
    }
}

TEST(MotionMap, ProceduralStepCountChangeGlidesWithinTheNewCount)
{
    MotionParams p;
    p.amount = 1.0f;
    p.hostSync = false;
    p.depth = 0.5f;
    p.cycle = 7;
    p.grid = 1; // four steps
    const auto engine = makeEngine(rate, 1, p);
    enterFirstCycle(*engine);
    ASSERT_EQ(engine->getMapStepCount(), 4);

    // Thirty-two steps: the new steps start at 0 and glide in.
    changeSettings(*engine, [](MotionParams& q) { q.grid = 4; });
    renderSilence(*engine, 1);
    EXPECT_TRUE(engine->isGliding());
    EXPECT_EQ(engine->getMapStepCount(), 32);
    const WarpTableSnapshot table = warpTable(*engine);
    EXPECT_EQ(table.steps, 32);
    for (int i = 4; i < 32; ++i)
        EXPECT_LT(std::abs(table.rate[i]), 0.01) << "step " << i;
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_GE(engine->motionAt((i + 0.5) / 32.0), -1.0);
        EXPECT_TRUE(std::isfinite(engine->targetOffsetAt((i + 0.5) / 32.0)));
    }
}

TEST(MotionMap, RateForMotionMovesTowardTheLimits)
{
    MotionParams p;
    p.slowLimitBpm = 60.0f;
    p.fastLimitBpm = 240.0f;
    const auto engine = makeEngine(rate, 1, p);
    renderSilence(*engine, 1); // the settings in use are copied at a block start

    EXPECT_DOUBLE_EQ(engine->rateForMotion(0.0, 120.0), 1.0);
    EXPECT_DOUBLE_EQ(engine->rateForMotion(1.0, 120.0), 2.0);
    EXPECT_DOUBLE_EQ(engine->rateForMotion(-1.0, 120.0), 0.5);
    EXPECT_DOUBLE_EQ(engine->rateForMotion(-0.5, 120.0), 0.75);
    EXPECT_DOUBLE_EQ(engine->rateForMotion(7.0, 120.0), 2.0);
    EXPECT_DOUBLE_EQ(engine->rateForMotion(1.0, 0.0), 240.0);
}
