// What the hero's displays ask to repaint, recorded at each display instead of painted: with the
// transport standing still nothing that stands still asks for paint; only the atmosphere's slow
// drift does.

#include "hero/HeroPanel.h"

#include "look/Clock.h"
#include "tests/hero/FieldArcTestAccess.h"
#include "tests/hero/HeroAtmosphereTestAccess.h"
#include "tests/hero/HeroPanelTestAccess.h"
#include "tests/hero/PendulumDisplayTestAccess.h"
#include "tests/support/PlayedMotion.h"
#include "tests/support/gui/RepaintRecorder.h"

#include <gtest/gtest.h>

namespace
{
using HeroAccess = quill::HeroPanelTestAccess;

using quill::testing::RepaintRecorder;

RepaintRecorder& record(juce::Component& component)
{
    return quill::testing::recordRepaints(component); // the component owns it; this repaints it
}

class HeroRepaints : public ::testing::Test
{
protected:
    HeroRepaints()
    {
        quill::testing::playMotion(playing, {}, [](std::size_t) { return 0.3f; });
        panel.setBounds(0, 0, 1100, 434);
    }

    // A second of the displays' timers as they run in the editor: the pendulum every 16 ms,
    // the arc and the atmosphere every 33 ms, on the editor's clock.
    void runOneSecond()
    {
        for (int ms = 0; ms < 1000; ++ms)
        {
            clock.advance(1.0);
            if (ms % 16 == 0)
                PendulumDisplayTestAccess::tick(HeroAccess::pendulum(panel));
            if (ms % 33 == 0)
            {
                quill::FieldArcTestAccess::tick(panel.fieldArc);
                quill::HeroAtmosphereTestAccess::tick(HeroAccess::atmosphere(panel));
            }
        }
    }

    PlayingProcessor playing;
    QuillstreamProcessor& processor = playing.processor;
    quill::SteppedClock clock;
    quill::HeroPanel panel{processor};
};
} // namespace

TEST_F(HeroRepaints, AStillTransportRepaintsOnlyTheAtmospheresDrift)
{
    for (const bool holding : {false, true})
    {
        SCOPED_TRACE(holding ? "the engine holds still" : "the host stopped, the engine idles");
        auto& display = processor.displayBlock;
        display.hostPlaying.store(false);
        display.holding.store(holding);
        display.playedBeatPhase.store(0.7f);
        runOneSecond(); // the displays take in the still state

        auto& pendulum = record(HeroAccess::pendulum(panel));
        auto& arc = record(panel.fieldArc);
        auto& atmosphere = record(HeroAccess::atmosphere(panel));
        runOneSecond();

        EXPECT_EQ(pendulum.requests, 0) << pendulum.areas.getBounds().toString();
        EXPECT_EQ(arc.requests, 0) << arc.areas.getBounds().toString();
        // The glow and the motes drift on: the atmosphere repaints, and never outside the part
        // of the hero where they can show.
        EXPECT_GT(atmosphere.requests, 0);
        EXPECT_TRUE(juce::Rectangle<int>(110, 0, 880, 330).contains(atmosphere.areas.getBounds()))
            << atmosphere.areas.getBounds().toString();

        for (auto* component : {static_cast<juce::Component*>(&HeroAccess::pendulum(panel)),
                                static_cast<juce::Component*>(&panel.fieldArc),
                                static_cast<juce::Component*>(&HeroAccess::atmosphere(panel))})
            component->setCachedComponentImage(nullptr);
    }
}

TEST_F(HeroRepaints, APlayingPendulumRepaintsWhereItSwingsOnly)
{
    auto& display = processor.displayBlock;
    display.hostPlaying.store(true);
    display.playedBeatPhase.store(0.2f);
    runOneSecond();

    auto& pendulum = record(HeroAccess::pendulum(panel));
    display.playedBeatPhase.store(0.24f);
    PendulumDisplayTestAccess::tick(HeroAccess::pendulum(panel));
    ASSERT_GT(pendulum.requests, 0);
    // The rod and the bob near the right end of the swing, not the whole display, nor the whole
    // box the rod sweeps: the rod's pieces, the bob and the ghosts where they were and are.
    const auto area = pendulum.areas.getBounds();
    EXPECT_GT(area.getX(), 150) << area.toString();
    EXPECT_LT(area.getWidth() * area.getHeight(), 400 * 225 / 2) << area.toString();
    EXPECT_LT(pendulum.coveredArea(), 400 * 225 / 8) << pendulum.coveredArea();
    HeroAccess::pendulum(panel).setCachedComponentImage(nullptr);
}
