#include "engine/GrainStretcher.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

// One block of stereo STRETCH rendering at 48 kHz over a full ring, read position moving at a
// RUSH rate. A block of 512 frames always contains a grain switch (every 576 samples) or most of
// one, so its time includes the alignment search.
static void grainStretcherBlock(benchmark::State& state)
{
    const auto frames = static_cast<int>(state.range(0));
    std::vector<float> ring(std::size_t{1} << 21);
    for (std::size_t i = 0; i < ring.size(); ++i)
        ring[i] = static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
    const float* channels[2] = {ring.data(), ring.data()};
    const std::int64_t mask = static_cast<std::int64_t>(ring.size()) - 1;

    GrainStretcher stretcher;
    stretcher.prepare(48000.0, 2);
    stretcher.setPitchFollow(0.0);
    double readPosition = 10000.0;
    float frame[2] = {};
    for (auto _ : state)
    {
        for (int i = 0; i < frames; ++i)
        {
            stretcher.process(channels, mask, mask, readPosition, 1.3, false, frame, 2);
            readPosition += 1.3;
            if (readPosition > 1.9e6)
                readPosition = 10000.0;
        }
        benchmark::DoNotOptimize(frame);
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
BENCHMARK(grainStretcherBlock)->Arg(64)->Arg(512);
