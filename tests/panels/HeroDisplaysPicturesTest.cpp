// Pictures of the field arc and the pendulum in the states worth looking at, written to the
// build's test-images/ folder for a person to check by eye. The checks here only make sure the
// pictures were written.

#include "panels/FieldArc.h"
#include "panels/PendulumDisplay.h"

#include "look/Palette.h"
#include "processor/ParameterIds.h"
#include "tests/panels/FakeHeroArtwork.h"
#include "tests/panels/FieldArcTestAccess.h"
#include "tests/panels/HeroPanelsTestKit.h"
#include "tests/panels/PendulumDisplayTestAccess.h"
#include "tests/panels/PlayedMotion.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using quill::FieldArc;
using quill::FieldArcTestAccess;

// The hero as the displays sit in it: a dark backdrop (or the stand-in plate), the arc over the
// whole area and the pendulum in its slot.
juce::Image paintHero(FieldArc& arc, PendulumDisplay& pendulum, bool withPlate)
{
    const auto plate = quill::testing::makeHeroPlate();
    FieldArcTestAccess::usePlate(arc, withPlate ? plate : juce::Image());
    juce::Image image(juce::Image::ARGB, 1100, 434, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    if (withPlate)
    {
        g.drawImage(plate, {0.0f, 0.0f, 1100.0f, 434.0f});
    }
    else
    {
        g.setGradientFill(juce::ColourGradient(quill::palette::panelShadeTop, 550.0f, 60.0f,
                                               quill::palette::backgroundDeep, 550.0f, 434.0f,
                                               false));
        g.fillAll();
    }
    arc.paint(g);
    {
        const juce::Graphics::ScopedSaveState state(g);
        g.setOrigin(350, 82);
        pendulum.paint(g);
    }
    return image;
}

class HeroPictures : public ::testing::Test
{
protected:
    HeroPictures()
    {
        arc.setBounds(0, 0, 1100, 434);
        pendulum.setBounds(350, 82, 400, 225);
        // A swing of sixteen steps: rushing, flat, dragging.
        quill::testing::playMotion(
            playing, {},
            [](std::size_t cell)
            {
                const int step = static_cast<int>(cell / 48);
                return std::round(std::sin(static_cast<float>(step) * 0.45f) * 8.0f) / 10.0f;
            });
    }

    // Sets the display as the audio would have left it, beats the pendulum to `phase` (a beat
    // crossed on the way, so the flash shows) and writes the hero's picture.
    void shoot(const juce::String& name, float rate, float phase, bool withPlate = false)
    {
        auto& display = processor.displayBlock;
        display.playedRate.store(rate);
        display.playedBeatPhase.store(phase - 0.1f < 0.0f ? phase + 1.9f : phase - 0.1f);
        PendulumDisplayTestAccess::tick(pendulum);
        display.playedBeatPhase.store(phase);
        PendulumDisplayTestAccess::tick(pendulum);
        EXPECT_TRUE(quill::testing::writeTestImage(paintHero(arc, pendulum, withPlate), name));
    }

    PlayingProcessor playing;
    QuillstreamProcessor& processor = playing.processor;
    FieldArc arc{processor};
    PendulumDisplay pendulum{processor.displayBlock};
};
} // namespace

TEST_F(HeroPictures, TheArcInItsEdgeCaseStates)
{
    arc.setHoverIndex(2);
    shoot("fieldarc-inside-faster.png", 1.08f, 0.02f);
    arc.setHoverIndex(-1);

    shoot("fieldarc-at-tempo.png", 0.9996f, 0.5f);
    shoot("fieldarc-slower.png", 0.9994f, 1.2f);
    shoot("fieldarc-too-fast.png", 2.5f, 1.03f);
    shoot("fieldarc-too-slow.png", 0.3f, 0.4f);

    setPlain(processor, paramIds::rushRoom, 0.0f);
    shoot("fieldarc-rush-room-0.png", 1.0f, 0.6f);
    setPlain(processor, paramIds::rushRoom, 120.0f);

    setPlain(processor, paramIds::slowLimit, 130.0f);
    arc.mouseMove(quill::testing::mouseAt(arc, quill::arcPoint(1.3f, 258.0f)));
    shoot("fieldarc-slow-above-reference.png", 1.0f, 0.6f);

    setPlain(processor, paramIds::slowLimit, 1.0f);
    setPlain(processor, paramIds::fastLimit, 1000.0f);
    arc.mouseMove(quill::testing::mouseAt(
        arc, quill::arcPoint(quill::heroArc::slowEndAngle, quill::heroArc::radius)));
    shoot("fieldarc-defaults-slow-grip-hovered.png", 1.0f, 0.6f);
    arc.mouseExit(quill::testing::mouseAt(arc, {0.0f, 0.0f}));
    setPlain(processor, paramIds::slowLimit, 90.0f);
    setPlain(processor, paramIds::fastLimit, 150.0f);

    processor.mixValue->store(0.0f);
    shoot("fieldarc-dry.png", 1.1f, 0.6f);
    processor.mixValue->store(1.0f);

    processor.displayBlock.holding.store(true);
    shoot("fieldarc-stopped.png", 1.0f, 0.6f);
    processor.displayBlock.holding.store(false);

    processor.bypassValue->store(1.0f);
    shoot("fieldarc-bypassed.png", 2.5f, 0.6f);
    processor.bypassValue->store(0.0f);

    // The branch with the hero's backdrop and pendulum artwork (stand-ins until it exists).
    const auto art = quill::testing::makePendulumArtwork();
    PendulumDisplayTestAccess::useImages(pendulum, art.pivot, art.rod, art.bob);
    shoot("fieldarc-with-plate.png", 0.94f, 1.02f, true);
}

TEST(PendulumPictures, ThreePhasesPlayingAndFrozenDrawnAndFromArtwork)
{
    // Columns: phases 0.02 (just past a beat), 0.5 and 1.25; rows: drawn playing, drawn frozen,
    // artwork playing, artwork frozen.
    constexpr int tileWidth = 400, tileHeight = 225;
    juce::Image sheet(juce::Image::ARGB, tileWidth * 3, tileHeight * 4, true,
                      juce::SoftwareImageType());
    juce::Graphics g(sheet);
    g.fillAll(quill::palette::backgroundDeep);
    const auto art = quill::testing::makePendulumArtwork();

    const float phases[] = {0.02f, 0.5f, 1.25f};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
        {
            DisplayTelemetry display;
            display.playedRate.store(row % 2 == 0 && column == 1 ? 1.1f : 0.95f);
            display.holding.store(row % 2 == 1);
            display.playedBeatPhase.store(phases[column] - 0.08f + (column == 0 ? 2.0f : 0.0f));
            PendulumDisplay pendulum(display);
            pendulum.setBounds(0, 0, tileWidth, tileHeight);
            if (row >= 2)
                PendulumDisplayTestAccess::useImages(pendulum, art.pivot, art.rod, art.bob);
            display.playedBeatPhase.store(phases[column] - 0.04f + (column == 0 ? 2.0f : 0.0f));
            PendulumDisplayTestAccess::tick(pendulum);
            display.playedBeatPhase.store(phases[column]);
            PendulumDisplayTestAccess::tick(pendulum);

            const juce::Graphics::ScopedSaveState state(g);
            g.setOrigin(column * tileWidth, row * tileHeight);
            g.reduceClipRegion(0, 0, tileWidth, tileHeight);
            pendulum.paint(g);
        }
    EXPECT_TRUE(quill::testing::writeTestImage(sheet, "pendulum-phases.png"));
}
