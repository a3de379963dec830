// The field arc as a component: what it reads, the grips under the mouse with their gestures
// and undo steps, and what it paints.

#include "hero/FieldArc.h"

#include "look/Palette.h"
#include "processor/ParameterIds.h"
#include "tests/hero/FakeHeroArtwork.h"
#include "tests/hero/FieldArcTestAccess.h"
#include "tests/support/PlayedMotion.h"
#include "tests/support/gui/ComponentParts.h"
#include "tests/support/gui/PanelTestKit.h"
#include "tests/support/gui/PixelChecks.h"
#include "tests/support/gui/RepaintRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using quill::FieldArc;
using quill::FieldArcTestAccess;
using Grip = FieldArc::Grip;
using quill::testing::anyPixelNear;
using quill::testing::mouseAt;
using quill::testing::sameRgb;
using quill::testing::strongestPixelNear;

juce::Point<float> onArc(float tempoBpm, float distance = 258.0f)
{
    return quill::arcPoint(quill::tempoToArcAngle(tempoBpm, 120.0f), distance);
}

class FieldArcTest : public ::testing::Test
{
protected:
    FieldArcTest()
    {
        arc = std::make_unique<FieldArc>(processor);
        arc->setBounds(0, 0, 1100, 434);
    }

    void setLimits(float slowBpm, float fastBpm)
    {
        setPlain(processor, paramIds::slowLimit, slowBpm);
        setPlain(processor, paramIds::fastLimit, fastBpm);
    }

    // Plays one block of a drawing of 16 steps, `stepValue(i)` for step i, with the limits at 90
    // and 150 BPM.
    template <typename StepValue> void playSixteenSteps(StepValue stepValue)
    {
        quill::testing::playMotion(
            playing, {}, [&](std::size_t cell) { return stepValue(static_cast<int>(cell / 48)); });
    }

    std::vector<double> publishedRates()
    {
        std::vector<double> rates(768);
        rates.resize(static_cast<std::size_t>(processor.copyWarpSteps(rates.data(), nullptr, 768)));
        return rates;
    }

    // The arc painted whole over a transparent image after a tick of its timer (a paint draws
    // the readings the last repaint asked for was read with); with the plate the arc leaves its
    // track out.
    juce::Image paintArc(bool withPlate = true) { return paintWhole(*arc, withPlate); }

    static juce::Image paintWhole(FieldArc& which, bool withPlate = true)
    {
        FieldArcTestAccess::tick(which);
        FieldArcTestAccess::usePlate(which,
                                     withPlate ? quill::testing::makeHeroPlate() : juce::Image());
        juce::Image image(juce::Image::ARGB, 1100, 434, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        which.paint(g);
        return image;
    }

    // As a window repaints a part of the arc: cleared, then painted clipped to it (the arc is not
    // opaque).
    void paintPart(juce::Image& screen, const juce::RectangleList<int>& part)
    {
        for (const auto& r : part)
            screen.clear(r);
        juce::Graphics g(screen);
        g.reduceClipRegion(part);
        arc->paint(g);
    }

    // What the arc asks to repaint while `action` runs.
    template <typename Action> juce::RectangleList<int> repaintsAskedBy(Action&& action)
    {
        auto& recorder = quill::testing::recordRepaints(*arc);
        action();
        const auto asked = recorder.areas;
        arc->setCachedComponentImage(nullptr);
        return asked;
    }

    PlayingProcessor playing;
    QuillstreamProcessor& processor = playing.processor;
    std::unique_ptr<FieldArc> arc;
};

using quill::testing::helpTextOf;
} // namespace

