// The canvas's analysis as its timer and its paint ask for it, on the window canvas at its
// largest with a drawing of 768 steps playing over four bars (131072 time steps a simulation):
// a tick plus the asks of the paint after it (explanation, MORPH hint, reach, played heights,
// status texts) with nothing changed, the same while a rush-room fit is pending, and a tick while
// a stroke changes the drawing (so the played table changes and the fit's preview simulates
// anew). One simulation with another rush room is timed alone for scale.

#include "canvas/PaintCanvas.h"

#include "editor/Fonts.h"
#include "processor/ParameterIds.h"
#include "tests/canvas/CanvasTestKit.h"
#include "tests/canvas/PaintCanvasTestAccess.h"
#include "tests/processor/ProcessorTestKit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Every cell its own height: 768 drawn steps, RUSH and DRAG by turns.
float wavyCell(std::size_t i, float phase)
{
    const float x = static_cast<float>(i);
    return 0.8f * std::sin(x * 0.0245f + phase) + 0.0002f * x;
}

struct PlayingCanvas
{
    PlayingCanvas()
    {
        setPlain(processor, paramIds::cycle, 7.0f); // "4 Bars"
        setPlain(processor, paramIds::slowLimit, 60.0f);
        setPlain(processor, paramIds::fastLimit, 240.0f);
        setPlain(processor, paramIds::amount, 0.8f);
        draw(processor, [](std::size_t i) { return wavyCell(i, 0.0f); });
        audio.playFor(100.0);

        canvas.stopTimer();
        canvas.useModeRow();
        canvas.showLowerStrip();
        canvas.showGridControls();
        canvas.setSize(1084, 844);
        // The pointer on a step of the plot: the card, the MORPH hint and the reach test run.
        canvas.mouseMove(canvaskit::mouseEvent(canvas, {400.0f, 300.0f}, {}));
        PaintCanvasTestAccess::tick(canvas);
    }

    // What the paint after a tick asks of the analysis.
    void paintAsks(benchmark::State& state)
    {
        const auto rates = canvas.previewTrace();
        const auto heights = canvas.playedStepHeights();
        const auto explanation = canvas.explainStep();
        juce::String hint;
        const auto hintBounds = canvas.morphHintBounds(&hint, &explanation);
        const auto run = canvas.runUnderPointer();
        const auto drawing = processor.getDrawing();
        const int steps = canvas.drawnStepCount();
        std::vector<double> values(static_cast<std::size_t>(steps));
        downsampleCells(drawing, steps, values.data());
        const int reach = canvas.reachStatusAt({400.0f, 300.0f}, run, values.data(), steps,
                                               rates.data(), static_cast<int>(rates.size()));
        benchmark::DoNotOptimize(reach);
        benchmark::DoNotOptimize(hintBounds);
        benchmark::DoNotOptimize(heights.data());
        benchmark::DoNotOptimize(canvas.limitStatus());
        benchmark::DoNotOptimize(canvas.oneSidedHint());
        benchmark::DoNotOptimize(canvas.cyclePositions());
        benchmark::DoNotOptimize(canvas.cycleFlashLevel());
        benchmark::DoNotOptimize(canvas.rushRoomClickValue());
        state.counters["steps"] = steps;
        state.counters["explained"] = explanation.valid ? 1 : 0;
    }

    // Held as the editor holds it: without a holder every font asked for builds the bank anew.
    std::shared_ptr<quill::fonts::Bank> fontBank = quill::fonts::sharedBank();
    QuillstreamProcessor processor;
    canvaskit::AudioRun audio{processor};
    PaintCanvas canvas{processor};
};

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
    for (auto _ : state)
    {
        // Fitting, but held: the previews use the rush room the fit will set.
        canvas.requestRushRoomRefit();
        canvas.strokeActive = true;
        PaintCanvasTestAccess::tick(canvas);
        playing.paintAsks(state);
        canvas.strokeActive = false;
    }
    state.counters["canvas_simulations"] =
        static_cast<double>(canvas.previewSimulation().simulationRuns());
}
BENCHMARK(canvasTickAndPaintAsksFitPending)->Unit(benchmark::kMicrosecond);

void canvasTickAndPaintAsksDuringStroke(benchmark::State& state)
{
    PlayingCanvas playing;
    auto& canvas = playing.canvas;
    canvas.strokeActive = true;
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
        static_cast<double>(canvas.previewSimulation().simulationRuns());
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
