/*
 * Drives a vertical bar that edits the amount parameter by press, drag, double click and wheel,
 * and checks both the value and the host gestures around it. A press sets the value from the
 * pointer's distance to the centre line and keeps its gesture open until release. Wheel notches
 * share one gesture, which a timer closes after a rest, or which a mouse exit, a right press or
 * the bar's destruction closes early. Whatever the path, each begin needs its end. The last tests
 * paint the bar into images and read pixels back.
 */
#include "canvas/MorphBar.h"

#include "look/Clock.h"
#include "look/Palette.h"
#include "processor/ParameterIds.h"
#include "tests/canvas/CanvasTestKit.h"

#include <gtest/gtest.h>

#include <memory>

using namespace canvaskit;

namespace
{
struct MorphBarFixture : ::testing::Test
{
    // At this height the centre line is y 100 and each pixel away from it is worth 0.01.
    MorphBarFixture() { bar.setSize(16, 200); }

    void setAmount(float value) { amount.setValueNotifyingHost(amount.convertTo0to1(value)); }
    float value() const { return amount.convertFrom0to1(amount.getValue()); }

    QuillstreamProcessor processor;
    juce::RangedAudioParameter& amount = *processor.apvts.getParameter(paramIds::amount);
    quill::MorphBar bar{amount};
};

// Neither a mouse button nor a modifier key is held, as in a plain scroll; scrolls made with
// either go to the parent instead.
juce::ModifierKeys noButtons()
{
    return juce::ModifierKeys{};
}
} // namespace

TEST(MorphBar, APressSetsTheDistanceFromTheCentreLine)
{
    struct Case
    {
        float y, height, expected;
    };
    // The result is the distance from the centre over half the height, at most 1: y 50 of 200 is
    // 50 / 100 = 0.5, and y -40 would be 1.4 but gives 1. For a 1 px bar the divisor is 1 rather
    // than 0.5, so y 1 gives 0.5.
    for (const auto c : {Case{100, 200, 0.0f}, Case{0, 200, 1.0f}, Case{200, 200, 1.0f},
                         Case{50, 200, 0.5f}, Case{150, 200, 0.5f}, Case{-40, 200, 1.0f},
                         Case{1, 1, 0.5f}, Case{0.5f, 1, 0.0f}, Case{3, 1, 1.0f}})
    {
        SCOPED_TRACE(::testing::Message() << "y " << c.y << " of " << c.height);
        EXPECT_FLOAT_EQ(quill::MorphBar::amountAtY(c.y, c.height), c.expected);
    }
}

TEST_F(MorphBarFixture, EachPressAndReleaseIsOneGesture)
{
    GestureCounter gestures(amount);
    // The last two presses lie on opposite sides of the centre and both give 0.5, so the fourth
    // gesture counts although the value does not change.
    for (const auto& [y, expected] : {std::pair{100.0f, 0.0f}, std::pair{0.0f, 1.0f},
                                      std::pair{150.0f, 0.5f}, std::pair{50.0f, 0.5f}})
    {
        bar.mouseDown(mouseEvent(bar, {8, y}));
        EXPECT_FLOAT_EQ(value(), expected);
        bar.mouseUp(mouseEvent(bar, {8, y}));
    }
    EXPECT_EQ(gestures.begins, 4);
    EXPECT_EQ(gestures.ends, 4);

    // A drag follows the pointer inside the press's gesture.
    bar.mouseDown(mouseEvent(bar, {8, 100}));
    // 80 px below the centre gives 80 / 100 = 0.8, with no second begin.
    bar.mouseDrag(mouseEvent(bar, {8, 180}));
    EXPECT_FLOAT_EQ(value(), 0.8f);
    bar.mouseUp(mouseEvent(bar, {8, 180}));
    EXPECT_EQ(gestures.begins, 5);
    EXPECT_EQ(gestures.ends, 5);
}