TEST_F(FieldArcTest, ReadsTheDisplayTheLimitsAndTheRawSwitches)
{
    auto r = FieldArcTestAccess::read(*arc);
    EXPECT_EQ(r.referenceBpm, 120.0f);
    EXPECT_EQ(r.slowBpm, 1.0f);
    EXPECT_EQ(r.fastBpm, 1000.0f);
    EXPECT_FALSE(r.hostTempo);
    EXPECT_FALSE(r.bypassed);
    EXPECT_FALSE(r.dry);
    EXPECT_EQ(arc->getName(), "Playback tempo and limits");

    playing.play(); // the host's 120 BPM, with host sync on
    processor.displayBlock.referenceBpm.store(0.5f);
    processor.displayBlock.playedRate.store(std::numeric_limits<float>::quiet_NaN());
    processor.displayBlock.holding.store(true);
    processor.displayBlock.cycleCounter.store(41);
    r = FieldArcTestAccess::read(*arc);
    EXPECT_TRUE(r.hostTempo);
    EXPECT_EQ(r.referenceBpm, 120.0f);
    EXPECT_TRUE(std::isnan(r.rate)); // only the caption makes it finite
    EXPECT_TRUE(r.holding);
    EXPECT_EQ(r.cycleCounter, 41);

    struct Case
    {
        float mix, bypass;
        bool dry, bypassed;
    };
    for (const auto& c : {Case{0.0001f, 0.0f, true, false}, Case{0.00011f, 0.0f, false, false},
                          Case{0.0f, 0.0f, true, false}, Case{1.0f, 0.5f, false, false},
                          Case{1.0f, 0.51f, false, true}})
    {
        SCOPED_TRACE(testing::Message() << c.mix << " " << c.bypass);
        processor.mixValue->store(c.mix);
        processor.bypassValue->store(c.bypass);
        r = FieldArcTestAccess::read(*arc);
        EXPECT_EQ(r.dry, c.dry);
        EXPECT_EQ(r.bypassed, c.bypassed);
    }
}

TEST_F(FieldArcTest, TheTimerKeepsWhatItLastRepaintedFor)
{
    arc->setHoverIndex(5);
    EXPECT_EQ(arc->getHoverIndex(), 5);
    FieldArcTestAccess::tick(*arc);
    const auto& last = FieldArcTestAccess::lastReadings(*arc);
    EXPECT_EQ(last.hoverIndex, 5);
    EXPECT_EQ(last.referenceBpm, 120.0f);

    processor.displayBlock.cycleCounter.store(3);
    FieldArcTestAccess::tick(*arc);
    EXPECT_EQ(FieldArcTestAccess::lastReadings(*arc).cycleCounter, 3);
}

TEST_F(FieldArcTest, HoveringAGripShowsItsHelpAndTheDraggingHand)
{
    // The default limits (1 and 1000 BPM) hold the grips at the arc's two ends.
    struct Case
    {
        juce::Point<float> at;
        juce::String help;
        bool hand;
    };
    for (const auto& c : {Case{onArc(1.0f), FieldArc::helpTextFor(Grip::slow), true},
                          Case{onArc(1000.0f), FieldArc::helpTextFor(Grip::fast), true},
                          Case{{550.0f, 250.0f}, FieldArc::helpTextFor(Grip::none), false},
                          Case{onArc(1.0f) + juce::Point<float>(0.0f, 21.0f),
                               FieldArc::helpTextFor(Grip::slow), true}})
    {
        SCOPED_TRACE(c.help);
        arc->mouseMove(mouseAt(*arc, c.at));
        EXPECT_EQ(helpTextOf(*arc), c.help);
        EXPECT_EQ(arc->getMouseCursor() == juce::MouseCursor::DraggingHandCursor, c.hand);
        EXPECT_EQ(arc->getMouseCursor() == juce::MouseCursor::NormalCursor, !c.hand);
    }
    EXPECT_TRUE(helpTextOf(*arc).startsWith("Slow limit: drag this grip"));

    arc->mouseExit(mouseAt(*arc, {0.0f, 0.0f}));
    EXPECT_EQ(helpTextOf(*arc), FieldArc::helpTextFor(Grip::none));
    EXPECT_EQ(FieldArcTestAccess::read(*arc).hoverGrip, Grip::none);
}

