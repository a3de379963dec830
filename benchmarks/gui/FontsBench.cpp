// The font bank's hot paths: paint code asks it for fonts and widths on every repaint.

#include "look/Fonts.h"

#include <benchmark/benchmark.h>

namespace
{
namespace fonts = quill::fonts;

// A lookup that hits the last of 32 cached fonts: the longest scan a full cache makes.
void fontForHitAmong32(benchmark::State& state)
{
    fonts::Bank bank;
    for (int i = 0; i < 16; ++i)
        for (const bool semiBold : {false, true})
            bank.fontFor(semiBold, 8.0f + 0.5f * static_cast<float>(i));
    const float lastHeight = 8.0f + 0.5f * 15.0f;
    for (auto _ : state)
        benchmark::DoNotOptimize(bank.fontFor(true, lastHeight));
    state.counters["entries"] = static_cast<double>(bank.cache.size());
}
BENCHMARK(fontForHitAmong32);

// The width of a 60-character status line, glyphs already loaded.
void statusLineWidth(benchmark::State& state)
{
    fonts::Bank bank;
    const auto font = bank.fontFor(false, 11.5f);
    const juce::String line = "Fast limit: the fastest target tempo. Rush room gives space.";
    benchmark::DoNotOptimize(font.getStringWidthFloat(line));
    for (auto _ : state)
        benchmark::DoNotOptimize(font.getStringWidthFloat(line));
    state.counters["characters"] = line.length();
}
BENCHMARK(statusLineWidth);

// drawTrackedText's measuring step for a caption.
void measureTrackedCaption(benchmark::State& state)
{
    fonts::Bank bank;
    const auto font = bank.fontFor(false, 10.0f);
    const juce::String caption = "HOST . TEMPO";
    for (auto _ : state)
    {
        const auto widths = quill::measureGlyphWidths(caption, font);
        benchmark::DoNotOptimize(quill::trackedWidth(widths, 2.0f));
    }
}
BENCHMARK(measureTrackedCaption);

// A bank made from the embedded font: the font parsed and both instances opened.
void newBank(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(fonts::sharedBank()); // nobody holds it: a new bank each time
}
BENCHMARK(newBank)->Unit(benchmark::kMillisecond);
} // namespace
