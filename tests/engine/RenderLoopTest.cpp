/*
 * Drives a whole engine, one block at a time, through resets, host transport, bypass, bad input
 * and changing settings, and checks what comes out. A typical test builds an engine with
 * makeEngine, feeds it settings and transport, renders, then reads the analysis snapshot, which
 * describes the state left by the latest block. Rendering overwrites its input buffers, so tests
 * refill or copy them before each use. Transport has to be handed over before the block it belongs
 * to. Many expectations are exact sample counts or exact floats rather than tolerances.
 */
#include "engine/WarpEngine.h"

#include "tests/engine/AllocationCounter.h"
#include "tests/engine/EngineTestKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace enginetest;

namespace
{
constexpr double loopRate = 48000.0;
constexpr int block = 512;
// Beats that one block covers at 120 BPM: 512 * 2 / 48000 = 0.02133. Tests that advance the host
// by this amount must also send 120 as the tempo, or the position would drift by itself.
constexpr double beatsPerBlock = block * 120.0 / 60.0 / loopRate;

// The default amount of 0 flattens the motion, which leaves only the beat clock's behaviour to
// observe; tests that need the head to move pass 1.
MotionParams syncedParams(float amount = 0.0f)
{
    MotionParams p = drawnParams(blockDrawing({1, -1, 1, -1}), amount);
    p.hostSync = true;
    return p;
}

// Every double of the record, for "nothing is NaN or infinite".
bool allFinite(const AnalysisSnapshot& s)
{
    // The list is written out by hand, so a double added to the record goes unchecked until it is
    // named here as well.
    for (const double v : {s.playedRate,         s.targetRate,       s.rateError,
                           s.offsetSamples,      s.offsetMs,         s.boundedOffset,
                           s.targetOffset,       s.catchUpUpper,     s.cyclePhase,
                           s.samplesLeft,        s.cycleSamples,     s.slewFraction,
                           s.shortestStepMs,     s.referenceBpm,     s.maxOffsetThisCycle,
                           s.maxOffsetLastCycle, s.offsetRange,      s.rushLimitedShare,
                           s.dragLimitedShare,   s.readPosition,     s.rushRoomSamples,
                           s.syncCorrection,     s.playedBeatPhase,  s.motion,
                           s.motionBpm,          s.tempoBpm,         s.hostBpm,
                           s.normaliser,         s.slowestRate,      s.fastestRate,
                           s.stepVariation,      s.shortestRunMs,    s.peakAheadSamples,
                           s.peakBehindSamples,  s.neededRushSamples})
        if (!std::isfinite(v))
            return false;
    return true;
}
} // namespace

TEST(RenderLoop, FirstSamplesAfterResetAreSilentUntilTheRingHoldsTheRushRoom)
{
    struct Case
    {
        double rate;
        float rushRoomMs;
        // The rush room in samples plus four: 44100 * 0.12 + 4 = 5296, and 96000 * 3 + 4 = 288004.
        // A room of zero does not follow that sum and gives 12.
        long expectedSilent;
    };
    for (const Case c : {Case{44100, 120, 5296}, Case{48000, 120, 5764}, Case{48000, 0, 12},
                         Case{96000, 3000, 288004}})
    {
        SCOPED_TRACE(testing::Message() << "rate=" << c.rate << " ms=" << c.rushRoomMs);
        MotionParams p = drawnParams(blockDrawing({1, -1}), 0.0f);
        p.rushRoomMs = c.rushRoomMs;
        p.mix = 0.5f;
        const auto engine = makeEngine(c.rate, 1, p);
        // The 16 extra samples leave room for the first audible one. If the output stayed silent,
        // the search would return the end of the buffer and the count would be 16 too high, so the
        // test would still fail.
        std::vector<float> ones(static_cast<std::size_t>(c.expectedSilent) + 16, 1.0f);
        renderMono(*engine, ones, 4096);
        const auto first = std::find_if(ones.begin(), ones.end(), [](float x) { return x != 0; });
        EXPECT_EQ(first - ones.begin(), c.expectedSilent);
    }
}

