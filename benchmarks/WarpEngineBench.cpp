#include "engine/CycleSimulation.h"
#include "engine/WarpEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

// 48 kHz stereo, a 16-step balanced drawing at full MORPH, the free tempo (120 BPM). Every
// benchmark reports "realtime" (seconds of audio per second of CPU) and "cpuPerAudioSecond".
namespace
{
constexpr double sampleRate = 48000.0;

MotionParams balancedParams(float pitchFollow)
{
    MotionParams p;
    p.mode = 1;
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

// Blocks cut in turn from 10 s of a two-tone signal (so that the alignment has something to
// match), made once: refilling a block is a copy that costs next to nothing against a render.
struct StereoBlock
{
    static constexpr std::size_t sourceLength = std::size_t{1} << 19;

    explicit StereoBlock(int size)
        : left(static_cast<std::size_t>(size)), right(static_cast<std::size_t>(size)),
          sourceLeft(sourceLength), sourceRight(sourceLength)
    {
        for (std::size_t i = 0; i < sourceLength; ++i)
        {
            const auto x = static_cast<double>(i);
            sourceLeft[i] =
                static_cast<float>(0.4 * std::sin(0.0131 * x) + 0.2 * std::sin(0.171 * x));
            sourceRight[i] = static_cast<float>(0.4 * std::sin(0.0117 * x));
        }
    }

    float** next()
    {
        if (position + left.size() > sourceLength)
            position = 0;
        std::copy_n(sourceLeft.begin() + static_cast<std::ptrdiff_t>(position), left.size(),
                    left.begin());
        std::copy_n(sourceRight.begin() + static_cast<std::ptrdiff_t>(position), right.size(),
                    right.begin());
        position += left.size();
        channels[0] = left.data();
        channels[1] = right.data();
        return channels;
    }

    std::vector<float> left;
    std::vector<float> right;
    std::vector<float> sourceLeft;
    std::vector<float> sourceRight;
    std::size_t position = 0;
    float* channels[2] = {nullptr, nullptr};
};

std::unique_ptr<WarpEngine> preparedEngine(const MotionParams& p)
{
    auto engine = std::make_unique<WarpEngine>();
    engine->params = p;
    engine->prepare(sampleRate, 2, 512);
    return engine;
}

void reportRealtime(benchmark::State& state, int blockSize)
{
    const double audioSeconds = static_cast<double>(state.iterations()) * blockSize / sampleRate;
    state.counters["realtime"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
    state.counters["cpuPerAudioSecond"] =
        benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void renderBlocks(benchmark::State& state, const MotionParams& p)
{
    const int blockSize = static_cast<int>(state.range(0));
    auto engine = preparedEngine(p);
    StereoBlock block(blockSize);
    // Past the first latency, so that the motion plays.
    for (int i = 0; i < 2 * static_cast<int>(sampleRate) / blockSize; ++i)
        engine->process(block.next(), 2, blockSize);
    for (auto _ : state)
    {
        engine->process(block.next(), 2, blockSize);
        benchmark::ClobberMemory();
    }
    reportRealtime(state, blockSize);
}
} // namespace

static void BM_WarpEngineVarispeed(benchmark::State& state)
{
    renderBlocks(state, balancedParams(1.0f));
}
BENCHMARK(BM_WarpEngineVarispeed)->Arg(64)->Arg(512);

static void BM_WarpEngineStretch(benchmark::State& state)
{
    renderBlocks(state, balancedParams(0.0f));
}
BENCHMARK(BM_WarpEngineStretch)->Arg(64)->Arg(512);

// This thread's CPU time: a shared machine may preempt a block, and wall time would then count
// the other process's work.
double threadSeconds()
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

// The worst single 64-sample block in STRETCH over two seconds of blocks: the block that holds a
// grain switch with its alignment search. Reported in thread CPU time and in wall time.
static void BM_WarpEngineStretchWorstBlock(benchmark::State& state)
{
    constexpr int blockSize = 64;
    auto engine = preparedEngine(balancedParams(0.0f));
    StereoBlock block(blockSize);
    for (int i = 0; i < static_cast<int>(sampleRate) / blockSize; ++i) // warm: past the latency
        engine->process(block.next(), 2, blockSize);
    double worstCpu = 0.0;
    double worstWall = 0.0;
    for (auto _ : state)
    {
        for (int i = 0; i < 2 * static_cast<int>(sampleRate) / blockSize; ++i)
        {
            float** channels = block.next();
            const double cpuStart = threadSeconds();
            const auto wallStart = std::chrono::steady_clock::now();
            engine->process(channels, 2, blockSize);
            const auto wallEnd = std::chrono::steady_clock::now();
            worstCpu = std::max(worstCpu, threadSeconds() - cpuStart);
            worstWall =
                std::max(worstWall, std::chrono::duration<double>(wallEnd - wallStart).count());
        }
    }
    state.counters["worstBlockCpuMs"] = worstCpu * 1000.0;
    state.counters["worstBlockWallMs"] = worstWall * 1000.0;
    state.counters["budgetMs"] = blockSize / sampleRate * 1000.0;
}
BENCHMARK(BM_WarpEngineStretchWorstBlock)->Iterations(3)->Unit(benchmark::kMillisecond);

// A 768-step drawing changed at every block, so the map glides (one pass over all steps per
// sample) all the time: the canvas while a stroke is drawn on a fine grid.
static void BM_WarpEngineGliding768Steps(benchmark::State& state)
{
    constexpr int blockSize = 512;
    MotionParams p = balancedParams(1.0f);
    for (int c = 0; c < drawingCellCount; ++c)
        p.drawing.cells[c] = static_cast<float>(std::sin(0.37 * c));
    auto engine = preparedEngine(p);
    StereoBlock block(blockSize);
    int stroke = 0;
    for (auto _ : state)
    {
        const int cell = stroke++ % drawingCellCount;
        engine->params.drawing.cells[cell] = -engine->params.drawing.cells[cell];
        engine->process(block.next(), 2, blockSize);
    }
    state.counters["glidingAtEnd"] = engine->isGliding() ? 1.0 : 0.0;
    state.counters["steps"] = engine->getMapStepCount();
    reportRealtime(state, blockSize);
}
BENCHMARK(BM_WarpEngineGliding768Steps);

// One simulation of the longest cycle: 8 bars at 20 BPM (96 s), 768 steps with slew, both
// outputs. Any cycle above 131072 samples costs the same: its time steps grow instead.
static void BM_SimulateLongestCycle(benchmark::State& state)
{
    std::vector<double> rates(drawingCellCount);
    for (int i = 0; i < drawingCellCount; ++i)
        rates[static_cast<std::size_t>(i)] = 0.2 * std::sin(0.05 * i);
    const double cycleSamples = 8 * 4 * 60.0 / 20.0 * sampleRate;
    const CatchUpLimits limits{5752.0, 0.95 * (2097152.0 - 3 * sampleRate - 64), 0.998, 48.9, 0.9,
                               49.9};
    std::vector<StepSimulation> steps(drawingCellCount);
    std::vector<double> envelope(maxEnvelopeBins);
    for (auto _ : state)
    {
        const CycleSimulation r =
            simulateCycle(rates.data(), drawingCellCount, 0.0004, cycleSamples, limits,
                          steps.data(), envelope.data(), maxEnvelopeBins);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_SimulateLongestCycle)->Unit(benchmark::kMillisecond);

// What one engine holds at 48 kHz stereo: the object itself and its rings.
static void BM_WarpEngineMemory(benchmark::State& state)
{
    auto engine = preparedEngine(balancedParams(1.0f));
    for (auto _ : state)
        benchmark::DoNotOptimize(engine->getLatencySamples());
    state.counters["engineBytes"] = static_cast<double>(sizeof(WarpEngine));
    state.counters["ringBytes"] = static_cast<double>(engine->getRingBytes());
}
BENCHMARK(BM_WarpEngineMemory)->Iterations(1);
