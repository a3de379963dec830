// The wheel on the canvas at the window's largest size (1084 x 844, a plot 1008 px wide) over the
// busiest drawing the wheel can meet: 256 drawn steps alternating RUSH and DRAG, so every step is
// a run of its own. A notch that goes on with a scaling, a notch that begins one (finding the run
// under the pointer and measuring it), and a Ctrl+wheel zoom notch: each runs once per wheel event
// and has to stay well inside one 60 Hz frame.

#include "canvas/PaintCanvas.h"

#include "processor/ParameterIds.h"
#include "tests/canvas/CanvasTestKit.h"

#include <benchmark/benchmark.h>

namespace
{
struct BusyCanvas
{
    BusyCanvas()
    {
        canvaskit::setPlain(processor, paramIds::cycle, 7.0f); // "4 Bars"
        canvaskit::setPlain(processor, paramIds::grid, 7.0f);  // "1/64 Bar": 256 steps
        canvaskit::drawCells(processor, [](int i) { return (i / 3) % 2 == 0 ? 0.4f : -0.4f; });
        processor.writeDrawingToState();
        canvas.setSize(1084, 844);
        canvas.stopTimer();
        // The middle of RUSH step 128, above the zero line.
        const auto plot = canvas.plotBounds();
        over = {canvas.xFromPosition((128 + 0.5) / 256.0), plot.getY() + 60.0f};
        canvas.mouseMove(canvaskit::mouseEvent(canvas, over, {}));
    }

    void turn(float notches, juce::ModifierKeys mods = {})
    {
        canvas.mouseWheelMove(canvaskit::mouseEvent(canvas, over, mods),
                              canvaskit::wheel(notches * canvaskit::x11Notch));
    }

    QuillstreamProcessor processor;
    PaintCanvas canvas{processor};
    juce::Point<float> over;
};

// Up and down in turn: every notch rescales the run and writes the cycle's cells.
void wheelNotchGoingOn(benchmark::State& state)
{
    BusyCanvas busy;
    busy.turn(1.0f);
    float direction = -1.0f;
    for (auto _ : state)
    {
        busy.turn(direction);
        direction = -direction;
    }
    state.counters["drawn_steps"] = busy.canvas.drawnStepCount();
    state.counters["runs"] = static_cast<double>(busy.canvas.analysis().drawnRuns().size());
}
BENCHMARK(wheelNotchGoingOn)->Unit(benchmark::kMicrosecond);

// The drawing changes behind the scaling before each notch (the last scaling committed first,
// untimed), so each notch begins a new one.
void wheelNotchBeginning(benchmark::State& state)
{
    BusyCanvas busy;
    int k = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        busy.canvas.commitRunScale();
        busy.processor.setPaintCell(0, (k++ % 2) == 0 ? 0.41f : 0.4f);
        state.ResumeTiming();
        busy.turn(1.0f);
    }
}
BENCHMARK(wheelNotchBeginning)->Unit(benchmark::kMicrosecond);

// Ctrl+wheel, in and out in turn.
void zoomNotch(benchmark::State& state)
{
    BusyCanvas busy;
    float direction = 1.0f;
    for (auto _ : state)
    {
        busy.turn(direction, canvaskit::ctrl);
        direction = -direction;
    }
}
BENCHMARK(zoomNotch)->Unit(benchmark::kMicrosecond);
} // namespace
