// One full paint of the window canvas at its largest into an image, as the canvas's 33 ms tick
// repaints it (its still and drawing layers kept from the paint before, drawn anew as while an
// edit runs, or kept but for the AUDIO envelope's new columns as while audio plays): a 768-step
// drawing playing (the warp table live, the cycle simulation cached), the pointer on a step (card,
// MORPH hint, hovered run), MORPH at 0.8, a block selected elsewhere and the lower strip on. At
// scale 1 and 2; the canvas's own paint, and with its children (toolbar, meter, MORPH bar) for
// scale.

#include "benchmarks/gui/CanvasBenchFixtures.h"

#include <benchmark/benchmark.h>

namespace
{
using canvasbench::PlayingCanvas;

enum class Between
{
    nothing,
    keptLayersForgotten, // the still and drawing layers drawn anew, as while an edit runs
    audioPlays,          // a tick's worth of audio played, so the AUDIO envelope moves on
};

void paintWindowCanvas(benchmark::State& state, float scale, bool withChildren,
                       Between between = Between::nothing)
{
    PlayingCanvas playing;
    auto& canvas = playing.canvas;
    // A block away from the pointer, so the hovered run and the card still show.
    const auto plot = canvas.plotBounds();
    canvas.blockEditor().selectUnits(canvas.stepAtX(plot.getRight() - 120.0f),
                                     canvas.stepAtX(plot.getRight() - 20.0f));
    PaintCanvasTestAccess::tick(canvas);

    juce::Image image(juce::Image::ARGB,
                      juce::roundToInt(static_cast<float>(canvas.getWidth()) * scale),
                      juce::roundToInt(static_cast<float>(canvas.getHeight()) * scale), true);
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    for (auto _ : state)
    {
        if (between == Between::keptLayersForgotten)
            canvas.painter().forgetKeptLayers();
        if (between == Between::audioPlays)
        {
            state.PauseTiming();
            playing.audio.playFor(33.0);
            PaintCanvasTestAccess::tick(canvas);
            state.ResumeTiming();
        }
        if (withChildren)
            canvas.paintEntireComponent(g, false);
        else
            canvas.paint(g);
    }
    state.counters["card"] = canvas.explainStep().valid ? 1 : 0;
    state.counters["block"] = canvas.hasValidBlock() ? 1 : 0;
    state.counters["steps"] = canvas.drawnStepCount();
    state.counters["renders"] = canvas.painter().keptLayerRenders();
    state.counters["redraws"] = canvas.painter().keptLayerRedraws();
}

void windowCanvasPaintScale1(benchmark::State& state)
{
    paintWindowCanvas(state, 1.0f, false);
}
BENCHMARK(windowCanvasPaintScale1)->Unit(benchmark::kMicrosecond);

void windowCanvasPaintScale2(benchmark::State& state)
{
    paintWindowCanvas(state, 2.0f, false);
}
BENCHMARK(windowCanvasPaintScale2)->Unit(benchmark::kMicrosecond);

void windowCanvasPaintScale1LayersDrawnAnew(benchmark::State& state)
{
    paintWindowCanvas(state, 1.0f, false, Between::keptLayersForgotten);
}
BENCHMARK(windowCanvasPaintScale1LayersDrawnAnew)->Unit(benchmark::kMicrosecond);

// Audio playing through the plug-in between paints, as in a session: the AUDIO envelope changes
// a few bins at a time.
void windowCanvasPaintScale1AudioPlaying(benchmark::State& state)
{
    paintWindowCanvas(state, 1.0f, false, Between::audioPlays);
}
BENCHMARK(windowCanvasPaintScale1AudioPlaying)->Unit(benchmark::kMicrosecond);

void windowCanvasWithChildrenScale1(benchmark::State& state)
{
    paintWindowCanvas(state, 1.0f, true);
}
BENCHMARK(windowCanvasWithChildrenScale1)->Unit(benchmark::kMicrosecond);

// The floor under the figures above, on this machine: the canvas's area filled once opaque and
// once translucent, which any paint of it costs at least.
void windowCanvasAreaFillsAlone(benchmark::State& state)
{
    juce::Image image(juce::Image::ARGB, 1084, 844, true);
    juce::Graphics g(image);
    for (auto _ : state)
    {
        g.setColour(juce::Colours::black);
        g.fillAll();
        g.setColour(juce::Colours::white.withAlpha(0.1f));
        g.fillAll();
    }
}
BENCHMARK(windowCanvasAreaFillsAlone)->Unit(benchmark::kMicrosecond);
} // namespace
