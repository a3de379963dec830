#include "benchmarks/BenchKit.h"
#include "engine/CycleSimulation.h"
#include "engine/WarpEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

using namespace benchkit;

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
        p.drawing.cells[cell] = -p.drawing.cells[cell];
        engine->setBlockSettings(p);
        engine->process(block.next(), 2, blockSize);
    }
    state.counters["glidingAtEnd"] = engine->isGliding() ? 1.0 : 0.0;
    state.counters["steps"] = engine->getMapStepCount();
    reportRealtime(state, blockSize);
}
BENCHMARK(BM_WarpEngineGliding768Steps);

// N engines rendering in turn in one thread, 512-frame blocks at 48 kHz, each with its own copy
// of the input: how many instances of each renderer one core keeps in real time
// ("instancesPerCore", N times the realtime factor of the group). Their rings (8 MiB each) do
// not share the caches, as a session's instances would not.
static void BM_WarpEngineInstancesPerCore(benchmark::State& state)
{
    constexpr int blockSize = 512;
    const bool stretch = state.range(0) != 0;
    const auto count = static_cast<std::size_t>(state.range(1));
    std::vector<std::unique_ptr<WarpEngine>> engines;
    std::vector<std::vector<float>> buffers(2 * count, std::vector<float>(blockSize));
    StereoBlock block(blockSize);
    for (std::size_t e = 0; e < count; ++e)
    {
        engines.push_back(preparedEngine(balancedParams(stretch ? 0.0f : 1.0f)));
        warmUp(*engines.back(), block, blockSize);
    }
    for (auto _ : state)
    {
        float* const* source = block.next();
        for (std::size_t e = 0; e < count; ++e)
        {
            float* channels[2] = {buffers[2 * e].data(), buffers[2 * e + 1].data()};
            std::copy_n(source[0], blockSize, channels[0]);
            std::copy_n(source[1], blockSize, channels[1]);
            engines[e]->process(channels, 2, blockSize);
        }
        benchmark::ClobberMemory();
    }
    const double audioSeconds = static_cast<double>(state.iterations()) * blockSize / sampleRate;
    state.counters["instancesPerCore"] =
        benchmark::Counter(static_cast<double>(count) * audioSeconds, benchmark::Counter::kIsRate);
    state.SetLabel(stretch ? "STRETCH" : "VARISPEED");
}
BENCHMARK(BM_WarpEngineInstancesPerCore)
    ->ArgNames({"stretch", "engines"})
    ->ArgsProduct({{0, 1}, {1, 16}});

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

// A reset after one second of stereo at 48 kHz, as an offline preview does before every run: it
// clears what that second wrote, not the whole 30-second ring.
static void BM_WarpEngineResetAfterOneSecond(benchmark::State& state)
{
    constexpr int blockSize = 512;
    auto engine = preparedEngine(balancedParams(1.0f));
    StereoBlock block(blockSize);
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < static_cast<int>(sampleRate) / blockSize; ++i)
            engine->process(block.next(), 2, blockSize);
        state.ResumeTiming();
        engine->reset();
    }
}
BENCHMARK(BM_WarpEngineResetAfterOneSecond)->Unit(benchmark::kMicrosecond);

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
