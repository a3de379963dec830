// Pictures of the field arc and the pendulum in the states worth looking at, written to the
// build's test-images/ folder for a person to check by eye, each also checked in a few pixels and
// areas where it can go wrong (tolerances stated where they are checked).

#include "hero/FieldArc.h"
#include "hero/PendulumDisplay.h"

#include "look/Palette.h"
#include "processor/ParameterIds.h"
#include "tests/hero/FakeHeroArtwork.h"
#include "tests/hero/FieldArcTestAccess.h"
#include "tests/hero/PendulumDisplayTestAccess.h"
#include "tests/support/PlayedMotion.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/PanelTestKit.h"
#include "tests/support/gui/PixelChecks.h"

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
    // crossed on the way, so the flash shows), lets the arc's timer take it in and writes the
    // hero's picture; returns it.
    juce::Image shoot(const juce::String& name, float rate, float phase, bool withPlate = false)
    {
        auto& display = processor.displayBlock;
        display.playedRate.store(rate);
        display.playedBeatPhase.store(phase - 0.1f < 0.0f ? phase + 1.9f : phase - 0.1f);
        PendulumDisplayTestAccess::tick(pendulum);
        display.playedBeatPhase.store(phase);
        PendulumDisplayTestAccess::tick(pendulum);
        FieldArcTestAccess::tick(arc);
        const auto picture = paintHero(arc, pendulum, withPlate);
        EXPECT_TRUE(quill::testing::writeTestImage(picture, name));
        EXPECT_EQ(quill::testing::translucentPixels(picture), 0) << name;
        return picture;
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

    const auto atTempo = shoot("fieldarc-at-tempo.png", 0.9996f, 0.5f);
    shoot("fieldarc-slower.png", 0.9994f, 1.2f);
    const auto tooFast = shoot("fieldarc-too-fast.png", 2.5f, 1.03f);
    const auto tooSlow = shoot("fieldarc-too-slow.png", 0.3f, 0.4f);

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
    const auto bypassed = shoot("fieldarc-bypassed.png", 2.5f, 0.6f);
    processor.bypassValue->store(0.0f);

    // The played rate's sweep along the outer arc, beside the pendulum's slot (left out: it moves
    // with the phase): a rate beyond the limits lights the arc on its own side only, and a
    // bypassed plug-in shows no rate at all. Counted as pixels that differ from the picture at
    // tempo by more than 40 levels: a lit sweep makes hundreds, the rest fewer than 20.
    const juce::Rectangle<int> leftOfSlot(230, 40, 120, 260), rightOfSlot(750, 40, 120, 260);
    const auto changed = [&](const juce::Image& picture, juce::Rectangle<int> area)
    { return quill::testing::changedPixels(atTempo, picture, area, 40); };
    EXPECT_GT(changed(tooSlow, leftOfSlot), 100);
    EXPECT_LT(changed(tooSlow, rightOfSlot), 20);
    EXPECT_GT(changed(tooFast, rightOfSlot), 100);
    EXPECT_LT(changed(tooFast, leftOfSlot), 20);
    EXPECT_LT(changed(bypassed, leftOfSlot), 20);
    EXPECT_LT(changed(bypassed, rightOfSlot), 20);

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

    // What each tile can get wrong: the side the bob swings to, the beat's flash and the frozen
    // display's dimming. The bob is found as the mean x of the bright pixels of the tile (all the
    // rod and bob there are), the flash as the number of accent pixels.
    const auto bright = [](juce::Colour c) { return c.getBrightness() > 0.5f; };
    const auto accent = [](juce::Colour c) { return quill::testing::isAccent(c); };
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
        {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            const juce::Rectangle<int> tile(column * tileWidth, row * tileHeight, tileWidth,
                                            tileHeight);
            const float pivotX = static_cast<float>(tile.getCentreX());
            const float swing = quill::testing::centreXOf(sheet, tile, bright) - pivotX;
            // Just past a beat the bob is out to the right, half-way through the beat under the
            // pivot, a quarter into the next beat out to the left (at least 30 px either side,
            // within 12 px of the middle).
            if (column == 0)
            {
                EXPECT_GT(swing, 30.0f);
            }
            else if (column == 1)
            {
                EXPECT_NEAR(swing, 0.0f, 12.0f);
            }
            else
            {
                EXPECT_LT(swing, -30.0f);
            }

            // The ring lights just past a beat (columns 0 and 2) while playing: some hundreds of
            // accent pixels; half-way through a beat and on a frozen display, hardly any.
            const int flash = quill::testing::countPixels(sheet, tile, accent);
            const bool frozen = row % 2 == 1;
            if (!frozen && column != 1)
            {
                EXPECT_GT(flash, 150);
            }
            else
            {
                EXPECT_LT(flash, 20);
            }
            // A frozen display is dimmed: fewer than half the bright pixels of the same tile
            // playing.
            if (frozen)
            {
                const auto playingTile = tile.translated(0, -tileHeight);
                EXPECT_LT(2 * quill::testing::countPixels(sheet, tile, bright),
                          quill::testing::countPixels(sheet, playingTile, bright));
            }
        }
}
