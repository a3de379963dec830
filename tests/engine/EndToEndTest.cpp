// What a listener would notice of the whole engine: where the audio comes out, whether the head
// lands on the beat, how fast it plays, and at what pitch.

#include "engine/WarpEngine.h"

#include "tests/engine/EngineTestKit.h"
#include "tests/support/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace enginetest;

namespace
{
using quill::testing::pi;

// Frequency of a tone from its rising zero crossings (interpolated) in [from, to).
double measuredFrequency(const std::vector<float>& x, std::size_t from, std::size_t to,
                         double sampleRate)
{
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            const double t = static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    return crossings < 2 ? 0.0 : (crossings - 1) / (last - first) * sampleRate;
}

double cents(double frequency, double reference)
{
    return 1200.0 * std::log2(frequency / reference);
}
} // namespace

TEST(EndToEnd, ImpulseComesOutExactlyTheLatencyLate)
{
    struct Case
    {
        double rate;
        float rushRoomMs;
        float pitchFollow;
        float mix;
    };
    for (const Case c :
         {Case{44100, 120, 1.0f, 1.0f}, Case{48000, 120, 1.0f, 0.5f}, Case{48000, 120, 0.0f, 1.0f},
          Case{48000, 120, 0.0f, 0.5f}, Case{48000, 0, 0.0f, 1.0f}, Case{44100, 50, 0.5f, 1.0f},
          Case{96000, 3, 0.0f, 0.3f}})
    {
        SCOPED_TRACE(testing::Message() << "rate=" << c.rate << " ms=" << c.rushRoomMs
                                        << " pitch=" << c.pitchFollow << " mix=" << c.mix);
        // A drawing at MORPH 0: the head stays on the beat, so only the latency moves the audio.
        MotionParams p = drawnParams(blockDrawing({1, -1, 0.5f, -0.5f}), 0.0f);
        p.rushRoomMs = c.rushRoomMs;
        p.pitchFollow = c.pitchFollow;
        p.mix = c.mix;
        const auto engine = makeEngine(c.rate, 1, p);
        const auto latency = static_cast<std::size_t>(engine->getLatencySamples());

        const std::size_t at = 30000;
        std::vector<float> audio(at + latency + 3000, 0.0f);
        audio[at] = 1.0f;
        renderMono(*engine, audio, 480);

        const auto peak = std::max_element(
            audio.begin(), audio.end(), [](float a, float b) { return std::abs(a) < std::abs(b); });
        EXPECT_EQ(static_cast<std::size_t>(peak - audio.begin()), at + latency);
        EXPECT_NEAR(*peak, 1.0f, 1e-5f);
        double rest = 0.0;
        for (std::size_t i = 0; i < audio.size(); ++i)
            if (i != at + latency)
                rest += audio[i] * audio[i];
        EXPECT_LT(rest, 1e-9);
    }
}

TEST(EndToEnd, BalancedDrawingLandsOnTheBeatAtEveryCycleEnd)
{
    struct Case
    {
        const char* name;
        float rushRoomMs;
        float slewMs;
        float pitchFollow;
    };
    for (const Case c :
         {Case{"room to spare", 500, 0, 1}, Case{"held back by the rush room", 20, 0, 1},
          Case{"slewed", 500, 60, 1}, Case{"stretch", 100, 10, 0}})
    {
        SCOPED_TRACE(c.name);
        MotionParams p = drawnParams(blockDrawing({1, -0.5f, 0.8f, -1, 0.3f, -0.2f}));
        p.cycle = 4; // "1/2 Bar": 48000 samples at 48 kHz
        p.rushRoomMs = c.rushRoomMs;
        p.slewMs = c.slewMs;
        p.pitchFollow = c.pitchFollow;
        const auto engine = makeEngine(48000, 1, p);
        renderSilence(*engine, 1);

        double largest = 0.0;
        for (int cycle = 0; cycle < 4; ++cycle)
        {
            // Up to just before the cycle's end in one block, then sample by sample.
            const auto left = static_cast<int>(readAnalysisSnapshot(*engine).samplesLeft);
            if (left > 4)
                renderSilence(*engine, left - 3, left);
            double beforeWrap = 0.0;
            AnalysisSnapshot s;
            for (int i = 0; i < 16; ++i)
            {
                renderSilence(*engine, 1, 1);
                s = readAnalysisSnapshot(*engine);
                if (s.cycleWrapped)
                    break;
                beforeWrap = s.offsetSamples;
                largest = std::max(largest, std::abs(s.maxOffsetThisCycle));
            }
            ASSERT_TRUE(s.cycleWrapped) << "cycle " << cycle;
            EXPECT_LT(std::abs(beforeWrap), 1.0) << "cycle " << cycle;
            EXPECT_LT(std::abs(s.offsetSamples), 1.0) << "cycle " << cycle;
        }
        EXPECT_GT(largest, 100.0); // it did move in between
    }
}

