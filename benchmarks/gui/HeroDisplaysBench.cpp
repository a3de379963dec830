// The hero's live displays, which repaint on their timers while the editor is open: the field
// arc's full paint in its busiest state, the pendulum's paint with its artwork, and the idle timer
// ticks of both (nothing changed since the last tick).

#include "hero/FieldArc.h"
#include "hero/PendulumDisplay.h"

#include "processor/ParameterIds.h"
#include "tests/hero/FakeHeroArtwork.h"
#include "tests/hero/FieldArcTestAccess.h"
#include "tests/hero/PendulumDisplayTestAccess.h"
#include "tests/support/PlayedMotion.h"
#include "tests/support/gui/PanelTestKit.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{

// A processor that has played one block of a motion of 256 steps, each at its own rate, with
// the limits at 90 and 150 BPM and a rush room that lights half of the fast side.
struct BusyProcessor
{
    BusyProcessor()
    {
        quill::testing::playMotion(playing, {7.0f, 7.0f, 90.0f, 150.0f}, // "4 Bars" of "1/64 Bar"
                                   [](std::size_t cell)
                                   {
                                       const float step = static_cast<float>(cell / 3);
                                       return 0.9f * std::sin(step * 0.0245f) + 0.0003f * step;
                                   });
        auto& processor = playing.processor;
        setPlain(processor, paramIds::rushRoom, 210.0f);
        // Past twice the tempo: the cursor pins at the fast end with its arrow.
        processor.displayBlock.playedRate.store(2.5f);
    }

    PlayingProcessor playing;
};

void fieldArcFullPaint(benchmark::State& state)
{
    BusyProcessor busy;
    auto& processor = busy.playing.processor;
    const int distinctRates = [&]
    {
        std::vector<double> rates(768);
        const int count = processor.copyWarpSteps(rates.data(), nullptr, 768);
        int distinct = count > 0 ? 1 : 0;
        for (int i = 1; i < count; ++i)
            distinct +=
                rates[static_cast<std::size_t>(i)] != rates[static_cast<std::size_t>(i - 1)];
        return distinct;
    }();

    quill::FieldArc arc(processor);
    arc.setBounds(0, 0, 1100, 434);
    quill::FieldArcTestAccess::usePlate(arc, {}); // no backdrop: the arc draws its own track
    const auto fastGrip = quill::arcPoint(quill::tempoToArcAngle(150.0f, 120.0f), 258.0f);
    arc.mouseMove(quill::testing::mouseAt(arc, fastGrip));
    arc.setHoverIndex(100);

    juce::Image image(juce::Image::ARGB, 1100, 434, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g(image);
        arc.paint(g);
    }
    state.counters["distinct_rates"] = distinctRates;
}
BENCHMARK(fieldArcFullPaint)->Unit(benchmark::kMicrosecond);

void fieldArcIdleTick(benchmark::State& state)
{
    BusyProcessor busy;
    quill::FieldArc arc(busy.playing.processor);
    arc.setBounds(0, 0, 1100, 434);
    quill::FieldArcTestAccess::tick(arc); // takes in the current values
    for (auto _ : state)
        quill::FieldArcTestAccess::tick(arc);
}
BENCHMARK(fieldArcIdleTick)->Unit(benchmark::kMicrosecond);

void pendulumPaintWithImages(benchmark::State& state)
{
    DisplayTelemetry display;
    display.playedBeatPhase.store(0.3f);
    display.playedRate.store(1.1f);
    PendulumDisplay pendulum(display);
    pendulum.setBounds(350, 82, 400, 225);
    const auto art = quill::testing::makePendulumArtwork();
    PendulumDisplayTestAccess::useImages(pendulum, art.pivot, art.rod, art.bob);
    display.playedBeatPhase.store(1.02f);
    PendulumDisplayTestAccess::tick(pendulum);

    juce::Image image(juce::Image::ARGB, 400, 225, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g(image);
        pendulum.paint(g);
    }
}
BENCHMARK(pendulumPaintWithImages)->Unit(benchmark::kMicrosecond);

void pendulumIdleTick(benchmark::State& state)
{
    DisplayTelemetry display;
    PendulumDisplay pendulum(display);
    pendulum.setBounds(350, 82, 400, 225);
    for (auto _ : state)
        PendulumDisplayTestAccess::tick(pendulum);
}
BENCHMARK(pendulumIdleTick)->Unit(benchmark::kMicrosecond);
} // namespace