TEST_F(FieldArcTest, ADragIsOneGestureAndOneUndoStep)
{
    setLimits(90.0f, 150.0f);
    auto* slow = processor.apvts.getParameter(paramIds::slowLimit);
    quill::testing::GestureCounter heard(*slow);
    const auto stepsBefore = processor.undoStack.size();

    arc->mouseDown(mouseAt(*arc, onArc(90.0f)));
    EXPECT_EQ(heard.begins, 1);
    EXPECT_EQ(heard.changes, 0); // a press sets nothing
    EXPECT_EQ(FieldArcTestAccess::dragGrip(*arc), Grip::slow);
    EXPECT_EQ(helpTextOf(*arc), FieldArc::helpTextFor(Grip::slow));

    for (const float tempo : {88.0f, 84.0f, 80.0f})
        arc->mouseDrag(mouseAt(*arc, onArc(tempo, 180.0f), true));
    EXPECT_GE(heard.changes, 3);
    EXPECT_NEAR(rawValue(processor, paramIds::slowLimit), 80.0f, 0.011f);
    EXPECT_EQ(heard.ends, 0);

    arc->mouseUp(mouseAt(*arc, onArc(80.0f, 180.0f)));
    EXPECT_EQ(heard.begins, 1);
    EXPECT_EQ(heard.ends, 1);
    EXPECT_EQ(processor.undoStack.size(), stepsBefore + 1);
    EXPECT_EQ(FieldArcTestAccess::dragGrip(*arc), Grip::none);

    // A press away from both grips begins nothing, and its drag and release change nothing.
    arc->mouseDown(mouseAt(*arc, {550.0f, 250.0f}));
    arc->mouseDrag(mouseAt(*arc, onArc(70.0f, 180.0f), true));
    arc->mouseUp(mouseAt(*arc, onArc(70.0f, 180.0f)));
    EXPECT_EQ(heard.begins, 1);
    EXPECT_EQ(heard.ends, 1);
    EXPECT_NEAR(rawValue(processor, paramIds::slowLimit), 80.0f, 0.011f);
    EXPECT_EQ(processor.undoStack.size(), stepsBefore + 1);
}

TEST_F(FieldArcTest, DestroyingTheArcMidDragClosesItsGesture)
{
    auto* fast = processor.apvts.getParameter(paramIds::fastLimit);
    quill::testing::GestureCounter heard(*fast);
    arc->mouseDown(mouseAt(*arc, onArc(1000.0f)));
    arc->mouseDrag(mouseAt(*arc, onArc(180.0f, 200.0f), true));
    EXPECT_NEAR(rawValue(processor, paramIds::fastLimit), 180.0f, 0.011f);
    ASSERT_EQ(heard.begins, 1);

    arc.reset();
    EXPECT_EQ(heard.ends, 1);

    // With no gesture left open, a change on the message thread is an undo step of its own.
    const auto stepsBefore = processor.undoStack.size();
    setPlain(processor, paramIds::amount, 0.3f);
    EXPECT_EQ(processor.undoStack.size(), stepsBefore + 1);
}

TEST_F(FieldArcTest, GripsAreDarkDiscsRingedInTheirSidesColourOrInAlert)
{
    const juce::Colour gripFill{0xff06080d};
    struct Case
    {
        float slow, fast;
        juce::Colour slowRing, fastRing;
        bool dots;
    };
    for (const auto& c :
         {Case{90.0f, 150.0f, quill::palette::drag, quill::palette::rush, false},
          Case{1.0f, 1000.0f, quill::palette::drag, quill::palette::rush, true},
          Case{130.0f, 1000.0f, quill::palette::alert, quill::palette::alert, true}})
    {
        SCOPED_TRACE(testing::Message() << c.slow << " to " << c.fast);
        setLimits(c.slow, c.fast);
        const auto image = paintArc();

        const auto slowAt = onArc(c.slow);
        const auto fastAt = onArc(c.fast);
        // Beside the centre, away from the chevrons (they point away from the reference).
        EXPECT_EQ(image.getPixelAt(juce::roundToInt(slowAt.x - 7.0f), juce::roundToInt(slowAt.y)),
                  gripFill);
        EXPECT_EQ(image.getPixelAt(juce::roundToInt(fastAt.x + 7.0f), juce::roundToInt(fastAt.y)),
                  gripFill);
        // The ring, 2 units wide around radius 13: some pixel lies wholly inside it.
        const auto ringIs = [&](juce::Point<float> centre, juce::Colour colour)
        {
            return anyPixelNear(image, centre + juce::Point<float>(0.0f, 13.0f),
                                [&](juce::Colour pixel) { return sameRgb(pixel, colour); });
        };
        EXPECT_TRUE(ringIs(slowAt, c.slowRing));
        EXPECT_TRUE(ringIs(fastAt, c.fastRing));

        // Limits past the arc: a dot just beyond each end.
        const auto slowDot = quill::arcPoint(quill::heroArc::slowEndAngle + 0.055f, 258.0f);
        const auto fastDot = quill::arcPoint(quill::heroArc::fastEndAngle - 0.055f, 258.0f);
        const auto slowDotPixel =
            image.getPixelAt(juce::roundToInt(slowDot.x), juce::roundToInt(slowDot.y));
        const auto fastDotPixel =
            image.getPixelAt(juce::roundToInt(fastDot.x), juce::roundToInt(fastDot.y));
        if (c.dots)
        {
            EXPECT_TRUE(sameRgb(fastDotPixel, c.fastRing));
            if (c.slow < 60.0f)
            {
                EXPECT_TRUE(sameRgb(slowDotPixel, c.slowRing));
            }
        }
        else
        {
            EXPECT_EQ(slowDotPixel.getAlpha(), 0);
            EXPECT_EQ(fastDotPixel.getAlpha(), 0);
        }
    }
}

