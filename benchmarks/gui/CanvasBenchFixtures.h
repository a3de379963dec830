#pragma once

// The canvas the canvas benchmarks share: the large window's canvas at its largest (1084 x 844,
// the window filling the expanded editor: a plot 1008 px wide) with a drawing of 768 steps playing
// over four bars (131072 time steps a simulation), MORPH at 0.8 and the pointer on a step, so the
// card, the MORPH hint and the reach test all run. JUCE is started by the benchmarks' main.

#include "canvas/PaintCanvas.h"

#include "look/Fonts.h"
#include "processor/ParameterIds.h"
#include "tests/canvas/CanvasTestKit.h"
#include "tests/canvas/PaintCanvasTestAccess.h"
#include "tests/processor/ProcessorTestKit.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

namespace canvasbench
{
// Every cell its own height: 768 drawn steps, RUSH and DRAG by turns.
inline float wavyCell(std::size_t i, float phase)
{
    const float x = static_cast<float>(i);
    return 0.8f * std::sin(x * 0.0245f + phase) + 0.0002f * x;
}

inline const juce::Point<float> pointerOnAStep{400.0f, 300.0f};

struct PlayingCanvas
{
    PlayingCanvas()
    {
        setPlain(processor, paramIds::cycle, 7.0f); // "4 Bars"
        setPlain(processor, paramIds::slowLimit, 60.0f);
        setPlain(processor, paramIds::fastLimit, 240.0f);
        setPlain(processor, paramIds::amount, 0.8f);
        draw(processor, [](std::size_t i) { return wavyCell(i, 0.0f); });
        audio.input = canvaskit::beatKnocks; // the AUDIO envelope has something to show
        audio.playFor(100.0);

        canvas.stopTimer();
        canvas.useModeRow();
        canvas.showLowerStrip();
        canvas.showGridControls();
        canvas.setSize(1084, 844);
        canvas.mouseMove(canvaskit::mouseEvent(canvas, pointerOnAStep, {}));
        PaintCanvasTestAccess::tick(canvas);
    }

    // What the paint after a tick asks of the analysis.
    void paintAsks(benchmark::State& state)
    {
        const auto rates = canvas.previewTrace();
        const auto heights = canvas.analysis().playedStepHeights();
        const auto explanation = canvas.explainStep();
        juce::String hint;
        const auto hintBounds = canvas.morphHintBounds(&hint, &explanation);
        const auto run = canvas.runUnderPointer();
        const auto drawing = processor.getDrawing();
        const int steps = canvas.drawnStepCount();
        std::vector<double> values(static_cast<std::size_t>(steps));
        downsampleCells(drawing, steps, values.data());
        const int reach =
            canvas.analysis().reachStatusAt(pointerOnAStep, run, values.data(), steps, rates.data(),
                                            static_cast<int>(rates.size()));
        benchmark::DoNotOptimize(reach);
        benchmark::DoNotOptimize(hintBounds);
        benchmark::DoNotOptimize(heights.data());
        benchmark::DoNotOptimize(canvas.limitStatus());
        benchmark::DoNotOptimize(canvas.oneSidedHint());
        benchmark::DoNotOptimize(canvas.analysis().cyclePositions());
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
} // namespace canvasbench
