// Pictures of the whole hero, as the editor shows it (its look-and-feel, the embedded artwork),
// at display scales 1 and 1.5: the transport stopped, playing just after a beat, and bypassed.
// Written to the build's test-images/ folder for a person to look at; the checks here only make
// sure the pictures were written.

#include "panels/HeroPanel.h"

#include "look/Clock.h"
#include "look/QuillLookAndFeel.h"
#include "processor/ParameterIds.h"
#include "tests/panels/HeroAtmosphereTestAccess.h"
#include "tests/panels/HeroPanelTestAccess.h"
#include "tests/panels/PendulumDisplayTestAccess.h"
#include "tests/panels/PlayedMotion.h"
#include "tests/support/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using Access = quill::HeroPanelTestAccess;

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
            PendulumDisplayTestAccess::tick(Access::pendulum(*panel));
            clock.advance(33.0);
            quill::HeroAtmosphereTestAccess::tick(Access::atmosphere(*panel));
            phase = std::fmod(phase + beatsPerTick, 2.0f);
        }
    }

    void shoot(const juce::String& state)
    {
        for (const float scale : {1.0f, 1.5f})
            EXPECT_TRUE(quill::testing::writeTestImage(
                paintHero(*panel, scale),
                "hero-" + state + (scale > 1.0f ? "@1.5x.png" : "@1x.png")));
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
    shoot("stopped");

    display.holding.store(false);
    display.hostPlaying.store(true);
    display.playedRate.store(1.07f);
    display.displacement.store(-0.42f);
    run(40, 0.9f); // crosses beats at ticks 2 and 16, then a beat three ticks before the picture
    run(4, 1.9f);
    shoot("playing-on-a-beat");

    setPlain(processor, paramIds::bypass, 1.0f);
    run(20, 0.2f);
    shoot("bypassed");
}