TEST_F(FieldArcTest, StepMarksShowEachRunInItsSidesColour)
{
    playSixteenSteps([](int step) { return step < 6 ? 0.5f : step < 10 ? 0.0f : -0.5f; });
    const auto rates = publishedRates();
    ASSERT_EQ(rates.size(), 16u);
    ASSERT_GT(rates[0], 0.002);
    ASSERT_EQ(rates[6], 0.0);
    ASSERT_LT(rates[10], -0.002);

    const auto image = paintArc();
    struct Case
    {
        int step;
        juce::Colour colour;
        juce::uint8 alpha;
    };
    for (const auto& c : {Case{0, quill::palette::rush, 204}, Case{6, quill::palette::textDim, 255},
                          Case{10, quill::palette::drag, 204}})
    {
        SCOPED_TRACE(c.step);
        const float tempo =
            static_cast<float>(rates[static_cast<std::size_t>(c.step)] + 1.0) * 120.0f;
        // Inside the track's radius, where only the marks draw. One mark per run: a run of
        // six equal steps drawn six times would be nearly opaque.
        const auto pixel = strongestPixelNear(image, onArc(tempo, 250.5f));
        EXPECT_TRUE(sameRgb(pixel, c.colour)) << pixel.toDisplayString(true);
        EXPECT_NEAR(pixel.getAlpha(), c.alpha, 8);
    }
}

TEST_F(FieldArcTest, EightAndEightEqualStepsGiveTwoMarksAndHoverLightsTheirMark)
{
    playSixteenSteps([](int step) { return step < 8 ? 0.5f : -0.5f; });
    const auto rates = publishedRates();
    ASSERT_EQ(rates.size(), 16u);
    const auto markAt = [&](int step, float distance)
    {
        return onArc(static_cast<float>(rates[static_cast<std::size_t>(step)] + 1.0) * 120.0f,
                     distance);
    };

    const auto isHot = [](juce::Colour c)
    { return c.getAlpha() > 200 && sameRgb(c, quill::palette::hot); };

    struct Case
    {
        int hover;
        bool firstLit, secondLit;
    };
    for (const auto& c : {Case{-1, false, false}, Case{3, true, false}, Case{12, false, true},
                          Case{16, false, false}, Case{-7, false, false}})
    {
        SCOPED_TRACE(c.hover);
        arc->setHoverIndex(c.hover);
        const auto image = paintArc();
        EXPECT_EQ(isHot(strongestPixelNear(image, markAt(0, 275.0f))), c.firstLit);
        EXPECT_EQ(isHot(strongestPixelNear(image, markAt(8, 275.0f))), c.secondLit);
        // One mark per run: eight equal steps drawn eight times would be nearly opaque.
        for (const auto& [step, lit] : {std::pair{0, c.firstLit}, std::pair{8, c.secondLit}})
            if (!lit)
            {
                EXPECT_NEAR(strongestPixelNear(image, markAt(step, 250.5f)).getAlpha(), 204, 8);
            }
    }
}

