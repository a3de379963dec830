// The editor window: a full paint of everything it shows (what a host repaint of the whole
// window costs), collapsed and expanded, at the design width and at twice it, with a motion
// playing so that the arc, the pendulum and the canvas all draw; and opening an editor with no
// other alive (construction, then the first paint, which builds the shared fonts, the artwork
// and the backdrop cache).

#include "editor/QuillstreamEditor.h"

#include "processor/QuillstreamProcessor.h"
#include "tests/editor/QuillstreamEditorTestAccess.h"
#include "tests/support/PlayedMotion.h"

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

// The sizes a benchmark runs at: deck closed and open (argument 0: 0 or 1), at the design width
// and twice it (argument 1, window pixels).
void editorSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({"expanded", "width"})->Unit(benchmark::kMillisecond);
    for (const int width : {1100, 2200})
        for (const int expanded : {0, 1})
            benchmark->Args({expanded, width});
}

// An editor opened with the deck as the arguments say, resized by the host to their width.
std::unique_ptr<QuillstreamEditor> openAtSize(QuillstreamProcessor& processor,
                                              const benchmark::State& state)
{
    const bool expanded = state.range(0) != 0;
    processor.setEditorSetting(editorExpandedKey, expanded);
    auto editor = std::make_unique<QuillstreamEditor>(processor);
    const auto size =
        quill::editorSizeAtScale(static_cast<double>(state.range(1)) / 1100.0, expanded);
    editor->setSize(size.x, size.y);
    return editor;
}

void editorFullPaint(benchmark::State& state)
{
    PlayingProcessor playing;
    playBusyMotion(playing);
    const auto editor = openAtSize(playing.processor, state);
    QuillstreamEditorTestAccess::tick(*editor);

    juce::Image image(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true,
                      juce::SoftwareImageType());
    paintWhole(*editor, image); // the backdrop cache at this size
    for (auto _ : state)
    {
        paintWhole(*editor, image);
        benchmark::DoNotOptimize(image.getPixelAt(image.getWidth() / 2, image.getHeight() / 2));
    }
    state.counters["height"] = editor->getHeight();
}
BENCHMARK(editorFullPaint)->Apply(editorSizes);

// The editor's own drawing alone, under the blocks and over them (the background and the
// bevelled frame), at the same sizes: what the window adds to its blocks' paint.
void editorOwnPaint(benchmark::State& state)
{
    QuillstreamProcessor processor;
    const auto editor = openAtSize(processor, state);

    juce::Image image(juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true,
                      juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g(image);
        editor->paint(g);
        editor->paintOverChildren(g);
        benchmark::DoNotOptimize(image.getPixelAt(image.getWidth() / 2, image.getHeight() / 2));
    }
}
BENCHMARK(editorOwnPaint)->Apply(editorSizes);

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
