#include "engine/WarpEngine.h"

#include "tests/engine/EngineTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

using namespace enginetest;

TEST(WarpEngine, PublishesDefaultsBeforeAnyAudio)
{
    const auto engine = std::make_unique<WarpEngine>();

    const AnalysisSnapshot s = readAnalysisSnapshot(*engine);
    EXPECT_EQ(s.playedRate, 1.0);
    EXPECT_EQ(s.referenceBpm, 120.0);
    EXPECT_EQ(s.slowLimitBpm, 90.0);
    EXPECT_EQ(s.fastLimitBpm, 150.0);
    EXPECT_EQ(s.numerator, 4);
    EXPECT_EQ(s.denominator, 4);
    EXPECT_TRUE(s.limitsValid);
    EXPECT_EQ(s.stepCount, 0);
    EXPECT_EQ(s.rushScale, 1.0);

    const WarpTableSnapshot table = warpTable(*engine);
    EXPECT_EQ(table.steps, 0);
    EXPECT_EQ(table.sampleRate, 0.0);
    EXPECT_EQ(table.windowFraction, 1.0);
    EXPECT_EQ(table.limits.recovery, 0.9);
    EXPECT_EQ(table.limits.highestRate, 4.0);

    float peaks[cycleMeterBinCount];
    EXPECT_EQ(readCycleMeter(*engine, peaks), 0);
    EXPECT_EQ(copyWarpSteps(*engine, nullptr, nullptr, 768), 0);
    EXPECT_EQ(engine->getLatencySamples(), 5292);
    EXPECT_FALSE(engine->resyncPending());
}

TEST(WarpEngine, PrepareSizesTheRingForThirtySeconds)
{
    struct Case
    {
        double rate;
        double expectedRate;
        std::int64_t ringLength;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const Case c :
         {Case{44100, 44100, 2097152}, Case{48000, 48000, 2097152}, Case{96000, 96000, 4194304},
          Case{0, 44100, 2097152}, Case{-48000, 44100, 2097152}, Case{nan, 44100, 2097152},
          Case{inf, 44100, 2097152}})
    {
        SCOPED_TRACE(testing::Message() << "rate=" << c.rate);
        const auto engine = makeEngine(c.rate, 2);
        EXPECT_EQ(engine->getSampleRate(), c.expectedRate);
        EXPECT_EQ(engine->getRingLength(), c.ringLength);
    }
}

TEST(WarpEngine, PrepareHoldsTheChannelCountToTheFrame)
{
    struct Case
    {
        int channels;
        int expected;
    };
    for (const Case c : {Case{0, 1}, Case{-3, 1}, Case{1, 1}, Case{2, 2}, Case{8, 8}, Case{64, 8}})
    {
        SCOPED_TRACE(testing::Message() << "channels=" << c.channels);
        const auto engine = makeEngine(48000, c.channels);
        EXPECT_EQ(engine->getChannelCount(), c.expected);
    }

    // A host that hands more channels than the frame holds gets the first eight rendered and the
    // rest left alone.
    const auto engine = makeEngine(48000, 64);
    std::vector<std::vector<float>> buffers(12, std::vector<float>(64, 0.25f));
    std::vector<float*> pointers;
    for (auto& b : buffers)
        pointers.push_back(b.data());
    engine->process(pointers.data(), 12, 64);
    EXPECT_EQ(buffers[7][0], 0.0f); // silent: the ring does not hold the rush room yet
    EXPECT_EQ(buffers[11][0], 0.25f);
}

