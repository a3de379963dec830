// The preset library's offline previews (one engine run per entry while the library opens) and
// the portrait drawing its lists repeat on every repaint.

#include "presets/BankTable.h"
#include "presets/BrowserPreset.h"
#include "presets/PortraitDrawing.h"
#include "presets/PresetFileReader.h"
#include "presets/PresetPreview.h"

#include "processor/FactoryPresetTable.h"
#include "processor/QuillstreamProcessor.h"
#include "processor/UserFiles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <thread>

namespace
{
// The factory preset with the most steps (768) and a procedural drawing.
constexpr int densePreset = 79;

void factoryPreview(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(quill::previewFromFactoryPreset(densePreset));
}
BENCHMARK(factoryPreview)->Unit(benchmark::kMicrosecond);

void allFactoryPreviews(benchmark::State& state)
{
    for (auto _ : state)
        for (int i = 0; i < factoryPresetCount; ++i)
            benchmark::DoNotOptimize(quill::previewFromFactoryPreset(i));
}
BENCHMARK(allFactoryPreviews)->Unit(benchmark::kMillisecond);

// A preset file as the processor writes it (768 drawn cells), read and run; and its reading
// alone (the bounded file read, the XML parse and the settings), without the engine run.
void userFilePreview(benchmark::State& state)
{
    const bool readOnly = state.range(0) != 0;
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getNonexistentChildFile("quill-preview-bench", "", false);
    folder.createDirectory();
    ::setenv("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    juce::File file;
    {
        QuillstreamProcessor processor;
        processor.loadFactoryPreset(densePreset);
        if (processor.saveUserPreset("Bench") != saveSucceeded)
            state.SkipWithError("the processor could not save a preset");
        file = getUserPresetFile("Bench");
    }
    for (auto _ : state)
    {
        if (readOnly)
        {
            const auto document = readUserXmlFile(file);
            MotionParams params;
            double tempo = 0.0;
            benchmark::DoNotOptimize(document != nullptr &&
                                     quill::readPresetFileSettings(*document, params, tempo));
        }
        else
        {
            benchmark::DoNotOptimize(quill::previewFromPresetFile(file));
        }
    }
    state.counters["fileBytes"] = static_cast<double>(file.getSize());
    folder.deleteRecursively();
}
BENCHMARK(userFilePreview)->ArgName("readOnly")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A thread's first preview builds and prepares its engine (a 30-second ring at 48 kHz).
void firstPreviewOnANewThread(benchmark::State& state)
{
    for (auto _ : state)
    {
        double seconds = 0.0;
        std::thread(
            [&seconds]
            {
                const auto start = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(quill::previewFromFactoryPreset(densePreset));
                seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            })
            .join();
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(firstPreviewOnANewThread)->UseManualTime()->Unit(benchmark::kMillisecond);

//==================================================================================================

// One mini portrait of a result row (78 x 26, 1.15 px), or the portrait panel's (207 x 43,
// 1.8 px), at the editor's scale.
void paintDensePortrait(benchmark::State& state)
{
    const bool panel = state.range(0) != 0;
    const float scale = static_cast<float>(state.range(1)) / 100.0f;
    const auto preview = quill::previewFromFactoryPreset(densePreset);
    const juce::Rectangle<float> area = panel ? juce::Rectangle<float>(10.0f, 10.0f, 207.0f, 43.0f)
                                              : juce::Rectangle<float>(10.0f, 10.0f, 78.0f, 26.0f);
    juce::Image image(juce::Image::ARGB, juce::roundToInt(240.0f * scale),
                      juce::roundToInt(70.0f * scale), true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        quill::paintPortrait(g, area, preview, panel ? 1.8f : 1.15f);
    }
}
BENCHMARK(paintDensePortrait)
    ->ArgNames({"panel", "scalePercent"})
    ->Args({0, 100})
    ->Args({0, 150})
    ->Args({1, 150})
    ->Unit(benchmark::kMicrosecond);

// The 14 pack buttons' strips (32 x 28) at scale 1.5.
void paintPackStrips(benchmark::State& state)
{
    std::map<juce::String, std::vector<quill::MiniPortrait>> strips;
    for (int i = 0; i < factoryPresetCount; ++i)
    {
        const auto preview = quill::previewFromFactoryPreset(i);
        if (preview.valid)
            quill::addPortraitToStrip(strips[factoryPresets[static_cast<std::size_t>(i)].bank],
                                      preview.portrait);
    }
    juce::Image image(juce::Image::ARGB, 80, 80, true);
    for (auto _ : state)
        for (const auto& [pack, strip] : strips)
        {
            juce::Graphics g(image);
            g.addTransform(juce::AffineTransform::scale(1.5f));
            quill::paintPortraitStrip(strip, g, {5.0f, 5.0f, 32.0f, 28.0f},
                                      quill::bankByName(pack).colour, false);
        }
}
BENCHMARK(paintPackStrips)->Unit(benchmark::kMicrosecond);
} // namespace
