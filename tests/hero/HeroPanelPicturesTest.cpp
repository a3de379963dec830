// Pictures of the whole hero, as the editor shows it (its look-and-feel, the embedded artwork),
// at display scales 1 and 1.5: the transport stopped, playing just after a beat, and bypassed.
// Written to the build's test-images/ folder for a person to look at. Each picture is also checked
// where it can go wrong: the hero paints all of its area, the larger picture shows the same as the
// smaller one, the MORPH track is filled up to its value, and what the transport changes stays in
// the middle while the side panels stay as they were.

#include "hero/HeroPanel.h"

#include "look/Clock.h"
#include "look/QuillLookAndFeel.h"
#include "processor/ParameterIds.h"
#include "tests/hero/HeroAtmosphereTestAccess.h"
#include "tests/hero/HeroPanelTestAccess.h"
#include "tests/hero/PendulumDisplayTestAccess.h"
#include "tests/support/PlayedMotion.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/gui/PixelChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace
{
using HeroAccess = quill::HeroPanelTestAccess;

// The hero painted whole at a display scale, as the editor's scaled content paints it.
juce::Image paintHero(quill::HeroPanel& panel, float scale)
{
    juce::Image image(juce::Image::ARGB, juce::roundToInt(1100.0f * scale),
                      juce::roundToInt(434.0f * scale), true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    panel.paintEntireComponent(g, false);
    return image;
}

class HeroPanelPictures : public ::testing::Test
{
protected:
    HeroPanelPictures()
    {
        // A swing of sixteen steps, rushing then dragging, between 90 and 150 BPM.
        quill::testing::playMotion(
            playing, {},
            [](std::size_t cell)
            {
                const int step = static_cast<int>(cell / 48);
                return std::round(std::sin(static_cast<float>(step) * 0.45f) * 8.0f) / 10.0f;
            });
        setPlain(processor, paramIds::rushRoom, 180.0f);
        setPlain(processor, paramIds::amount, 0.72f);
        panel = std::make_unique<quill::HeroPanel>(processor);
        panel->setLookAndFeel(&lookAndFeel);
        panel->setBounds(0, 0, 1100, 434);
    }

    ~HeroPanelPictures() override { panel->setLookAndFeel(nullptr); }

    // Runs the displays for `ticks` frames of 33 ms with the beat phase moving at the display's
    // rate from `startPhase` (two beats a second at 120 BPM), or standing while the engine holds.
    void run(int ticks, float startPhase)
    {
        auto& display = processor.displayBlock;
        const float beatsPerTick =
            display.holding.load() ? 0.0f : 0.033f * 2.0f * display.playedRate.load();
        float phase = startPhase;
        for (int i = 0; i < ticks; ++i)
        {
            display.playedBeatPhase.store(phase);
            PendulumDisplayTestAccess::tick(HeroAccess::pendulum(*panel));
            clock.advance(33.0);
            quill::HeroAtmosphereTestAccess::tick(HeroAccess::atmosphere(*panel));
            phase = std::fmod(phase + beatsPerTick, 2.0f);
        }
    }

    // Writes the pictures of a state at both scales and checks what holds in every state;
    // returns the picture at scale 1.
    juce::Image shoot(const juce::String& state)
    {
        SCOPED_TRACE(state);
        const auto atOne = paintHero(*panel, 1.0f);
        const auto larger = paintHero(*panel, 1.5f);
        EXPECT_TRUE(quill::testing::writeTestImage(atOne, "hero-" + state + "@1x.png"));
        EXPECT_TRUE(quill::testing::writeTestImage(larger, "hero-" + state + "@1.5x.png"));

        // Every pixel painted, at both scales.
        EXPECT_EQ(quill::testing::translucentPixels(atOne), 0);
        EXPECT_EQ(quill::testing::translucentPixels(larger), 0);
        // The larger picture is the same picture: areas of 50 x 50 agree on average within 8
        // levels (the scaled artwork and text resample, nothing moves).
        EXPECT_LE(quill::testing::largestScaledDifference(atOne, larger, 1.5f), 8);

        // The MORPH track: the accent up to the value (72 %), not past it. Sampled on the
        // slider's centre line, well away from the thumb.
        const auto& slider = HeroAccess::morphSlider(*panel);
        const auto value = slider.getValue();
        const auto at = [&](double v)
        {
            return atOne.getPixelAt(slider.getX() + juce::roundToInt(slider.getPositionOfValue(v)),
                                    slider.getBounds().getCentreY());
        };
        EXPECT_TRUE(quill::testing::isAccent(at(value * 0.5)))
            << at(value * 0.5).toDisplayString(true);
        EXPECT_FALSE(quill::testing::isAccent(at((value + 1.0) * 0.5 + 0.05)))
            << at((value + 1.0) * 0.5 + 0.05).toDisplayString(true);
        return atOne;
    }

    PlayingProcessor playing;
    QuillstreamProcessor& processor = playing.processor;
    quill::SteppedClock clock;
    quill::QuillLookAndFeel lookAndFeel;
    std::unique_ptr<quill::HeroPanel> panel;
};
} // namespace

TEST_F(HeroPanelPictures, StoppedPlayingOnABeatAndBypassed)
{
    auto& display = processor.displayBlock;

    display.hostPlaying.store(false);
    display.holding.store(true);
    display.playedRate.store(1.0f);
    run(30, 0.3f);
    const auto stopped = shoot("stopped");

    display.holding.store(false);
    display.hostPlaying.store(true);
    display.playedRate.store(1.07f);
    display.displacement.store(-0.42f);
    run(40, 0.9f); // crosses beats at ticks 2 and 16, then a beat three ticks before the picture
    run(4, 1.9f);
    const auto playingOnABeat = shoot("playing-on-a-beat");

    setPlain(processor, paramIds::bypass, 1.0f);
    run(20, 0.2f);
    const auto bypassed = shoot("bypassed");

    // The transport shows in the pendulum (its swing, the readout), not in the side panels
    // with the knobs: those agree within 6 levels between the states, while the pendulum's
    // area differs by more than 20 somewhere.
    const auto pendulum = HeroAccess::pendulum(*panel).getBounds();
    const auto sides = {HeroAccess::slowKnob(*panel).getBounds().getUnion(
                            HeroAccess::dragTitle(*panel).getBounds()),
                        HeroAccess::fastKnob(*panel).getBounds().getUnion(
                            HeroAccess::rushTitle(*panel).getBounds())};
    for (const auto& [name, other] :
         {std::pair{"playing", &playingOnABeat}, {"bypassed", &bypassed}})
    {
        SCOPED_TRACE(name);
        for (const auto side : sides)
            EXPECT_LE(
                quill::testing::channelDifference(quill::testing::averageColour(stopped, side),
                                                  quill::testing::averageColour(*other, side)),
                6);
        int changed = 0;
        for (int y = pendulum.getY(); y + 20 <= pendulum.getBottom(); y += 20)
            for (int x = pendulum.getX(); x + 20 <= pendulum.getRight(); x += 20)
            {
                const juce::Rectangle<int> cell(x, y, 20, 20);
                changed = std::max(changed, quill::testing::channelDifference(
                                                quill::testing::averageColour(stopped, cell),
                                                quill::testing::averageColour(*other, cell)));
            }
        EXPECT_GT(changed, 20);
    }
}