TEST(WarpEngine, LatencyIsTheRushRoomPlusTheStretchRenderer)
{
    struct Case
    {
        double rate;
        float rushRoomMs;
        float pitchFollow;
        std::int64_t expected;
    };
    for (const Case c : {Case{44100, 120, 1.0f, 5292}, Case{44100, 120, 0.5f, 6262},
                         Case{44100, 0, 1.0f, 8}, Case{44100, 5000, 1.0f, 132300},
                         Case{44100, -10, 1.0f, 8}, Case{48000, 120, 0.0f, 5760 + 576 + 480},
                         Case{48000, 0, 0.0f, 8 + 576 + 480}, Case{96000, 0, 0.0f, 8 + 1152 + 960}})
    {
        SCOPED_TRACE(testing::Message()
                     << "rate=" << c.rate << " ms=" << c.rushRoomMs << " pitch=" << c.pitchFollow);
        MotionParams p;
        p.rushRoomMs = c.rushRoomMs;
        p.pitchFollow = c.pitchFollow;
        // prepare installs the settings it is given, so the latency reported right after it is
        // already that of these settings.
        const auto engine = makeEngine(c.rate, 2, p);
        EXPECT_EQ(engine->getLatencySamples(), c.expected);
    }
}

TEST(WarpEngine, LatencyFollowsTheSettingsAtBlockStart)
{
    const auto engine = makeEngine(44100, 1);
    changeSettings(*engine,
                   [](MotionParams& p)
                   {
                       p.pitchFollow = 0.0f;
                       p.rushRoomMs = 10.0f;
                   });
    // Not yet: the latency is that of the settings in use, and those change at a block start.
    EXPECT_EQ(engine->getLatencySamples(), 5292);
    renderSilence(*engine, 1);
    EXPECT_EQ(engine->getLatencySamples(), 441 + 529 + 441);
}

TEST(WarpEngine, BlockBeforePrepareDoesNothing)
{
    WarpEngine engine;
    changeSettings(engine, [](MotionParams& p) { p.amount = 1.0f; });
    std::vector<float> samples(256, 0.5f);
    float* channel = samples.data();
    engine.process(&channel, 1, 256);

    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](float x) { return x == 0.5f; }));
    EXPECT_EQ(readAnalysisSnapshot(engine).cycleSamples, 0.0);
    EXPECT_EQ(warpTable(engine).steps, 0);
}

TEST(WarpEngine, ResetClearsTheRunningStateAndKeepsTheSettings)
{
    auto engine = makeEngine(44100, 1, drawnParams(blockDrawing({1, -1, 1, -1})));
    std::vector<float> noise(44100 * 3);
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = std::sin(0.01f * static_cast<float>(i));
    renderMono(*engine, noise, 512);
    const AnalysisSnapshot before = readAnalysisSnapshot(*engine);
    ASSERT_GT(before.cycleCounter, 0);
    const int steps = engine->getMapStepCount();
    engine->requestResync();

    engine->reset();

    EXPECT_FALSE(engine->resyncPending());
    EXPECT_EQ(engine->getMapStepCount(), steps);
    EXPECT_EQ(engine->readSample(0, 100), 0.0f);
    EXPECT_EQ(engine->readSample(0, 44100 * 2), 0.0f);
    // Reset publishes nothing: readers still see the last block.
    EXPECT_EQ(readAnalysisSnapshot(*engine).cycleCounter, before.cycleCounter);
    float peaks[cycleMeterBinCount];
    EXPECT_EQ(readCycleMeter(*engine, peaks), cycleMeterBinCount);

    // The settings stay: the first samples after it are silent for the rush room plus 4.
    std::vector<float> ones(6000, 1.0f);
    renderMono(*engine, ones, 100);
    const auto firstSound = std::find_if(ones.begin(), ones.end(), [](float x) { return x != 0; });
    EXPECT_EQ(firstSound - ones.begin(), 5296);
    EXPECT_EQ(readAnalysisSnapshot(*engine).cycleCounter, 1); // counted afresh from the reset
}