TEST(RenderLoop, HostDriftIsHalvedPerBlockAndAJumpSnaps)
{
    const auto engine = makeEngine(loopRate, 1, syncedParams());
    double hostPpq = 0.0;
    // The drift is measured from the undisturbed host position and does not add up from call to
    // call. Passing 0.1 three times therefore means one lasting error of 0.1 beat that the engine
    // works off. The returned value is the error found at the start of the block, before its
    // correction is applied.
    auto playBlock = [&](double drift)
    {
        engine->syncTransport({true, true, 120.0, hostPpq + drift, 4, 4});
        renderSilence(*engine, block, block);
        hostPpq += beatsPerBlock;
        return readAnalysisSnapshot(*engine).syncCorrection;
    };

    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(playBlock(0.0), 0.0, 1e-9);
    // The same host offset is seen as 0.1, then 0.05, then 0.025, because half is taken away at
    // each block. After the third block 0.0125 beat remains.
    EXPECT_NEAR(playBlock(0.1), 0.1, 1e-9);
    EXPECT_NEAR(playBlock(0.1), 0.05, 1e-9);
    EXPECT_NEAR(playBlock(0.1), 0.025, 1e-9);

    // 0.3 beat more (0.3125 with what is left of the drift): a snap, so the next block finds no
    // error left.
    EXPECT_NEAR(playBlock(0.4), 0.3125, 1e-9);
    EXPECT_NEAR(playBlock(0.4), 0.0, 1e-9);

    // A resync snaps at once what would otherwise be halved.
    engine->requestResync();
    // The offset moves from 0.4 to 0.5, an error of 0.1 beat. That size was halved above, so
    // without the resync the next block would report 0.05 instead of 0.
    EXPECT_NEAR(playBlock(0.5), 0.1, 1e-9);
    EXPECT_NEAR(playBlock(0.5), 0.0, 1e-9);
    // The request is used up by the blocks that follow it; a request left pending would snap again
    // later.
    EXPECT_FALSE(engine->resyncPending());
}

TEST(RenderLoop, HoldsTheBeatWhileTheHostIsStopped)
{
    MotionParams p = syncedParams(1.0f);
    p.cycle = 4; // "1/2 Bar"
    const auto engine = makeEngine(loopRate, 1, p);
    double hostPpq = 0.0;
    for (int i = 0; i < 52; ++i) // into the cycle's second (DRAG) step, ahead of the beat
    {
        engine->syncTransport({true, true, 120.0, hostPpq, 4, 4});
        renderSilence(*engine, block, block);
        hostPpq += beatsPerBlock;
    }
    // Coming back to the beat proves something only if the head was clearly away from it, so the
    // test stops here otherwise.
    ASSERT_GT(std::abs(readAnalysisSnapshot(*engine).offsetSamples), 100.0);

    AnalysisSnapshot first;
    // The host position is no longer advanced, as with a real stopped transport. 200 blocks are
    // 102400 samples, a little over two seconds, which gives the head time to return.
    for (int i = 0; i < 200; ++i)
    {
        engine->syncTransport({true, false, 120.0, hostPpq, 4, 4});
        renderSilence(*engine, block, block);
        const AnalysisSnapshot s = readAnalysisSnapshot(*engine);
        if (i == 0)
            first = s;
        EXPECT_TRUE(s.holding);
        EXPECT_FALSE(s.hostPlaying);
        EXPECT_EQ(s.targetOffset, 0.0);
        // Compared exactly with the first stopped block: the phases must freeze at once and not
        // creep, even while the head is still travelling back.
        EXPECT_EQ(s.cyclePhase, first.cyclePhase);
        EXPECT_EQ(s.playedBeatPhase, first.playedBeatPhase);
    }
    // The head has come back to the beat through the rate limits.
    EXPECT_LT(std::abs(readAnalysisSnapshot(*engine).offsetSamples), 1.0);
}

