// The control deck's full paint as the editor repaints it (the deck, its panels, rows and the
// drawing canvas) at the design size 1100 x 388, at scale 1 and 1.5, over a flat drawing and one
// of 64 distinct steps. The canvas alone is timed beside it, so that its share can be told apart,
// and the first paint after a change of size or scale, when the panels draw their plates afresh.
// Last, the deck's refresh, which the editor runs every 50 ms, when nothing it shows changed.

#include "deck/ControlDeck.h"

#include "look/QuillLookAndFeel.h"
#include "processor/ParameterIds.h"
#include "tests/support/PlayedMotion.h"
#include "tests/support/gui/ComponentParts.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{

// A deck in the editor's look on a processor that has played one block of its drawing.
struct DeckScene
{
    explicit DeckScene(bool steppedDrawing)
    {
        if (steppedDrawing)
            // "1 Bar" of "1/64 Bar": 64 steps of 12 cells, each at its own height.
            quill::testing::playMotion(playing, {5.0f, 7.0f, 90.0f, 150.0f},
                                       [](std::size_t cell)
                                       {
                                           const auto step = static_cast<float>(cell / 12);
                                           return 0.9f * std::sin(step * 0.31f) *
                                                  (0.4f + 0.6f * std::fmod(step * 0.37f, 1.0f));
                                       });
        else
            playing.play();
        deck = std::make_unique<quill::ControlDeck>(playing.processor);
        deck->setLookAndFeel(&lookAndFeel);
        deck->setBounds(0, 0, 1100, 388);
        deck->refresh();
    }

    ~DeckScene() { deck->setLookAndFeel(nullptr); }

    PlayingProcessor playing;
    quill::QuillLookAndFeel lookAndFeel;
    std::unique_ptr<quill::ControlDeck> deck;
};

// Paints `component` with its children into an image of its size times `scale`, as the editor's
// scaled content does, once per iteration.
void paintLoop(benchmark::State& state, juce::Component& component, float scale,
               const std::function<void()>& beforeEachPaint = {})
{
    juce::Image image(juce::Image::ARGB,
                      juce::roundToInt(static_cast<float>(component.getWidth()) * scale),
                      juce::roundToInt(static_cast<float>(component.getHeight()) * scale), true,
                      juce::SoftwareImageType());
    for (auto _ : state)
    {
        if (beforeEachPaint)
            beforeEachPaint();
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        component.paintEntireComponent(g, false);
    }
}

// Arguments: scale in tenths, and 1 for the 64-step drawing (0 flat).
float scaleOf(const benchmark::State& state)
{
    return static_cast<float>(state.range(0)) / 10.0f;
}

void deckCases(benchmark::internal::Benchmark* cases)
{
    cases->ArgsProduct({{10, 15}, {0, 1}})
        ->ArgNames({"scale10", "steps64"})
        ->Unit(benchmark::kMicrosecond);
}

void controlDeckFullPaint(benchmark::State& state)
{
    DeckScene scene(state.range(1) != 0);
    paintLoop(state, *scene.deck, scaleOf(state));
}
BENCHMARK(controlDeckFullPaint)->Apply(deckCases);

void controlDeckFirstPaint(benchmark::State& state)
{
    DeckScene scene(state.range(1) != 0);
    auto& deck = *scene.deck;
    // A new size drops the pictures that the panels keep of their plates.
    paintLoop(state, deck, scaleOf(state),
              [&]
              {
                  for (auto* panel : quill::testing::partsOf<quill::ModulePanel>(deck))
                      panel->resized();
              });
}
BENCHMARK(controlDeckFirstPaint)->Apply(deckCases);

void controlDeckCanvasShare(benchmark::State& state)
{
    DeckScene scene(state.range(1) != 0);
    paintLoop(state, scene.deck->canvas, scaleOf(state));
}
BENCHMARK(controlDeckCanvasShare)->Apply(deckCases);

// Arguments: 1 for the 64-step drawing (0 flat); AUTO on, as by default.
void controlDeckRefreshUnchanged(benchmark::State& state)
{
    DeckScene scene(state.range(0) != 0);
    auto& deck = *scene.deck;
    for (auto _ : state)
        deck.refresh();
}
BENCHMARK(controlDeckRefreshUnchanged)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("steps64")
    ->Unit(benchmark::kMicrosecond);
} // namespace
