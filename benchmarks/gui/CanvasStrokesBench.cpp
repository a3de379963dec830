// Drawing on the canvas at the window's largest size (1084 x 844, a plot 1008 px wide): one
// pencil drag event that sweeps the whole plot, in FREE (768 cells) and in RAMPS at 256 grid
// points (every segment rebuilt), and the release that stores the drawing in the state and
// commits its undo step. Each has to stay well inside one 60 Hz frame.

#include "canvas/PaintCanvas.h"

#include "processor/ParameterIds.h"
#include "tests/canvas/CanvasTestKit.h"

#include <benchmark/benchmark.h>

namespace
{

// A processor and the window's canvas on it, its timer stopped so that only the handlers run.
struct LargeCanvas
{
    explicit LargeCanvas(int mode, bool finestGrid)
    {
        if (finestGrid)
        {
            canvaskit::setPlain(processor, paramIds::cycle, 7.0f); // "4 Bars"
            canvaskit::setPlain(processor, paramIds::grid, 7.0f);  // "1/64 Bar": 256 steps
        }
        canvas.setSize(1084, 844);
        canvas.stopTimer();
        canvas.setDrawMode(mode);
    }

    QuillstreamProcessor processor;
    PaintCanvas canvas{processor};
    canvaskit::Pointer pointer{canvas};
};

// From one end of the plot to the other and back: every event rewrites the whole cycle.
void sweepingDrag(benchmark::State& state, int mode, bool finestGrid)
{
    LargeCanvas large(mode, finestGrid);
    const auto plot = large.canvas.plotBounds();
    const juce::Point<float> ends[] = {{plot.getX() + 1.0f, plot.getY() + 40.0f},
                                       {plot.getRight() - 1.0f, plot.getBottom() - 60.0f}};
    large.pointer.down(ends[0]);

    int k = 1;
    for (auto _ : state)
    {
        large.pointer.drag(ends[k]);
        k = 1 - k;
    }
    int drawn = 0;
    for (int i = 0; i < drawingCellCount; ++i)
        drawn += large.processor.getPaintCell(i) != 0.0f;
    large.pointer.up(ends[k]);
    state.counters["steps"] = large.canvas.gridStepCount();
    state.counters["cells_drawn"] = drawn;
}

void freePencilDragAcrossThePlot(benchmark::State& state)
{
    sweepingDrag(state, freeMode, false);
}
BENCHMARK(freePencilDragAcrossThePlot)->Unit(benchmark::kMicrosecond);

void rampsPencilDragAcross256Points(benchmark::State& state)
{
    sweepingDrag(state, rampsMode, true);
}
BENCHMARK(rampsPencilDragAcross256Points)->Unit(benchmark::kMicrosecond);

// The release of a FREE stroke over the whole cycle: the points text, the "paint" child and a
// whole-state undo commit (with a full history of 64 steps, so the oldest is dropped too).
void strokeRelease(benchmark::State& state)
{
    LargeCanvas large(freeMode, false);
    const auto plot = large.canvas.plotBounds();
    const juce::Point<float> left{plot.getX() + 1.0f, 0.0f};
    const juce::Point<float> right{plot.getRight() - 1.0f, 0.0f};

    int k = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // A different stroke each time, so that every release is a real undo step.
        const float y = plot.getY() + 20.0f + static_cast<float>(k++ % 100);
        large.pointer.down(left.withY(y));
        large.pointer.drag(right.withY(plot.getBottom() - y + plot.getY()));
        state.ResumeTiming();

        large.pointer.up(right.withY(plot.getBottom() - y + plot.getY()));
    }
    state.counters["undo_steps"] = static_cast<double>(large.processor.undoStack.size());
}
BENCHMARK(strokeRelease)->Unit(benchmark::kMicrosecond);
} // namespace