TEST(RenderLoop, BadHostTransportFallsBackToTheFreeTempo)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        TransportInfo transport;
        bool hostTempo;
    };
    // The transport is taken or refused as a whole: a bad position also discards the good tempo of
    // 140. A senseless time signature alone does not, so that case still follows the host.
    // Positions are bounded too: 1e9 beats is accepted and 1e13 is not.
    for (const Case& c : {Case{"NaN tempo", {true, true, nan, 1.0, 4, 4}, false},
                          Case{"infinite tempo", {true, true, inf, 1.0, 4, 4}, false},
                          Case{"absurd tempo", {true, true, 1e9, 1.0, 4, 4}, false},
                          Case{"negative tempo", {true, true, -120, 1.0, 4, 4}, false},
                          Case{"NaN position", {true, true, 140, nan, 4, 4}, false},
                          Case{"infinite position", {true, true, 140, -inf, 4, 4}, false},
                          Case{"absurd position", {true, true, 140, 1e13, 4, 4}, false},
                          Case{"absurd signature", {true, true, 140, 2.0, 0, 1 << 30}, true},
                          Case{"sane", {true, true, 140, 1e9, 7, 8}, true}})
    {
        SCOPED_TRACE(c.name);
        const auto engine = makeEngine(loopRate, 1, syncedParams(1.0f));
        // The free tempo differs from the host's 140, so the reference tempo checked at the end
        // shows which of the two was used.
        changeSettings(*engine, [](MotionParams& q) { q.freeBpm = 100.0f; });
        std::vector<float> sine(block);
        for (int i = 0; i < 40; ++i)
        {
            // Filled again for every block because the render has replaced the sine with its
            // output.
            for (int k = 0; k < block; ++k)
                sine[static_cast<std::size_t>(k)] = std::sin(0.05f * static_cast<float>(k));
            engine->syncTransport(c.transport);
            renderMono(*engine, sine, block);
        }
        for (const float x : sine)
            ASSERT_TRUE(std::isfinite(x));
        const AnalysisSnapshot s = readAnalysisSnapshot(*engine);
        EXPECT_TRUE(allFinite(s));
        EXPECT_EQ(s.hostTempoUsed, c.hostTempo);
        EXPECT_EQ(s.referenceBpm, c.hostTempo ? 140.0 : 100.0);
    }
}

TEST(RenderLoop, NonFiniteInputIsPlayedButNeverMetered)
{
    const auto engine = makeEngine(loopRate, 2, drawnParams(blockDrawing({1, -1}), 1.0f));
    std::vector<float> left(block, 0.25f);
    std::vector<float> right(block, 0.0f);
    left[10] = std::numeric_limits<float>::infinity();
    left[20] = std::numeric_limits<float>::quiet_NaN();
    right[20] = 0.5f; // the NaN leaves this sample's peak to the other channel
    float* channels[] = {left.data(), right.data()};
    engine->process(channels, 2, block);

    float peaks[cycleMeterBinCount] = {};
    // The array starts at zero and the full bin count is required, so the maximum below is taken
    // over bins that were really reported.
    ASSERT_EQ(readCycleMeter(*engine, peaks), cycleMeterBinCount);
    // The largest finite sample is the 0.5 on the right at index 20. A metered infinity would
    // exceed it, and dropping the whole frame because of the NaN on the left would leave only
    // 0.25.
    EXPECT_EQ(*std::max_element(std::begin(peaks), std::end(peaks)), 0.5f);

    // The bad samples reach the output a latency later and then pass; the head is unharmed.
    bool sawNonFinite = false;
    for (int b = 0; b < 14; ++b) // past the latency of 5760 samples
    {
        std::fill(left.begin(), left.end(), 0.25f);
        std::fill(right.begin(), right.end(), 0.25f);
        engine->process(channels, 2, block);
        for (const float x : left)
            sawNonFinite = sawNonFinite || !std::isfinite(x);
    }
    EXPECT_TRUE(sawNonFinite);
    // Half a second of silence pushes the bad samples out of the engine's history. Had one got
    // into the head's own state, it would still show in the block and the snapshot checked next.
    renderSilence(*engine, 24000);
    std::fill(left.begin(), left.end(), 0.25f);
    engine->process(channels, 2, block);
    for (const float x : left)
        ASSERT_TRUE(std::isfinite(x));
    EXPECT_TRUE(allFinite(readAnalysisSnapshot(*engine)));
}