TEST_F(MorphBarFixture, ARightPressSetsNothingButClosesAWheelBurst)
{
    quill::SteppedClock clock;
    setAmount(0.5f);
    GestureCounter gestures(amount);

    bar.mouseWheelMove(mouseEvent(bar, {8, 50}, noButtons()), wheel(x11Notch));
    ASSERT_TRUE(bar.isWheelGestureOpen());
    // At y 0 a left press would set 1.0. The right press keeps the wheel's 0.55 and ends the burst
    // at once, without waiting for the timer.
    bar.mouseDown(mouseEvent(bar, {8, 0}, juce::ModifierKeys::rightButtonModifier));

    EXPECT_FALSE(bar.isWheelGestureOpen());
    EXPECT_FALSE(bar.isTimerRunning());
    EXPECT_EQ(gestures.begins, 1);
    EXPECT_EQ(gestures.ends, 1);
    EXPECT_NEAR(value(), 0.55f, 1e-6f);
}

TEST_F(MorphBarFixture, ADoubleClickIsAPressGestureThenOneGestureToTheDefault)
{
    GestureCounter gestures(amount);
    const auto left = juce::ModifierKeys::leftButtonModifier;

    bar.mouseDown(mouseEvent(bar, {8, 150}, left, 1));
    bar.mouseUp(mouseEvent(bar, {8, 150}, left, 1));
    EXPECT_FLOAT_EQ(value(), 0.5f);
    // At y 190 an ordinary press would set 0.9. The click count of 2 holds it back, and the
    // gesture count stays at 1 through the release.
    bar.mouseDown(mouseEvent(bar, {8, 190}, left, 2)); // the second press sets nothing
    EXPECT_FLOAT_EQ(value(), 0.5f);
    bar.mouseUp(mouseEvent(bar, {8, 190}, left, 2));
    EXPECT_EQ(gestures.begins, 1);
    EXPECT_EQ(gestures.ends, 1);

    // JUCE reports a double click after the second release, so the reset to the default 1.0 needs
    // a gesture of its own.
    bar.mouseDoubleClick(mouseEvent(bar, {8, 190}, left, 2));
    EXPECT_FLOAT_EQ(value(), 1.0f);
    EXPECT_EQ(gestures.begins, 2);
    EXPECT_EQ(gestures.ends, 2);
}

TEST_F(MorphBarFixture, AWheelNotchMovesMorphByAFiftiethUpOrDown)
{
    quill::SteppedClock clock;
    setAmount(0.5f);

    // One notch is worth 0.05 whichever side of the centre the pointer is on: up to 0.55, then two
    // down to 0.45.
    bar.mouseWheelMove(mouseEvent(bar, {8, 50}, noButtons()), wheel(x11Notch));
    EXPECT_NEAR(value(), 0.55f, 1e-6f);
    bar.mouseWheelMove(mouseEvent(bar, {8, 50}, noButtons()), wheel(-x11Notch));
    bar.mouseWheelMove(mouseEvent(bar, {8, 50}, noButtons()), wheel(-x11Notch));
    EXPECT_NEAR(value(), 0.45f, 1e-6f);

    // With isReversed set, the same positive delta lowers the value, here from 0.45 to 0.40.
    auto reversed = wheel(x11Notch);
    reversed.isReversed = true;
    bar.mouseWheelMove(mouseEvent(bar, {8, 50}, noButtons()), reversed);
    EXPECT_NEAR(value(), 0.40f, 1e-6f);

    // Inertial events are dropped, so the value stays at 0.40.
    auto inertial = wheel(x11Notch);
    inertial.isInertial = true;
    bar.mouseWheelMove(mouseEvent(bar, {8, 50}, noButtons()), inertial);
    EXPECT_NEAR(value(), 0.40f, 1e-6f);
}

TEST_F(MorphBarFixture, ScrollingPastEitherEndOpensNoGesture)
{
    quill::SteppedClock clock;
    // At either limit a further notch cannot change the value, so neither a gesture nor the timer
    // that would close it may start.
    for (const auto& [start, delta] : {std::pair{1.0f, x11Notch}, std::pair{0.0f, -x11Notch}})
    {
        setAmount(start);
        GestureCounter gestures(amount);
        bar.mouseWheelMove(mouseEvent(bar, {8, 50}, noButtons()), wheel(delta));
        EXPECT_FALSE(bar.isWheelGestureOpen());
        EXPECT_FALSE(bar.isTimerRunning());
        EXPECT_EQ(gestures.begins, 0);
        EXPECT_FLOAT_EQ(value(), start);
    }
}