// A reset puts every running value back to its value at construction: after any run, the engine
// plays a session exactly as one freshly prepared with the same settings does, to the last bit of
// every sample and of what it reports. A running value that a reset forgets shows here.
TEST(WarpEngine, AfterAResetPlaysExactlyAsAFreshEngine)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 300;
    struct Block
    {
        TransportInfo transport;
        MotionParams settings;
    };
    // Host-synced blocks at `bpm`; the drawing changes halfway (a glide), the host stops for a
    // while near the end (the clock holds).
    const auto session =
        [&](float pitchFollow, float amount, double bpm, std::initializer_list<float> steps)
    {
        MotionParams p = drawnParams(blockDrawing(steps), amount);
        p.hostSync = true;
        p.cycle = 4;
        p.grid = 5;
        p.slewMs = 10.0f;
        p.rushRoomMs = 80.0f;
        p.pitchFollow = pitchFollow;
        std::vector<Block> blocks;
        double ppq = 0.0;
        for (int b = 0; b < 400; ++b)
        {
            if (b == 200)
                p.drawing.cells[100] = -p.drawing.cells[100];
            const bool playing = b < 300 || b > 340;
            blocks.push_back({{true, playing, bpm, ppq, 4, 4}, p});
            if (playing)
                ppq += blockSize * bpm / (60.0 * rate);
        }
        return blocks;
    };
    const auto play = [&](WarpEngine& engine, const std::vector<Block>& blocks)
    {
        std::vector<float> out;
        std::vector<float> left(blockSize);
        std::vector<float> right(blockSize);
        std::int64_t t = 0;
        for (const Block& block : blocks)
        {
            for (int i = 0; i < blockSize; ++i, ++t)
            {
                left[static_cast<std::size_t>(i)] = std::sin(0.013f * static_cast<float>(t));
                right[static_cast<std::size_t>(i)] = (t % 97 < 3) ? 0.9f : -0.1f;
            }
            engine.setBlockSettings(block.settings);
            engine.syncTransport(block.transport);
            float* channels[] = {left.data(), right.data()};
            engine.process(channels, 2, blockSize);
            out.insert(out.end(), left.begin(), left.end());
            out.insert(out.end(), right.begin(), right.end());
        }
        return out;
    };

    for (const float pitchFollow : {1.0f, 0.0f})
    {
        SCOPED_TRACE(pitchFollow < 0.5f ? "STRETCH" : "VARISPEED");
        const auto before =
            session(1.0f - pitchFollow, 0.3f, 97.0, {1, -1, 0.5f, -0.25f, 0, 1, -1});
        const auto after = session(pitchFollow, 0.8f, 128.0, {0.6f, -1, 1, -0.3f});

        auto used = makeEngine(rate, 2, before.front().settings);
        play(*used, before);
        used->requestResync();
        used->reset();
        auto fresh = makeEngine(rate, 2, after.front().settings);

        EXPECT_EQ(play(*used, after), play(*fresh, after));
        const AnalysisSnapshot a = readAnalysisSnapshot(*used);
        const AnalysisSnapshot b = readAnalysisSnapshot(*fresh);
        EXPECT_EQ(a.cycleCounter, b.cycleCounter);
        EXPECT_EQ(a.offsetSamples, b.offsetSamples);
        EXPECT_EQ(a.readPosition, b.readPosition);
        EXPECT_EQ(a.maxOffsetLastCycle, b.maxOffsetLastCycle);
        EXPECT_EQ(a.rushLimitedShare, b.rushLimitedShare);
        EXPECT_EQ(a.playedBeatPhase, b.playedBeatPhase);
        EXPECT_EQ(a.rushRoomSamples, b.rushRoomSamples);
        EXPECT_EQ(a.normaliser, b.normaliser);
        EXPECT_EQ(a.peakAheadSamples, b.peakAheadSamples);
        EXPECT_EQ(a.syncCorrection, b.syncCorrection);
        const WarpTableSnapshot tableA = warpTable(*used);
        const WarpTableSnapshot tableB = warpTable(*fresh);
        ASSERT_EQ(tableA.steps, tableB.steps);
        EXPECT_TRUE(std::equal(tableA.rate, tableA.rate + tableA.steps, tableB.rate));
        float peaksA[cycleMeterBinCount];
        float peaksB[cycleMeterBinCount];
        ASSERT_EQ(readCycleMeter(*used, peaksA), readCycleMeter(*fresh, peaksB));
        EXPECT_TRUE(std::equal(peaksA, peaksA + cycleMeterBinCount, peaksB));
    }
}

