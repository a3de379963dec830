// The whole render loop against a recorded reference: a fixed five-second session (host transport
// with a drift, a jump and a stop; a drawn motion that is stroked, reshaped and regridded, a fine
// 768-step drawing stroked at every block, then procedural motion) rendered through both
// renderers and compared block by block with what the engine gave when the reference was
// recorded. It guards optimisations of the per-sample code: they may change rounding, never the
// music.
//
// To record a new reference after a deliberate change of behaviour, run the test with
// QUILL_WRITE_RENDER_REFERENCE set to a file name and replace RenderRegressionReference.h with
// the file it writes.

#include "engine/WarpEngine.h"

#include "tests/engine/EngineTestKit.h"
#include "tests/engine/RenderRegressionReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace enginetest;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int totalSamples = 5 * 48000;
// Odd sizes and single samples as well, so that block edges fall everywhere.
constexpr int blockSizes[] = {480, 97, 1024, 1, 700, 2048, 333};

// What one block leaves behind.
struct BlockFigures
{
    double sumLeft = 0.0;
    double sumRight = 0.0;
    double rampLeft = 0.0; // sum weighted by the sample's place in the block: catches shifts
    double readPosition = 0.0;
    double offsetSamples = 0.0;
    double targetOffset = 0.0;
};

// FNV-1a over the bits of every value folded in: one flipped bit of one sample changes it.
struct BitHash
{
    std::uint64_t value = 14695981039346656037ull;

    template <typename T> void add(T x)
    {
        unsigned char bytes[sizeof x];
        std::memcpy(bytes, &x, sizeof x);
        for (const unsigned char b : bytes)
            value = (value ^ b) * 1099511628211ull;
    }
};

// Which of the paths the session is meant to reach it did reach.
struct SessionCoverage
{
    bool glided = false;
    bool glidedOn768Steps = false;
    bool limited = false;
    bool held = false;
    bool wrapped = false;
};

MotionParams sessionStart(float pitchFollow)
{
    MotionParams p = drawnParams(blockDrawing({1.0f, -0.5f, 0.7f, -1.0f, 0.3f, -0.3f, 0.9f, -0.6f,
                                               -0.2f, 0.4f, -0.8f, 0.6f, 0.1f, -0.4f, -0.7f, 0.5f}),
                                 0.7f);
    p.hostSync = true;
    p.grid = 5;
    p.cycle = 4; // half a bar: several cycle wraps in five seconds
    p.slewMs = 12.0f;
    p.jump = 0.6f;
    p.rushRoomMs = 60.0f;
    p.windowFraction = 0.8f;
    p.recovery = 0.85f;
    p.maxSpeedRatio = 3.0f;
    p.mix = 0.8f;
    p.pitchFollow = pitchFollow;
    return p;
}

// The session's changes of settings, by the time (in samples) of the block they arrive with.
void applySessionChanges(MotionParams& p, int at, int block)
{
    if (at >= 24000 && at < 26000)
        p.amount = 1.0f; // MORPH turned up: the amount smooths toward it
    if (at >= 40000 && at < 42000)
        p.drawing.cells[100] = -p.drawing.cells[100]; // a stroke inside a cycle: a glide
    if (at >= 70000 && at < 72000)
        p.rushRoomMs = 15.0f; // a small rush room: the excursions are scaled
    if (at >= 90000 && at < 110000)
        p.bypass = true;
    else
        p.bypass = false;
    if (at >= 110000 && at < 160000)
    {
        // A fine drawing stroked at every block: 768 steps gliding all the time.
        if (p.grid != 7)
        {
            for (int c = 0; c < drawingCellCount; ++c)
                p.drawing.cells[c] = static_cast<float>(std::sin(0.37 * c));
            p.grid = 7;
        }
        const int cell = (block * 37) % drawingCellCount;
        p.drawing.cells[cell] = -p.drawing.cells[cell];
        p.slewMs = 3.0f;
    }
    if (at >= 160000 && p.mode == MotionSource::drawn)
    {
        p.mode = MotionSource::procedural;
        p.depth = 0.8f;
        p.shape = 0.6f;
        p.bias = 0.3f;
        p.seedPerCycle = true;
        p.grid = 4;
    }
    if (at >= 200000 && at < 202000)
        p.grid = 6; // the procedural step count changes: it glides
}

