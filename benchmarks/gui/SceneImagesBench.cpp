// Decoding the scene pictures: the editor opens with the design-size backdrop and the three
// pendulum parts; the full-frame backdrop is decoded only for a window at another size.

#include "look/SceneImages.h"

#include <benchmark/benchmark.h>

namespace
{
const quill::ScenePart* const parts[] = {&quill::pivotPart, &quill::rodPart, &quill::bobPart};

void loadScenePart(benchmark::State& state)
{
    const auto& part = *parts[state.range(0)];
    state.SetLabel(part.fileName);
    for (auto _ : state)
        benchmark::DoNotOptimize(quill::loadScenePart(part));
}
BENCHMARK(loadScenePart)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The shared plate made afresh: the design-size backdrop decoded.
void makeHeroPlate(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(quill::sharedHeroPlate());
}
BENCHMARK(makeHeroPlate)->Unit(benchmark::kMillisecond);

// The full frame, for a window at another size than the design size.
void loadFullFrameBackdrop(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            quill::loadSceneImage(quill::backdropFile, {0.0f, 0.0f, 1100.0f, 434.0f}));
}
BENCHMARK(loadFullFrameBackdrop)->Unit(benchmark::kMillisecond);
} // namespace
