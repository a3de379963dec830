// The canvas's analysis as its timer and its paint ask for it, on the window canvas at its
// largest with a drawing of 768 steps playing over four bars (131072 time steps a simulation):
// a tick plus the asks of the paint after it (explanation, MORPH hint, reach, played heights,
// status texts) with nothing changed, the same while a rush-room fit is pending, and a tick while
// a stroke changes the drawing (so the played table changes and the fit's preview simulates
// anew). One simulation with another rush room is timed alone for scale.

#include "benchmarks/gui/CanvasBenchFixtures.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using canvasbench::PlayingCanvas;
using canvasbench::pointerOnAStep;
using canvasbench::wavyCell;

void canvasTickAndPaintAsksIdle(benchmark::State& state)
{
    PlayingCanvas playing;
    for (auto _ : state)
    {
        PaintCanvasTestAccess::tick(playing.canvas);
        playing.paintAsks(state);
    }
    state.counters["engine_simulations"] =
        static_cast<double>(playing.processor.engine.getSimulationRuns());
}
BENCHMARK(canvasTickAndPaintAsksIdle)->Unit(benchmark::kMicrosecond);

void canvasTickAndPaintAsksFitPending(benchmark::State& state)
{
    PlayingCanvas playing;
    auto& canvas = playing.canvas;
    // Fitting, but held by a stroke pressed on the step under the pointer; the drawing as it was.
    canvaskit::Pointer{canvas}.down(pointerOnAStep);
    draw(playing.processor, [](std::size_t i) { return wavyCell(i, 0.0f); });
    for (auto _ : state)
    {
        // The previews use the rush room the fit will set.
        canvas.requestRushRoomRefit();
        PaintCanvasTestAccess::tick(canvas);
        playing.paintAsks(state);
    }
    state.counters["canvas_simulations"] =
        static_cast<double>(canvas.analysis().previewSimulation().simulationRuns());
}
BENCHMARK(canvasTickAndPaintAsksFitPending)->Unit(benchmark::kMicrosecond);

void canvasTickAndPaintAsksDuringStroke(benchmark::State& state)
{
    PlayingCanvas playing;
    auto& canvas = playing.canvas;
    canvaskit::Pointer{canvas}.down(pointerOnAStep);
    canvas.requestRushRoomRefit();
    float phase = 0.0f;
    for (auto _ : state)
    {
        // Outside the timing: the stroke writes the cells and the audio thread plays them.
        state.PauseTiming();
        phase += 0.01f;
        draw(playing.processor, [phase](std::size_t i) { return wavyCell(i, phase); });
        playing.audio.play();
        state.ResumeTiming();

        PaintCanvasTestAccess::tick(canvas);
        playing.paintAsks(state);
    }
    state.counters["canvas_simulations"] =
        static_cast<double>(canvas.analysis().previewSimulation().simulationRuns());
}
BENCHMARK(canvasTickAndPaintAsksDuringStroke)->Unit(benchmark::kMicrosecond);

void rushRoomSimulationAlone(benchmark::State& state)
{
    PlayingCanvas playing;
    std::vector<StepSimulation> records(768);
    std::vector<double> trace(maxEnvelopeBins);
    for (auto _ : state)
        benchmark::DoNotOptimize(simulateCycleForRushRoom(playing.processor, 300.0, records.data(),
                                                          768, trace.data(), maxEnvelopeBins));
}
BENCHMARK(rushRoomSimulationAlone)->Unit(benchmark::kMicrosecond);
} // namespace