TEST_F(FieldArcTest, RushRoomHatchesTheFastSideUpToWhatItLights)
{
    setLimits(90.0f, 150.0f);
    // Bright hatch pixels inside the fast band between two tempos.
    const auto hatched = [](const juce::Image& image, float fromBpm, float toBpm)
    {
        int count = 0;
        const float from = quill::tempoToArcAngle(fromBpm, 120.0f);
        const float to = quill::tempoToArcAngle(toBpm, 120.0f);
        for (float a = std::min(from, to); a <= std::max(from, to); a += 0.002f)
            for (float r = 254.0f; r <= 262.0f; r += 1.0f)
            {
                const auto p = quill::arcPoint(a, r).roundToInt();
                const auto pixel = image.getPixelAt(p.x, p.y);
                count += pixel.getAlpha() > 200 && pixel.getBrightness() > 0.8f ? 1 : 0;
            }
        return count;
    };

    struct Case
    {
        float rushRoomMs;
        bool nearTopLit, farEndLit;
    };
    for (const auto& c : {Case{0.0f, false, false}, Case{120.0f, true, false},
                          Case{420.0f, true, true}, Case{3000.0f, true, true}})
    {
        SCOPED_TRACE(c.rushRoomMs);
        setPlain(processor, paramIds::rushRoom, c.rushRoomMs);
        const auto image = paintArc();
        // 120 ms lights up to 128.57 BPM. The ranges keep clear of the grips and the top.
        EXPECT_EQ(hatched(image, 122.0f, 126.0f) > 0, c.nearTopLit);
        EXPECT_EQ(hatched(image, 132.0f, 140.0f) > 0, c.farEndLit);
        EXPECT_GT(hatched(image, 100.0f, 115.0f), 0); // the slow side is always lit
    }
}

TEST_F(FieldArcTest, TheArcDrawsItsOwnTrackOnlyWithoutThePlate)
{
    setLimits(90.0f, 150.0f);
    const auto onTrack = onArc(70.0f).roundToInt(); // outside both bands, between two ticks
    EXPECT_EQ(paintArc(false).getPixelAt(onTrack.x, onTrack.y), quill::palette::background);
    EXPECT_EQ(paintArc(true).getPixelAt(onTrack.x, onTrack.y).getAlpha(), 0);
}

