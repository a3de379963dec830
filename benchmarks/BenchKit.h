#pragma once

#include "engine/WarpEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <ctime>
#include <memory>
#include <vector>

// What the engine's benchmarks share: 48 kHz stereo, a 16-step balanced drawing at full MORPH,
// the free tempo (120 BPM), and blocks cut from one two-tone signal. Every rendering benchmark
// reports "realtime" (seconds of audio per second of CPU) and "cpuPerAudioSecond".
namespace benchkit
{
inline constexpr double sampleRate = 48000.0;

// Rates between 0.75 and 1.25 (the default limits of 90 and 150 BPM at 120 BPM), one per
// sixteenth of the "1 Bar" cycle.
inline MotionParams balancedParams(float pitchFollow)
{
    MotionParams p;
    p.mode = MotionSource::drawn;
    p.amount = 1.0f;
    p.hostSync = false;
    p.pitchFollow = pitchFollow;
    p.grid = 5; // "1/16 Bar": sixteen steps in the "1 Bar" cycle
    p.slewMs = 10.0f;
    p.drawing.gridPending = false;
    p.drawing.notEmpty = true;
    const float heights[16] = {1.0f,  -0.5f, 0.7f,  -1.0f, 0.3f, -0.3f, 0.9f,  -0.6f,
                               -0.2f, 0.4f,  -0.8f, 0.6f,  0.1f, -0.4f, -0.7f, 0.5f};
    for (int c = 0; c < drawingCellCount; ++c)
        p.drawing.cells[c] = heights[c / 48];
    return p;
}

// The source signal, sample i of each channel: a low and a high tone on the left (so that the
// alignment has something to match) and one tone on the right.
inline float sourceLeft(std::size_t i)
{
    const auto x = static_cast<double>(i);
    return static_cast<float>(0.4 * std::sin(0.0131 * x) + 0.2 * std::sin(0.171 * x));
}

inline float sourceRight(std::size_t i)
{
    return static_cast<float>(0.4 * std::sin(0.0117 * static_cast<double>(i)));
}

// Blocks cut in turn from 10 s of the source signal, made once: refilling a block is a copy that
// costs next to nothing against a render.
class StereoBlock
{
public:
    static constexpr std::size_t sourceLength = std::size_t{1} << 19;

    explicit StereoBlock(int size)
        : left(static_cast<std::size_t>(size)), right(static_cast<std::size_t>(size)),
          sourceLeftChannel(sourceLength), sourceRightChannel(sourceLength)
    {
        for (std::size_t i = 0; i < sourceLength; ++i)
        {
            sourceLeftChannel[i] = sourceLeft(i);
            sourceRightChannel[i] = sourceRight(i);
        }
    }

    // The next block, in place for the engine to render over.
    float** next()
    {
        if (position + left.size() > sourceLength)
            position = 0;
        const auto from = static_cast<std::ptrdiff_t>(position);
        std::copy_n(sourceLeftChannel.begin() + from, left.size(), left.begin());
        std::copy_n(sourceRightChannel.begin() + from, right.size(), right.begin());
        position += left.size();
        channels[0] = left.data();
        channels[1] = right.data();
        return channels;
    }

private:
    std::vector<float> left;
    std::vector<float> right;
    std::vector<float> sourceLeftChannel;
    std::vector<float> sourceRightChannel;
    std::size_t position = 0;
    float* channels[2] = {nullptr, nullptr};
};

inline std::unique_ptr<WarpEngine> preparedEngine(const MotionParams& p)
{
    auto engine = std::make_unique<WarpEngine>();
    engine->setBlockSettings(p);
    engine->prepare(sampleRate, 2, 512);
    return engine;
}

// Renders two seconds, so that the motion plays past the first latency.
inline void warmUp(WarpEngine& engine, StereoBlock& block, int blockSize)
{
    for (int i = 0; i < 2 * static_cast<int>(sampleRate) / blockSize; ++i)
        engine.process(block.next(), 2, blockSize);
}

// Adds the "realtime" and "cpuPerAudioSecond" counters for `frames` frames per iteration.
inline void reportRealtime(benchmark::State& state, double frames)
{
    const double audioSeconds = static_cast<double>(state.iterations()) * frames / sampleRate;
    state.counters["realtime"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
    state.counters["cpuPerAudioSecond"] =
        benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// This thread's CPU time: a shared machine may preempt a block, and wall time would then count
// the other process's work.
inline double threadSeconds()
{
#if defined(__unix__)
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
#else
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
#endif
}
} // namespace benchkit