TEST(RenderLoop, BypassPlaysTheDrySignalAndBringsTheHeadBackToTheBeat)
{
    // A value of 1 selects the varispeed renderer and 0 the stretch renderer, whose latencies can
    // differ; the delay is therefore read from the engine below and not written as a number.
    for (const float pitchFollow : {1.0f, 0.0f})
    {
        SCOPED_TRACE(testing::Message() << "pitchFollow=" << pitchFollow);
        MotionParams p = drawnParams(blockDrawing({1, 1, -1, -1}), 1.0f);
        p.cycle = 4;
        p.rushRoomMs = 200.0f;
        p.pitchFollow = pitchFollow;
        const auto engine = makeEngine(loopRate, 1, p);
        renderSilence(*engine, 60000); // early in the second cycle: ahead of the beat
        ASSERT_GT(std::abs(readAnalysisSnapshot(*engine).offsetSamples), 100.0);

        changeSettings(*engine, [](MotionParams& q) { q.bypass = true; });
        std::vector<float> ramp(48000);
        // Neighbouring values differ, so a delay that is wrong by a single sample fails the
        // comparison.
        for (std::size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = static_cast<float>(i % 1000) / 1000.0f;
        std::vector<float> out = ramp;
        renderMono(*engine, out, block);

        // The dry signal is delayed by exactly the reported latency, the STRETCH share included.
        const auto latency = static_cast<std::size_t>(engine->getLatencySamples());
        // Outputs before the latency still stem from the silence rendered earlier. From there on
        // equality is exact, which rules out any interpolation or gain on the dry path.
        for (std::size_t i = latency; i < out.size(); ++i)
            ASSERT_EQ(out[i], ramp[i - latency]) << "sample " << i;
        const AnalysisSnapshot s = readAnalysisSnapshot(*engine);
        EXPECT_EQ(s.targetOffset, 0.0);
        EXPECT_LT(std::abs(s.offsetSamples), 1.0);
    }
}

TEST(RenderLoop, SingleSampleBlockAfterResetBuildsTheCycleMapAtOnce)
{
    // What the preset library's portraits rely on: one sample, then the full table.
    const auto engine = makeEngine(loopRate, 1, drawnParams(blockDrawing({1, -1}), 0.7f));
    // One block of one sample is enough to build the table; no second block may be needed to
    // finish it.
    renderSilence(*engine, 1, 1);

    EXPECT_FALSE(engine->isGliding());
    const WarpTableSnapshot table = warpTable(*engine);
    ASSERT_EQ(table.steps, 8); // "1 Bar" on "1/8 Bar"
    // Each drawn block covers four of the eight steps, at a rate offset of 0.25 * 0.7 = 0.175 up
    // or down.
    for (int i = 0; i < 8; ++i)
        EXPECT_DOUBLE_EQ(table.rate[i], (i < 4 ? 0.25 : -0.25) * 0.7f) << "step " << i;
    EXPECT_EQ(table.sampleRate, loopRate);
    // A bar of four beats at 120 BPM: 4 * 24000 samples.
    EXPECT_EQ(table.cycleSamples, 96000.0);
    const AnalysisSnapshot s = readAnalysisSnapshot(*engine);
    EXPECT_EQ(s.stepCount, 8);
    // Half the cycle runs 0.175 fast, so the head gets 48000 * 0.175 = 8400 samples ahead before
    // the second half brings it back.
    EXPECT_NEAR(s.neededRushSamples, 0.25 * 0.5 * 0.7f * 96000.0, 1e-6);
}

TEST(RenderLoop, RendersWithoutAllocating)
{
    for (const float pitchFollow : {1.0f, 0.0f})
    {
        SCOPED_TRACE(testing::Message() << "pitchFollow=" << pitchFollow);
        MotionParams p = syncedParams(1.0f);
        p.pitchFollow = pitchFollow;
        p.cycle = 2;
        p.slewMs = 20.0f;
        const auto engine = makeEngine(loopRate, 2, p);
        std::vector<float> left(block, 0.1f);
        std::vector<float> right(block, -0.1f);
        float* channels[] = {left.data(), right.data()};

        // Created after the engine and the buffers, so that only the loop is measured. The
        // settings and transport calls inside it must be free of allocations just like the render.
        const AllocationCounter allocations;
        double hostPpq = 0.0;
        for (int i = 0; i < 200; ++i)
        {
            p.drawing.cells[i % 768] = (i % 3 == 0) ? 0.5f : -0.5f;            // glides
            p.mode = i < 150 ? MotionSource::drawn : MotionSource::procedural; // procedural too
            engine->setBlockSettings(p);
            // The host stops on every 50th block and jumps a beat on every 40th. It also advances
            // by a full block although most renders are shorter, which keeps the beat clock
            // correcting.
            engine->syncTransport(
                {true, i % 50 != 0, 120.0, hostPpq + (i % 40 == 0 ? 1.0 : 0.0), 4, 4});
            if (i == 100)
                engine->requestResync();
            // Sizes run from 1 to 512, never zero and never beyond the buffers: block 1 renders 38
            // samples, block 14 renders 1 + 518 % 512 = 7.
            engine->process(channels, 2, 1 + (i * 37) % block);
            hostPpq += beatsPerBlock;
        }
        EXPECT_EQ(allocations.count(), 0);
    }
}

// The steady chunks run in AVX2 registers where the processor has them and in SSE2 registers
// otherwise, lane by lane the same arithmetic: both must play the same bits, through a session
// that changes renderer, bypasses, jumps the host position and reshapes the motion.
TEST(RenderLoop, WideAndNarrowLanesPlayTheSameBits)
{
    MotionParams p = syncedParams(1.0f);
    p.grid = 5;
    p.slewMs = 8.0f;
    p.drawing = blockDrawing({1.0f, -0.5f, 0.7f, -1.0f, 0.3f, -0.3f, 0.9f, -0.6f});
    const auto wide = makeEngine(loopRate, 2, p);
    const auto narrow = makeEngine(loopRate, 2, p);
    // Only this engine is forced to the narrow lanes. On a processor without the wide registers
    // both take the same path and the comparison holds trivially.
    narrow->useWideLanes(false);

    const int sizes[] = {512, 97, 1024, 1, 700, 64};
    std::vector<float> left(1024);
    std::vector<float> right(1024);
    std::vector<float> narrowLeft(1024);
    std::vector<float> narrowRight(1024);
    double ppq = 0.0;
    int at = 0;
    for (int i = 0; at < 8 * 48000; ++i)
    {
        const int n = sizes[static_cast<std::size_t>(i) % std::size(sizes)];
        for (int k = 0; k < n; ++k)
        {
            const double x = at + k;
            left[static_cast<std::size_t>(k)] =
                static_cast<float>(0.4 * std::sin(0.0131 * x) + 0.2 * std::sin(0.171 * x));
            right[static_cast<std::size_t>(k)] = static_cast<float>(0.4 * std::sin(0.0117 * x));
        }
        // Copied before either engine runs, since both render in place and must start from
        // identical input.
        narrowLeft = left;
        narrowRight = right;
        // Two seconds of varispeed, three of stretch, then a setting halfway between. The bypass
        // falls inside the stretch part, so entering and leaving it is covered there.
        p.pitchFollow = at < 2 * 48000 ? 1.0f : at < 5 * 48000 ? 0.0f : 0.5f;
        p.bypass = at >= 3 * 48000 && at < 3 * 48000 + 10000;
        if (at >= 6 * 48000)
            p.drawing.cells[(i * 37) % drawingCellCount] = -0.8f;
        // Blocks starting at samples 192352 and 192449 fall into this window, so the host jumps
        // half a beat twice in a row. The position accumulates, so the jump is not undone
        // afterwards.
        if (at >= 4 * 48000 && at < 4 * 48000 + 600)
            ppq += 0.5;
        const TransportInfo transport{true, true, 120.0, ppq, 4, 4};
        for (WarpEngine* engine : {wide.get(), narrow.get()})
        {
            engine->setBlockSettings(p);
            engine->syncTransport(transport);
        }
        float* wideChannels[] = {left.data(), right.data()};
        float* narrowChannels[] = {narrowLeft.data(), narrowRight.data()};
        wide->process(wideChannels, 2, n);
        narrow->process(narrowChannels, 2, n);
        // Compares bytes, not values: 0 and -0 count as different and identical NaNs as equal.
        // Stopping at the first bad block keeps the follow-on differences out of the report.
        ASSERT_EQ(0, std::memcmp(left.data(), narrowLeft.data(), sizeof(float) * std::size_t(n)))
            << "left differs in the block at sample " << at;
        ASSERT_EQ(0, std::memcmp(right.data(), narrowRight.data(), sizeof(float) * std::size_t(n)))
            << "right differs in the block at sample " << at;
        // Catches a head that has parted even where the audio hides it, as during bypass.
        ASSERT_EQ(readAnalysisSnapshot(*wide).readPosition,
                  readAnalysisSnapshot(*narrow).readPosition);
        ppq += n * 120.0 / (60.0 * loopRate);
        at += n;
    }
}
