// The editor window: a full paint of everything it shows (what a host repaint of the whole
// window costs), collapsed and expanded, at the design width and at twice it, with a motion
// playing so that the arc, the pendulum and the canvas all draw; and opening an editor with no
// other alive (construction, then the first paint, which builds the shared fonts, the artwork
// and the backdrop cache).

#include "editor/QuillstreamEditor.h"

#include "processor/QuillstreamProcessor.h"
#include "tests/editor/QuillstreamEditorTestAccess.h"
#include "tests/panels/PlayedMotion.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace
{
// Sixteen steps of a wavy motion, played once, faster than tempo.
void playBusyMotion(PlayingProcessor& playing)
{
    quill::testing::playMotion(playing, {},
                               [](std::size_t cell)
                               {
                                   const int step = static_cast<int>(cell / 48);
                                   return std::sin(static_cast<float>(step) * 0.45f) * 0.8f;
                               });
    playing.processor.displayBlock.playedRate.store(1.07f);
}

void paintWhole(QuillstreamEditor& editor, juce::Image& image)
{
    juce::Graphics g(image);
    editor.paintEntireComponent(g, true);
}

// Arguments: deck open (0 or 1), window width.
void editorFullPaint(benchmark::State& state)
{
    const bool expanded = state.range(0) != 0;
    const int width = static_cast<int>(state.range(1));

    PlayingProcessor playing;
    playBusyMotion(playing);
    auto& processor = playing.processor;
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

// The editor's own drawing alone, under the blocks and over them (the background and the
// bevelled frame), at the same sizes: what the window adds to its blocks' paint.
void editorOwnPaint(benchmark::State& state)
{
    const bool expanded = state.range(0) != 0;
    const int width = static_cast<int>(state.range(1));

    QuillstreamProcessor processor;
    processor.setEditorSetting(editorExpandedKey, expanded);
    QuillstreamEditor editor(processor);
    const auto size = quill::editorSizeAtScale(width / 1100.0, expanded);
    editor.setSize(size.x, size.y);

    juce::Image image(juce::Image::ARGB, size.x, size.y, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g(image);
        editor.paint(g);
        editor.paintOverChildren(g);
        benchmark::DoNotOptimize(image.getPixelAt(size.x / 2, size.y / 2));
    }
}
BENCHMARK(editorOwnPaint)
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
