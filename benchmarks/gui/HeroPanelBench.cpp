// The whole hero as the editor repaints it: the full paint of every layer (cached backdrop,
// atmosphere, arc, pendulum, knobs, slider, texts) at display scales 1, 1.5 and 2, the paint of
// one atmosphere tick (its repaint area only), the atmosphere's state update and its layer render,
// and, reported, the panel's construction and the backdrop cache's rebuild.

#include "hero/HeroPanel.h"

#include "look/QuillLookAndFeel.h"
#include "processor/ParameterIds.h"
#include "tests/hero/HeroAtmosphereTestAccess.h"
#include "tests/hero/HeroPanelTestAccess.h"
#include "tests/hero/PendulumDisplayTestAccess.h"
#include "tests/support/PlayedMotion.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
using Access = quill::HeroPanelTestAccess;

// A hero in its busiest state: a motion of sixteen steps playing faster than tempo just after a
// beat, so that the arc, the rings, the trail and the glow all draw.
struct BusyHero
{
    BusyHero()
    {
        quill::testing::playMotion(playing, {},
                                   [](std::size_t cell)
                                   {
                                       const int step = static_cast<int>(cell / 48);
                                       return std::sin(static_cast<float>(step) * 0.45f) * 0.8f;
                                   });
        auto& processor = playing.processor;
        setPlain(processor, paramIds::rushRoom, 180.0f);
        setPlain(processor, paramIds::amount, 0.72f);
        auto& display = processor.displayBlock;
        display.hostPlaying.store(true);
        display.playedRate.store(1.07f);
        display.displacement.store(-0.42f);

        panel = std::make_unique<quill::HeroPanel>(processor);
        panel->setLookAndFeel(&lookAndFeel);
        panel->setBounds(0, 0, 1100, 434);
        float phase = 1.5f;
        for (int i = 0; i < 20; ++i)
        {
            display.playedBeatPhase.store(phase);
            PendulumDisplayTestAccess::tick(Access::pendulum(*panel));
            atmosphere().advance(1.0 / 30.0);
            phase = std::fmod(phase + 0.07f, 2.0f);
        }
    }

    ~BusyHero() { panel->setLookAndFeel(nullptr); }

    quill::HeroAtmosphere& atmosphere() { return Access::atmosphere(*panel); }

    PlayingProcessor playing;
    quill::QuillLookAndFeel lookAndFeel;
    std::unique_ptr<quill::HeroPanel> panel;
};

juce::Image canvasAt(float scale)
{
    return juce::Image(juce::Image::ARGB, juce::roundToInt(1100.0f * scale),
                       juce::roundToInt(434.0f * scale), true, juce::SoftwareImageType());
}

// The whole hero painted at a display scale (first arg, percent). With the second arg 0 nothing
// moved since the last paint (as when the window is uncovered) and the atmosphere draws from the
// glow it rendered for its clock; with 1 its clock moved on, so its layer and glow render too.
void heroFullPaint(benchmark::State& state)
{
    BusyHero hero;
    const float scale = static_cast<float>(state.range(0)) / 100.0f;
    const bool clockMoves = state.range(1) != 0;
    auto image = canvasAt(scale);
    const auto paint = [&]
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        hero.panel->paintEntireComponent(g, false);
    };
    // The first paint at a scale makes the caches for it (opening measures that): not timed.
    paint();
    for (auto _ : state)
    {
        if (clockMoves)
            hero.atmosphere().advance(1.0 / 30.0);
        paint();
    }
}
BENCHMARK(heroFullPaint)
    ->ArgsProduct({{100, 150, 200}, {0, 1}})
    ->ArgNames({"scale%", "clockMoves"})
    ->Unit(benchmark::kMillisecond);

// What one atmosphere tick costs the message thread at scale 1: its update, then the repaint of
// everything under its repaint area (layer and glow rendered for the new clock).
void heroAtmosphereTickPaint(benchmark::State& state)
{
    BusyHero hero;
    auto image = canvasAt(1.0f);
    const auto area = hero.atmosphere().dirtyArea();
    for (auto _ : state)
    {
        hero.atmosphere().advance(1.0 / 30.0);
        juce::Graphics g(image);
        g.reduceClipRegion(area);
        hero.panel->paintEntireComponent(g, false);
    }
}
BENCHMARK(heroAtmosphereTickPaint)->Unit(benchmark::kMillisecond);

void atmosphereAdvance(benchmark::State& state)
{
    BusyHero hero;
    for (auto _ : state)
        hero.atmosphere().advance(1.0 / 30.0);
}
BENCHMARK(atmosphereAdvance)->Unit(benchmark::kMicrosecond);

// Both textures into the 550 x 217 layer and the mask multiply (the clock moves on each time).
void atmosphereLayerRender(benchmark::State& state)
{
    BusyHero hero;
    for (auto _ : state)
    {
        hero.atmosphere().advance(1.0 / 30.0);
        hero.atmosphere().renderLayer();
    }
}
BENCHMARK(atmosphereLayerRender)->Unit(benchmark::kMillisecond);

// The panel made and destroyed while the editor's look-and-feel holds the decoded backdrop (the
// pendulum decodes its three embedded parts each time).
void heroPanelConstruction(benchmark::State& state)
{
    QuillstreamProcessor processor;
    const auto plate = quill::sharedHeroPlate();
    for (auto _ : state)
    {
        quill::HeroPanel panel(processor);
        panel.setBounds(0, 0, 1100, 434);
        benchmark::DoNotOptimize(&panel);
    }
}
BENCHMARK(heroPanelConstruction)->Unit(benchmark::kMillisecond);

// The backdrop cache made again, as after a change of display scale: at scale 1 a copy of the
// design-size picture, at 1.5 the full frame decoded and resampled.
void heroBackdropRebuild(benchmark::State& state)
{
    BusyHero hero;
    const float scale = static_cast<float>(state.range(0)) / 100.0f;
    auto image = canvasAt(scale);
    for (auto _ : state)
    {
        Access::clearBackdropCache(*hero.panel);
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        hero.panel->paint(g);
    }
}
BENCHMARK(heroBackdropRebuild)->Arg(100)->Arg(150)->Unit(benchmark::kMillisecond);
} // namespace

namespace
{
// Each part of the hero's full paint on its own at a display scale (percent), the clock still:
// 0 the panel's own paint (backdrop and texts), then each child in the panel's z-order.
void heroPartPaint(benchmark::State& state)
{
    BusyHero hero;
    const float scale = static_cast<float>(state.range(0)) / 100.0f;
    const int part = static_cast<int>(state.range(1));
    auto image = canvasAt(scale);
    auto& panel = *hero.panel;
    auto* child = part == 0 ? nullptr : panel.getChildComponent(part - 1);
    if (part > 0 && child == nullptr)
    {
        state.SkipWithError("no such child");
        return;
    }
    state.SetLabel(child == nullptr
                       ? std::string("panel")
                       : (child->getName() + " " + typeid(*child).name()).toStdString());
    for (auto _ : state)
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        if (child == nullptr)
            panel.paint(g);
        else
        {
            g.setOrigin(child->getPosition());
            child->paintEntireComponent(g, false);
        }
    }
}
BENCHMARK(heroPartPaint)
    ->ArgsProduct({{100, 200}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}})
    ->ArgNames({"scale%", "part"})
    ->Unit(benchmark::kMicrosecond);
} // namespace
