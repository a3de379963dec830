// Decoding the scene pictures: the editor opens with the backdrop and three layer crops.

#include "look/SceneImages.h"

#include <benchmark/benchmark.h>

namespace
{
struct Crop
{
    const char* fileName;
    juce::Rectangle<float> designArea;
};

const Crop crops[] = {
    {"pivot.png", {539.0f, 87.0f, 22.0f, 22.0f}},
    {"rod.png", {505.0f, 89.0f, 90.0f, 214.0f}},
    {"bob.png", {503.0f, 211.0f, 94.0f, 94.0f}},
    {"environment.png", {0.0f, 0.0f, 1100.0f, 434.0f}},
};

void loadSceneImage(benchmark::State& state)
{
    const auto& crop = crops[state.range(0)];
    state.SetLabel(crop.fileName);
    for (auto _ : state)
        benchmark::DoNotOptimize(quill::loadSceneImage(crop.fileName, crop.designArea));
}
BENCHMARK(loadSceneImage)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// For comparison: JUCE's own decode of the whole picture and a crop of it.
void juceDecodeAndCrop(benchmark::State& state)
{
    const auto& crop = crops[state.range(0)];
    state.SetLabel(crop.fileName);
    int size = 0;
    const auto* data = quill::findEmbeddedFile(crop.fileName, size);
    for (auto _ : state)
        benchmark::DoNotOptimize(juce::ImageFileFormat::loadFrom(data, static_cast<size_t>(size))
                                     .getClippedImage(quill::scenePixelArea(crop.designArea)));
}
BENCHMARK(juceDecodeAndCrop)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
} // namespace