// The host's transport for the block starting at `at`: playing at 126 BPM with a drift, a jump,
// a stop and a change of meter.
TransportInfo hostTransport(int at, double& ppq)
{
    TransportInfo t;
    t.valid = true;
    t.playing = !(at >= 130000 && at < 140000);
    t.bpm = 126.0;
    if (at >= 180000)
    {
        t.numerator = 7;
        t.denominator = 8;
    }
    if (at >= 50000 && at < 50600)
        ppq += 0.1; // drift: halved at every block
    if (at >= 120000 && at < 120600)
        ppq += 0.5; // jump: the beat clock snaps
    t.ppq = ppq;
    return t;
}

// Renders the session; `bits`, if given, takes every output sample and the head's figures of
// every block.
std::vector<BlockFigures> renderSession(float pitchFollow, SessionCoverage& coverage,
                                        BitHash* bits = nullptr, bool wideLanes = true)
{
    const MotionParams start = sessionStart(pitchFollow);
    const auto engine = makeEngine(sampleRate, 2, start);
    engine->useWideLanes(wideLanes);
    MotionParams p = start;

    std::vector<float> left(4096);
    std::vector<float> right(4096);
    std::vector<BlockFigures> figures;
    double ppq = 0.0;
    int at = 0;
    for (int block = 0; at < totalSamples; ++block)
    {
        const int n = std::min(blockSizes[static_cast<std::size_t>(block) % std::size(blockSizes)],
                               totalSamples - at);
        for (int i = 0; i < n; ++i)
        {
            const double x = at + i;
            left[static_cast<std::size_t>(i)] =
                static_cast<float>(0.4 * std::sin(0.0131 * x) + 0.2 * std::sin(0.171 * x));
            right[static_cast<std::size_t>(i)] = static_cast<float>(0.4 * std::sin(0.0117 * x));
        }
        applySessionChanges(p, at, block);
        const TransportInfo transport = hostTransport(at, ppq);
        engine->setBlockSettings(p);
        engine->syncTransport(transport);
        float* channels[2] = {left.data(), right.data()};
        engine->process(channels, 2, n);
        if (transport.playing)
            ppq += n * transport.bpm / (60.0 * sampleRate);

        BlockFigures f;
        for (int i = 0; i < n; ++i)
        {
            f.sumLeft += left[static_cast<std::size_t>(i)];
            f.sumRight += right[static_cast<std::size_t>(i)];
            f.rampLeft += left[static_cast<std::size_t>(i)] * (i + 1.0) / n;
        }
        const AnalysisSnapshot a = readAnalysisSnapshot(*engine);
        if (bits != nullptr)
        {
            for (int i = 0; i < n; ++i)
            {
                bits->add(left[static_cast<std::size_t>(i)]);
                bits->add(right[static_cast<std::size_t>(i)]);
            }
            bits->add(a.readPosition);
            bits->add(a.offsetSamples);
            bits->add(a.targetOffset);
            bits->add(a.playedRate);
        }
        f.readPosition = a.readPosition;
        f.offsetSamples = a.offsetSamples;
        f.targetOffset = a.targetOffset;
        figures.push_back(f);

        coverage.glided = coverage.glided || engine->isGliding();
        coverage.glidedOn768Steps =
            coverage.glidedOn768Steps || (engine->isGliding() && engine->getMapStepCount() == 768);
        coverage.limited = coverage.limited || a.rushLimitedShare > 0.0;
        coverage.held = coverage.held || a.holding;
        coverage.wrapped = coverage.wrapped || a.cycleCounter >= 4;
        at += n;
    }
    return figures;
}

// Six seconds of a settled drawn motion at the free tempo in blocks of 512: the chunks that the
// fast ways take, far more of them than in the session above.
void renderSettled(float pitchFollow, BitHash& bits, bool wideLanes)
{
    MotionParams p =
        drawnParams(blockDrawing({1.0f, -0.5f, 0.7f, -1.0f, 0.3f, -0.3f, 0.9f, -0.6f, -0.2f, 0.4f,
                                  -0.8f, 0.6f, 0.1f, -0.4f, -0.7f, 0.5f}));
    p.grid = 5;
    p.slewMs = 10.0f;
    p.pitchFollow = pitchFollow;
    const auto engine = makeEngine(sampleRate, 2, p);
    engine->useWideLanes(wideLanes);
    std::vector<float> left(512);
    std::vector<float> right(512);
    for (int at = 0; at < 6 * 48000; at += 512)
    {
        for (int i = 0; i < 512; ++i)
        {
            const double x = at + i;
            left[static_cast<std::size_t>(i)] =
                static_cast<float>(0.4 * std::sin(0.0131 * x) + 0.2 * std::sin(0.171 * x));
            right[static_cast<std::size_t>(i)] = static_cast<float>(0.4 * std::sin(0.0117 * x));
        }
        float* channels[2] = {left.data(), right.data()};
        engine->process(channels, 2, 512);
        for (int i = 0; i < 512; ++i)
        {
            bits.add(left[static_cast<std::size_t>(i)]);
            bits.add(right[static_cast<std::size_t>(i)]);
        }
        bits.add(readAnalysisSnapshot(*engine).readPosition);
    }
}