// What a tick asks to repaint when the rate or the transport moves holds every pixel that changed:
// the arc painted before and after the tick differs nowhere else, the readouts included, but by
// a level or two where the cursor's stroke from the top keeps its stretch (the stroke is flattened
// anew for its new end, which moves its edge by a 40th of a unit).
TEST_F(FieldArcTest, ATickRepaintsEveryPixelTheRateOrTheTransportChanges)
{
    struct Case
    {
        const char* what;
        std::function<void(QuillstreamProcessor&)> change;
        bool cursorMovesFar;
    };
    const std::vector<Case> cases{
        {"a little faster",
         [](QuillstreamProcessor& p) { p.displayBlock.playedRate.store(1.013f); }, false},
        {"from faster to slower",
         [](QuillstreamProcessor& p) { p.displayBlock.playedRate.store(0.7f); }, true},
        {"a much longer readout",
         [](QuillstreamProcessor& p) { p.displayBlock.playedRate.store(9.0f); }, true},
        {"the engine holds still",
         [](QuillstreamProcessor& p) { p.displayBlock.holding.store(true); }, true},
        {"dry", [](QuillstreamProcessor& p) { p.mixValue->store(0.0f); }, true},
        {"bypassed", [](QuillstreamProcessor& p) { p.bypassValue->store(1.0f); }, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        arc = std::make_unique<FieldArc>(processor);
        arc->setBounds(0, 0, 1100, 434);
        arc->setVisible(true);
        processor.displayBlock.playedRate.store(1.05f);
        processor.displayBlock.holding.store(false);
        processor.displayBlock.referenceBpm.store(120.0f);
        processor.mixValue->store(1.0f);
        processor.bypassValue->store(0.0f);
        FieldArcTestAccess::tick(*arc);
        const auto before = paintArc();
        auto& recorder = quill::testing::recordRepaints(*arc);
        c.change(processor);
        FieldArcTestAccess::tick(*arc);
        const auto after = paintArc();
        const auto difference =
            quill::testing::differencesOutside(before, after, 1.0f, recorder.areas, 2);
        EXPECT_GT(difference.differing, 0);
        EXPECT_EQ(difference.outside, 0)
            << difference.firstOutside.toString() << " by " << difference.largestOutside;
        // A small step of the rate repaints a little of the ring and the playback readout: a
        // twentieth of the arc's area at most.
        if (!c.cursorMovesFar)
        {
            const auto arcArea = FieldArc::arcArea();
            EXPECT_LT(recorder.coveredArea(), arcArea.getWidth() * arcArea.getHeight() / 20)
                << recorder.coveredArea();
        }
        arc->setCachedComponentImage(nullptr);
    }
}

// A paint of a part of the arc (the backdrop's animation repaints under it many times a second)
// draws what the rest of the arc shows, the readings of the timer's last repaint, even when the
// rate has moved since: the cursor and readouts are never drawn in two places. The tick then
// repaints where they move, and the arc comes out as a paint of the whole; the pointer's and the
// hovered step's repaints read afresh.
TEST_F(FieldArcTest, APaintOfAPartDrawsWhatTheRestShowsUntilTheTimerMovesIt)
{
    arc->setVisible(true);
    processor.displayBlock.playedRate.store(1.05f);
    auto screen = paintArc();

    processor.displayBlock.playedRate.store(0.7f);
    const auto before = screen.createCopy();
    paintPart(screen, juce::RectangleList<int>(juce::Rectangle<int>(0, 0, 1100, 200)));
    EXPECT_EQ(quill::testing::differingPixels(screen, before), 0);

    const auto areas = repaintsAskedBy([&] { FieldArcTestAccess::tick(*arc); });
    ASSERT_FALSE(areas.isEmpty());
    paintPart(screen, areas);
    EXPECT_LE(quill::testing::largestDifference(screen, paintArc()), 2);

    // The pointer's and the hovered step's repaints read afresh and ask for all the arc draws.
    processor.displayBlock.playedRate.store(1.3f);
    paintPart(screen, repaintsAskedBy([&] { arc->setHoverIndex(2); }));
    FieldArc fresh(processor);
    fresh.setBounds(arc->getBounds());
    fresh.setHoverIndex(2);
    EXPECT_LE(quill::testing::largestDifference(screen, paintWhole(fresh)), 2);
}

// The backdrop's animation repaints strips of the arc many times a second, in a clip whose bounds
// may hold the whole arc; between a change of the rate or the transport and the tick that shows
// it such a paint draws what the rest of the arc shows, and after the tick's repaints the
// readouts show each new text whole, every pixel as a fresh arc painted whole shows them: never
// the top of one number over the bottom of another, nor the strokes of an old caption.
TEST_F(FieldArcTest, TheReadoutsShowEachNewTextWholeThroughStripsOfRepaint)
{
    struct Change
    {
        const char* what;
        std::function<void(QuillstreamProcessor&)> apply;
    };
    const std::vector<Change> changes{
        {"81.6", [](QuillstreamProcessor& p) { p.displayBlock.playedRate.store(0.68f); }},
        {"132.8", [](QuillstreamProcessor& p) { p.displayBlock.playedRate.store(1.1066667f); }},
        {"the engine holds still",
         [](QuillstreamProcessor& p) { p.displayBlock.holding.store(true); }},
        {"playing slower",
         [](QuillstreamProcessor& p)
         {
             p.displayBlock.holding.store(false);
             p.displayBlock.playedRate.store(0.9f);
         }},
        {"bypassed", [](QuillstreamProcessor& p) { p.bypassValue->store(1.0f); }},
        {"dry",
         [](QuillstreamProcessor& p)
         {
             p.bypassValue->store(0.0f);
             p.mixValue->store(0.0f);
         }},
        {"wet and much faster",
         [](QuillstreamProcessor& p)
         {
             p.mixValue->store(1.0f);
             p.displayBlock.playedRate.store(1.77f);
         }},
    };
    arc->setVisible(true);
    processor.displayBlock.playedRate.store(1.05f);
    auto screen = paintArc();
    // Strips across the readouts, whose bounds hold all the arc.
    juce::RectangleList<int> strips;
    for (const auto& strip : {juce::Rectangle<int>(0, 0, 1100, 12),
                              {0, 19, 1100, 6},
                              {0, 36, 1100, 5},
                              {0, 300, 1100, 134}})
        strips.add(strip);
    ASSERT_TRUE(strips.getBounds().contains(FieldArc::arcArea()));

    for (const auto& change : changes)
    {
        SCOPED_TRACE(change.what);
        change.apply(processor);
        paintPart(screen, strips);
        paintPart(screen, repaintsAskedBy([&] { FieldArcTestAccess::tick(*arc); }));
        FieldArc fresh(processor);
        fresh.setBounds(arc->getBounds());
        EXPECT_LE(quill::testing::largestDifference(screen, paintWhole(fresh)), 2);
    }
}