TEST(EndToEnd, PlayedRateStaysWithinZeroAndTheHighestRate)
{
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int trial = 0; trial < 12; ++trial)
    {
        MotionDrawing drawing;
        drawing.gridPending = false;
        drawing.notEmpty = true;
        const int runs = 2 + static_cast<int>(unit(random) * 14.0f);
        for (int r = 0; r < runs; ++r)
        {
            const float v = unit(random) * 2.0f - 1.0f;
            for (int c = r * 768 / runs; c < (r + 1) * 768 / runs; ++c)
                drawing.cells[c] = v;
        }
        MotionParams p = drawnParams(drawing, unit(random));
        p.freeBpm = 40.0f + unit(random) * 260.0f;
        p.cycle = static_cast<int>(unit(random) * 6.0f);
        p.grid = static_cast<int>(unit(random) * 13.0f);
        p.rushRoomMs = unit(random) < 0.3f ? 0.0f : unit(random) * 400.0f;
        p.slewMs = unit(random) * 100.0f;
        p.maxSpeedRatio = 1.0f + unit(random) * 6.0f;
        p.slowLimitBpm = p.freeBpm * (0.3f + 0.7f * unit(random));
        p.fastLimitBpm = p.freeBpm * (1.0f + 3.0f * unit(random));
        p.pitchFollow = unit(random) < 0.3f ? 0.0f : 1.0f;
        SCOPED_TRACE(testing::Message() << "trial " << trial << " bpm=" << p.freeBpm
                                        << " ms=" << p.rushRoomMs << " max=" << p.maxSpeedRatio);
        const auto engine = makeEngine(48000, 1, p);
        const double highest = std::max(1.02, static_cast<double>(p.maxSpeedRatio));

        double lastOffset = 0.0;
        bool first = true; // the chain's first sample places the offset inside its bounds
        for (int rendered = 0; rendered < 48000;)
        {
            const int size = 1 + static_cast<int>(unit(random) * 1023.0f);
            std::vector<float> chunk(static_cast<std::size_t>(size), 0.3f);
            renderMono(*engine, chunk, size);
            rendered += size;
            const AnalysisSnapshot s = readAnalysisSnapshot(*engine);
            ASSERT_GE(s.playedRate, 0.0);
            ASSERT_LE(s.playedRate, highest);
            // Between two block ends the offset grows by at most a sample per sample (rate 0)
            // and shrinks by at most highest - 1 per sample.
            const double change = s.offsetSamples - lastOffset;
            if (!first)
            {
                ASSERT_LE(change, size + 1e-6);
                ASSERT_GE(change, -(highest - 1.0) * size - 1e-6);
            }
            first = false;
            lastOffset = s.offsetSamples;
            for (const float x : chunk)
                ASSERT_TRUE(std::isfinite(x));
        }
    }
}

TEST(EndToEnd, SameOutputForAnyBlockSplit)
{
    // With the free-running clock everything per block is the same for every split. (A host
    // position is followed once per block, by half the error, so host-synced output depends on
    // where the blocks fall.)
    for (const float pitchFollow : {1.0f, 0.0f})
    {
        SCOPED_TRACE(testing::Message() << "pitchFollow=" << pitchFollow);
        MotionParams p = drawnParams(blockDrawing({1, -1, 0.4f, 0.2f, -0.7f, 0}), 0.8f);
        p.cycle = 4;
        p.slewMs = 15.0f;
        p.pitchFollow = pitchFollow;

        std::vector<float> input(60000);
        std::mt19937 random(7);
        std::uniform_real_distribution<float> noise(-0.2f, 0.2f);
        for (std::size_t i = 0; i < input.size(); ++i)
            input[i] = 0.5f * std::sin(0.031f * static_cast<float>(i)) + noise(random);

        const auto steady = makeEngine(48000, 1, p);
        std::vector<float> a = input;
        renderMono(*steady, a, 512);

        const auto ragged = makeEngine(48000, 1, p);
        std::vector<float> b = input;
        std::uniform_int_distribution<int> size(1, 700);
        for (std::size_t start = 0; start < b.size();)
        {
            const auto n =
                std::min<std::size_t>(static_cast<std::size_t>(size(random)), b.size() - start);
            float* channel = b.data() + start;
            ragged->process(&channel, 1, static_cast<int>(n));
            start += n;
        }
        ASSERT_EQ(a, b);
    }
}

TEST(EndToEnd, StretchKeepsThePitchAndVarispeedFollowsTheRate)
{
    struct Case
    {
        float pitchFollow;
        double expectedHz;
    };
    // DRAG for the first half of the cycle: rate 0.75 (90 BPM against 120).
    for (const Case c :
         {Case{1.0f, 750.0}, Case{0.0f, 1000.0}, Case{0.5f, 1000.0 * std::sqrt(0.75)}})
    {
        SCOPED_TRACE(testing::Message() << "pitchFollow=" << c.pitchFollow);
        MotionParams p = drawnParams(blockDrawing({-1, 1}));
        p.cycle = 4; // "1/2 Bar": 48000 samples
        p.grid = 3;  // two steps
        p.pitchFollow = c.pitchFollow;
        const auto engine = makeEngine(48000, 1, p);
        const auto latency = static_cast<std::size_t>(engine->getLatencySamples());

        std::vector<float> audio(latency + 24000);
        for (std::size_t i = 0; i < audio.size(); ++i)
            audio[i] = static_cast<float>(
                0.5 * std::sin(2.0 * pi * 1000.0 * static_cast<double>(i) / 48000.0));
        renderMono(*engine, audio, 512);

        // Inside the DRAG step, clear of its edges (where the slew-free step and the catch-up
        // bounds change the rate).
        const double hz = measuredFrequency(audio, latency + 3000, latency + 21000, 48000);
        EXPECT_NEAR(cents(hz, c.expectedHz), 0.0, 5.0) << hz << " Hz";
    }
}