// A reset clears only the part of the ring written since the last clear, and a new prepare may
// lay other channels over the same allocation: either way every sample must read zero after it.
TEST(WarpEngine, EveryRingSampleReadsZeroAfterResetOrPrepare)
{
    // At 8 kHz the ring holds 2^18 samples per channel; at 4 kHz with four channels the same
    // allocation holds 2^17 per channel.
    constexpr std::int64_t ring8k = 262144;
    struct Case
    {
        const char* name;
        std::int64_t samples; // rendered at 8 kHz in stereo before the clear
        double preparedRate;  // 0: reset instead of prepare
        int preparedChannels;
    };
    for (const Case c : {Case{"short run, reset", 1000, 0, 0},
                         Case{"run longer than the ring, reset", ring8k + 3000, 0, 0},
                         Case{"short run, prepared again", 1000, 8000, 2},
                         Case{"run longer than the ring, other layout", ring8k + 3000, 4000, 4},
                         Case{"run longer than the ring, longer ring", ring8k + 3000, 16000, 1}})
    {
        SCOPED_TRACE(c.name);
        const auto engine = makeEngine(8000, 2, drawnParams(blockDrawing({1, -1})));
        std::vector<float> left(500, 0.5f);
        std::vector<float> right(500, -0.25f);
        for (std::int64_t done = 0; done < c.samples; done += 500)
        {
            std::fill(left.begin(), left.end(), 0.5f);
            std::fill(right.begin(), right.end(), -0.25f);
            float* channels[] = {left.data(), right.data()};
            engine->process(channels, 2,
                            static_cast<int>(std::min<std::int64_t>(500, c.samples - done)));
        }
        ASSERT_NE(engine->readSample(1, (c.samples - 1) % ring8k), 0.0f);

        if (c.preparedRate > 0.0)
            engine->prepare(c.preparedRate, c.preparedChannels);
        else
            engine->reset();

        for (int channel = 0; channel < engine->getChannelCount(); ++channel)
        {
            std::int64_t nonZero = 0;
            for (std::int64_t i = 0; i < engine->getRingLength(); ++i)
                nonZero += engine->readSample(channel, i) != 0.0f ? 1 : 0;
            EXPECT_EQ(nonZero, 0) << "channel " << channel;
        }
    }
}

TEST(WarpEngine, CycleMeterReadsNothingAfterResetUntilASampleIsMetered)
{
    auto engine = makeEngine(48000, 2);
    float peaks[cycleMeterBinCount] = {};
    renderSilence(*engine, 64);
    EXPECT_EQ(readCycleMeter(*engine, peaks), cycleMeterBinCount);

    engine->reset();
    changeSettings(*engine, [](MotionParams& p) { p.hostSync = true; });
    engine->syncTransport({true, false, 120.0, 0.0, 4, 4}); // stopped: nothing is metered
    renderSilence(*engine, 64);
    EXPECT_EQ(readCycleMeter(*engine, peaks), 0);

    engine->syncTransport({true, true, 120.0, 0.0, 4, 4});
    std::vector<float> loud(64, -0.75f);
    renderMono(*engine, loud, 64);
    ASSERT_EQ(readCycleMeter(*engine, peaks), cycleMeterBinCount);
    EXPECT_EQ(peaks[0], 0.75f);
}

TEST(WarpEngine, CopyWarpStepsGivesAtMostTheTableSteps)
{
    auto engine = makeEngine(48000, 1, drawnParams(blockDrawing({1, 0, -1, 0}), 0.5f));
    renderSilence(*engine, 1);
    const int steps = warpTable(*engine).steps;
    ASSERT_GT(steps, 0);

    double rates[768] = {};
    double offsets[768] = {};
    EXPECT_EQ(copyWarpSteps(*engine, rates, offsets, 768), steps);
    EXPECT_EQ(copyWarpSteps(*engine, nullptr, nullptr, 768), steps);
    EXPECT_EQ(copyWarpSteps(*engine, rates, nullptr, 2), 2);
    // The offsets run down the map's running sum: back at the beat at the cycle's end.
    EXPECT_NEAR(offsets[steps - 1], 0.0, 1e-15);
    EXPECT_LT(offsets[0], 0.0); // a RUSH step first: ahead of the beat
}
