// The editor window: a full paint of everything it shows (what a host repaint of the whole
// window costs), collapsed and expanded, at the design width and at twice it; and opening an
// editor with no other alive (construction, then the first paint, which builds the shared fonts,
// the artwork and the backdrop cache).

#include "editor/QuillstreamEditor.h"

#include "processor/QuillstreamProcessor.h"
#include "tests/editor/QuillstreamEditorTestAccess.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
// The message manager that the components' timers need, alive for the whole run.
void initialiseJuce()
{
    static const juce::ScopedJuceInitialiser_GUI juce;
}

void paintWhole(QuillstreamEditor& editor, juce::Image& image)
{
    juce::Graphics g(image);
    editor.paintEntireComponent(g, true);
}

// Arguments: deck open (0 or 1), window width.
void editorFullPaint(benchmark::State& state)
{
    initialiseJuce();
    const bool expanded = state.range(0) != 0;
    const int width = static_cast<int>(state.range(1));

    QuillstreamProcessor processor;
    processor.setEditorSetting(editorExpandedKey, expanded);
    QuillstreamEditor editor(processor);
    const auto size = quill::editorSizeAtScale(width / 1100.0, expanded);
    editor.setSize(size.x, size.y);
    QuillstreamEditorTestAccess::tick(editor);

    juce::Image image(juce::Image::ARGB, size.x, size.y, true, juce::SoftwareImageType());
    paintWhole(editor, image); // the backdrop cache at this size
    for (auto _ : state)
    {
        paintWhole(editor, image);
        benchmark::DoNotOptimize(image.getPixelAt(size.x / 2, size.y / 2));
    }
    state.counters["height"] = size.y;
}
BENCHMARK(editorFullPaint)
    ->ArgNames({"expanded", "width"})
    ->Args({0, 1100})
    ->Args({1, 1100})
    ->Args({0, 2200})
    ->Args({1, 2200})
    ->Unit(benchmark::kMillisecond);

// Each iteration opens an editor on a processor that has none, paints it once and closes it;
// the shared font bank and hero artwork are freed in between, as when a host closes the last one.
void editorOpening(benchmark::State& state)
{
    initialiseJuce();
    QuillstreamProcessor processor;
    juce::Image image(juce::Image::ARGB, 1100, 504, true, juce::SoftwareImageType());
    double constructMs = 0.0;
    double firstPaintMs = 0.0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state)
    {
        const auto start = Clock::now();
        auto editor = std::make_unique<QuillstreamEditor>(processor);
        const auto built = Clock::now();
        paintWhole(*editor, image);
        const auto painted = Clock::now();
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
        constructMs += std::chrono::duration<double, std::milli>(built - start).count();
        firstPaintMs += std::chrono::duration<double, std::milli>(painted - built).count();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["construct_ms"] = constructMs / n;
    state.counters["first_paint_ms"] = firstPaintMs / n;
}
BENCHMARK(editorOpening)->Unit(benchmark::kMillisecond);
} // namespace