void writeReference(const char* path, const std::vector<BlockFigures>& varispeed,
                    const std::vector<BlockFigures>& stretch)
{
    FILE* file = std::fopen(path, "w");
    ASSERT_NE(file, nullptr);
    std::fprintf(file, "#pragma once\n\n// Recorded by RenderRegressionTest: sumLeft, sumRight, "
                       "rampLeft, readPosition, offsetSamples,\n// targetOffset of every "
                       "block.\n// clang-format off\n");
    const auto table = [&](const char* name, const std::vector<BlockFigures>& rows)
    {
        std::fprintf(file, "inline constexpr double %s[][6] = {\n", name);
        for (const BlockFigures& f : rows)
            std::fprintf(file, "    {%.9g, %.9g, %.9g, %.13g, %.13g, %.13g},\n", f.sumLeft,
                         f.sumRight, f.rampLeft, f.readPosition, f.offsetSamples, f.targetOffset);
        std::fprintf(file, "};\n");
    };
    table("referenceVarispeed", varispeed);
    table("referenceStretch", stretch);
    std::fclose(file);
}

template <std::size_t N>
void expectMatches(const std::vector<BlockFigures>& got, const double (&expected)[N][6])
{
    ASSERT_EQ(got.size(), N);
    for (std::size_t b = 0; b < N; ++b)
    {
        SCOPED_TRACE(testing::Message() << "block " << b);
        const BlockFigures& f = got[b];
        // Output sums of up to 2048 floats: a flipped last bit in some samples stays far below.
        EXPECT_NEAR(f.sumLeft, expected[b][0], 1e-5);
        EXPECT_NEAR(f.sumRight, expected[b][1], 1e-5);
        EXPECT_NEAR(f.rampLeft, expected[b][2], 1e-5);
        EXPECT_NEAR(f.readPosition, expected[b][3], 1e-6);
        EXPECT_NEAR(f.offsetSamples, expected[b][4], 1e-6);
        EXPECT_NEAR(f.targetOffset, expected[b][5], 1e-6);
        if (testing::Test::HasFailure())
            return; // the first block that differs says it all
    }
}
} // namespace

TEST(RenderRegression, BothRenderersPlayTheRecordedSession)
{
    SessionCoverage coverage;
    const std::vector<BlockFigures> varispeed = renderSession(1.0f, coverage);
    const std::vector<BlockFigures> stretch = renderSession(0.0f, coverage);
    EXPECT_TRUE(coverage.glided);
    EXPECT_TRUE(coverage.glidedOn768Steps);
    EXPECT_TRUE(coverage.limited);
    EXPECT_TRUE(coverage.held);
    EXPECT_TRUE(coverage.wrapped);
    if (const char* path = std::getenv("QUILL_WRITE_RENDER_REFERENCE"))
    {
        writeReference(path, varispeed, stretch);
        GTEST_SKIP() << "reference written to " << path;
    }
    {
        SCOPED_TRACE("VARISPEED");
        expectMatches(varispeed, referenceVarispeed);
    }
    {
        SCOPED_TRACE("STRETCH");
        expectMatches(stretch, referenceStretch);
    }
}

// The same session, every output sample and the head's figures of every block to the last bit,
// against what the engine rendered before its passes were split and run in lanes (recorded from
// that engine's render of this very session): the speed work may not change one bit of the music.
// Both lane widths where the processor has the wide ones, and the scalar build of the engine (the
// same test, built without vector lanes) gives the same bits too.
TEST(RenderRegression, BothRenderersGiveTheRecordedBitsInEveryLaneWidth)
{
    constexpr std::uint64_t recordedVarispeed = 0xe9f80ed42a5e7380ull;
    constexpr std::uint64_t recordedStretch = 0x5c53949e27df0683ull;
    for (const bool wide : {true, false})
    {
        SCOPED_TRACE(wide ? "wide lanes" : "narrow lanes");
        SessionCoverage coverage;
        BitHash varispeed;
        BitHash stretch;
        renderSession(1.0f, coverage, &varispeed, wide);
        renderSession(0.0f, coverage, &stretch, wide);
        renderSettled(1.0f, varispeed, wide);
        renderSettled(0.0f, stretch, wide);
        EXPECT_EQ(varispeed.value, recordedVarispeed);
        EXPECT_EQ(stretch.value, recordedStretch);
    }
}