TEST_F(MorphBarFixture, ModifiedSidewaysAndMidPressScrollsReachTheParent)
{
    RecordingParent parent;
    parent.setSize(100, 300);
    parent.addAndMakeVisible(bar);
    setAmount(0.5f);
    GestureCounter gestures(amount);

    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    bar.mouseWheelMove(mouseEvent(bar, {8, 50}, shift), wheel(x11Notch));
    bar.mouseWheelMove(mouseEvent(bar, {8, 50}, ctrl), wheel(x11Notch));
    // The sideways part, 0.2, outweighs the vertical 0.05, so the whole event goes to the parent
    // even though it has a vertical share.
    bar.mouseWheelMove(mouseEvent(bar, {8, 50}, noButtons()), wheel(0.05f, 0.2f));
    ASSERT_EQ(parent.received.size(), 3u);
    EXPECT_EQ(parent.received[2].deltaX, 0.2f);

    // The press at y 150 sets the 0.5 that is already there, so a notch wrongly applied during it
    // would show in the value.
    bar.mouseDown(mouseEvent(bar, {8, 150}));
    bar.mouseWheelMove(mouseEvent(bar, {8, 150}), wheel(x11Notch));
    bar.mouseUp(mouseEvent(bar, {8, 150}));

    ASSERT_EQ(parent.received.size(), 4u);
    EXPECT_EQ(parent.received[0].deltaY, x11Notch); // passed on as it came
    EXPECT_FLOAT_EQ(value(), 0.5f);
    EXPECT_EQ(gestures.begins, 1); // the press only
    EXPECT_EQ(gestures.ends, 1);
    // The bar belongs to the fixture and outlives this local parent, so it is detached first.
    parent.removeChildComponent(&bar);
}

TEST_F(MorphBarFixture, AWheelBurstIsOneGestureEndingAtRestOrOnExit)
{
    // The timer ticks every 50 ms at some phase against the last notch: whatever the phase, the
    // gesture ends 350 to 400 ms after it.
    for (const double phaseMs : {0.0, 1.0, 17.0, 33.0, 49.0})
    {
        SCOPED_TRACE(::testing::Message() << "tick phase " << phaseMs);
        quill::SteppedClock clock;
        setAmount(0.2f);
        GestureCounter gestures(amount);

        // Notches 100 ms apart are closer than the rest that ends a burst, so the four share one
        // gesture and add 4 x 0.05 to 0.2.
        for (int notch = 0; notch < 4; ++notch)
        {
            bar.mouseWheelMove(mouseEvent(bar, {8, 50}, noButtons()), wheel(x11Notch));
            if (notch < 3)
                clock.advance(100.0);
        }
        EXPECT_EQ(gestures.begins, 1);
        EXPECT_TRUE(bar.isTimerRunning());
        EXPECT_NEAR(value(), 0.4f, 1e-6f);

        // No time passes after the fourth notch, so this is the moment the rest is measured from.
        const double lastNotch = clock.now();
        clock.advance(phaseMs);
        // The 1000 ms limit stops the loop if the gesture never closes, so the checks below fail
        // instead of hanging.
        while (bar.isWheelGestureOpen() && clock.now() < lastNotch + 1000.0)
        {
            static_cast<juce::Timer&>(bar).timerCallback();
            // The clock stands still once the gesture has closed, which leaves it at the closing
            // tick. With phase 49, the tick at 349 ms is too early and the one at 399 ms closes;
            // with phase 0 the tick at exactly 350 ms already does.
            if (bar.isWheelGestureOpen())
                clock.advance(50.0);
        }
        EXPECT_GE(clock.now() - lastNotch, 350.0);
        EXPECT_LT(clock.now() - lastNotch, 400.0);
        EXPECT_EQ(gestures.ends, 1);
        EXPECT_FALSE(bar.isTimerRunning());
    }

    quill::SteppedClock clock;
    GestureCounter gestures(amount);
    bar.mouseWheelMove(mouseEvent(bar, {8, 50}, noButtons()), wheel(-x11Notch));
    // x 30 is outside the 16 px bar. The exit closes the gesture without any clock advance or
    // timer tick.
    bar.mouseExit(mouseEvent(bar, {30, 50}, noButtons()));
    EXPECT_EQ(gestures.begins, 1);
    EXPECT_EQ(gestures.ends, 1);
    EXPECT_FALSE(bar.isWheelGestureOpen());
}

TEST_F(MorphBarFixture, DestroyingTheBarEndsTheGestureItOpened)
{
    quill::SteppedClock clock;
    setAmount(0.5f);
    GestureCounter gestures(amount);
    {
        // Each bar dies at the end of its own block with its gesture still open: this one has had
        // no release, the next one no rest.
        quill::MorphBar dragged(amount);
        dragged.setSize(16, 200);
        dragged.mouseDown(mouseEvent(dragged, {8, 20}));
    }
    {
        quill::MorphBar scrolled(amount);
        scrolled.setSize(16, 200);
        // The press above left the value at 0.8, which leaves room for a notch; at 1.0 no gesture
        // would open and the count would stay at 1.
        scrolled.mouseWheelMove(mouseEvent(scrolled, {8, 20}, noButtons()), wheel(x11Notch));
    }
    EXPECT_EQ(gestures.begins, 2);
    EXPECT_EQ(gestures.ends, 2);
}

TEST_F(MorphBarFixture, TheEdgeMarksMeetAtTheCentreAtZeroAndSitAtTheEndsAtFull)
{
    const auto markAt = [this](float amountValue, int y)
    {
        setAmount(amountValue);
        // The image starts out transparent, so any alpha above 0 means that paint() drew there.
        juce::Image image(juce::Image::ARGB, 16, 200, true);
        juce::Graphics g(image);
        bar.paint(g);
        // x 0 lies left of the band: only an edge mark paints there.
        return image.getPixelAt(0, y).getAlpha() > 0;
    };
    EXPECT_TRUE(markAt(0.0f, 99));
    EXPECT_TRUE(markAt(0.0f, 100));
    EXPECT_FALSE(markAt(0.0f, 0));
    EXPECT_FALSE(markAt(0.0f, 199));
    EXPECT_TRUE(markAt(1.0f, 0));
    EXPECT_TRUE(markAt(1.0f, 199));
    EXPECT_FALSE(markAt(1.0f, 100));
    // At half, the band covers 50 px on each side of the centre, from y 50 to y 150, so its
    // outermost pixel rows are 50 and 149.
    EXPECT_TRUE(markAt(0.5f, 50));
    EXPECT_TRUE(markAt(0.5f, 149));
}

TEST_F(MorphBarFixture, PaintsTheLitBandAtNoneHalfAndFull)
{
    constexpr int scale = 3;
    // Each of the three columns is 40 x 220 units, so the 16 x 200 bar sits centred with margins
    // of 12 and 10.
    juce::Image sheet(juce::Image::ARGB, 3 * 40 * scale, 220 * scale, true);
    {
        juce::Graphics g(sheet);
        g.fillAll(quill::palette::panel);
        int column = 0;
        for (const float a : {0.0f, 0.5f, 1.0f})
        {
            setAmount(a);
            g.saveState();
            // The offset is multiplied by the scale because it applies after scaling: column 1
            // starts at (40 + 12) * 3 = 156 px. Restoring the state afterwards keeps the
            // transforms from piling up.
            g.addTransform(juce::AffineTransform::scale(static_cast<float>(scale))
                               .translated(static_cast<float>((column * 40 + 12) * scale),
                                           static_cast<float>(10 * scale)));
            bar.paint(g);
            g.restoreState();
            ++column;
        }
    }
    // The RUSH half at half MORPH: rush colour at alpha 0.55 over the trough, 50 px above centre.
    setAmount(0.5f);
    juce::Image single(juce::Image::ARGB, 16, 200, true);
    {
        juce::Graphics g(single);
        bar.paint(g);
    }
    // The lit part above the centre spans y 50 to 100 at this amount. y 70 falls inside it, while
    // y 30, read below, lies beyond it and must show the bare trough colour.
    const auto lit = single.getPixelAt(8, 70);
    const auto expected =
        quill::palette::groove.overlaidWith(quill::palette::rush.withAlpha(0.55f));
    // A difference of 2 per channel leaves room for rounding in the blend; the unlit pixel
    // involves no blend and is compared exactly.
    EXPECT_NEAR(lit.getRed(), expected.getRed(), 2);
    EXPECT_NEAR(lit.getGreen(), expected.getGreen(), 2);
    EXPECT_EQ(single.getPixelAt(8, 30).getARGB(), quill::palette::groove.getARGB());

    EXPECT_TRUE(quill::testing::writeTestImage(sheet, "morph-bar-0-50-100.png"));
}
