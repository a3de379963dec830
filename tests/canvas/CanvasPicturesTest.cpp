// Pictures of the canvas for a person to look at, in the build folder's test-images: empty; a
// drawing playing, at the deck's size and the window's; a hovered step with its card; a block
// selected; the balance card; a zoomed view.

#include "canvas/PaintCanvas.h"

#include "deck/ControlDeck.h"
#include "processor/ParameterIds.h"
#include "tests/canvas/CanvasTestKit.h"
#include "tests/canvas/CanvasWidgets.h"
#include "tests/canvas/PaintCanvasTestAccess.h"
#include "tests/support/gui/PixelChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace canvaskit;
using Access = PaintCanvasTestAccess;

namespace
{
// 32 steps over two bars: a swell of RUSH, a dip of DRAG, a few accents; RUSH somewhat over.
float phrase(int cell)
{
    const int step = cell / 24;
    const double wave = std::sin(2.0 * juce::MathConstants<double>::pi * (step + 0.5) / 16.0);
    const double accent = step % 8 == 6 ? 0.35 : 0.0;
    return static_cast<float>(juce::jlimit(-1.0, 1.0, 0.72 * wave + 0.12 + accent));
}

// The large window's canvas at its usual size, ticked once.
void makeWindow(PaintCanvas& canvas, int width = 858, int height = 446)
{
    canvas.stopTimer();
    canvas.useModeRow();
    canvas.showLowerStrip();
    canvas.showGridControls();
    canvas.setSize(width, height);
    Access::tick(canvas);
}

// A processor playing the phrase over two bars of drum knocks at 120 BPM, limits 60 and 240.
struct PlayingPhrase : ::testing::Test
{
    PlayingPhrase()
    {
        setPlain(processor, paramIds::cycle, 6.0f); // "2 Bars"
        setPlain(processor, paramIds::grid, 5.0f);  // "1/16 Bar": 32 steps
        setPlain(processor, paramIds::slowLimit, 60.0f);
        setPlain(processor, paramIds::fastLimit, 240.0f);
        setPlain(processor, paramIds::amount, 0.8f);
        drawCells(processor, [](int i) { return phrase(i); });
        audio.input = beatKnocks;
        audio.playFor(5300.0); // a cycle and a third: the meter holds a whole cycle
    }

    QuillstreamProcessor processor;
    AudioRun audio{processor};
};

void writePicture(juce::Component& component, const char* name, float scale = 2.0f)
{
    EXPECT_TRUE(quill::testing::writeTestImage(snapshot(component, scale), name)) << name;
}

// The deck's own canvas (at twice the scale) and the window's canvas: "<name>-deck.png" and
// "<name>-window.png". Returns the window's picture at its own scale.
juce::Image pictureDeckAndWindow(QuillstreamProcessor& processor, const juce::String& name)
{
    quill::ControlDeck deck(processor);
    deck.setBounds(0, 0, 1100, 388);
    deck.canvas.stopTimer();
    Access::tick(deck.canvas);
    writePicture(deck.canvas, (name + "-deck.png").toRawUTF8());

    PaintCanvas window(processor);
    makeWindow(window);
    writePicture(window, (name + "-window.png").toRawUTF8(), 1.0f);
    writePicture(window, (name + "-window-2x.png").toRawUTF8());
    return snapshot(window);
}

// The pixel of `picture` (of `canvas`, at its own scale) at the middle of step k of the phrase's
// 32, `above` pixels above the zero line (negative: below).
juce::Colour stepPixel(const juce::Image& picture, const PaintCanvas& canvas, int k, float above)
{
    const float x = canvas.xFromPosition((k + 0.5) / 32.0);
    const float y = canvas.plotBounds().getCentreY() - above;
    return picture.getPixelAt(static_cast<int>(x), static_cast<int>(y));
}

// Each channel of `a` within `tolerance` of `b`'s.
bool nearColour(juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance &&
           std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

// Each channel of `lighter` at least `margin` above `darker`'s.
bool lighterBy(juce::Colour lighter, juce::Colour darker, int margin)
{
    return lighter.getRed() >= darker.getRed() + margin &&
           lighter.getGreen() >= darker.getGreen() + margin &&
           lighter.getBlue() >= darker.getBlue() + margin;
}
} // namespace

TEST(CanvasPictures, Empty)
{
    QuillstreamProcessor processor;
    const auto picture = pictureDeckAndWindow(processor, "canvas-empty");

    // Nothing drawn: the field reads alike across the cycle, on each side of the zero line, and
    // nothing is as light as a drawn step (tolerance 2 levels a channel; brightness under 0.15).
    PaintCanvas window(processor);
    makeWindow(window);
    for (const float above : {60.0f, -90.0f})
    {
        EXPECT_TRUE(nearColour(stepPixel(picture, window, 4, above),
                               stepPixel(picture, window, 20, above), 2))
            << above;
        EXPECT_LT(stepPixel(picture, window, 12, above).getBrightness(), 0.15f) << above;
    }
}

TEST_F(PlayingPhrase, PicturesAtTheDeckAndWindowSizes)
{
    const auto picture = pictureDeckAndWindow(processor, "canvas-playing");

    // The swell of RUSH (step 4) fills above the zero line, lighter than the field beside it over
    // the dip (step 12) by at least 50 levels a channel; the dip of DRAG fills below it in its
    // blue-green, green and blue each at least 50 levels over red. The phrase's two bars draw
    // alike (2 levels a channel).
    PaintCanvas window(processor);
    makeWindow(window);
    const auto rush = stepPixel(picture, window, 4, 60.0f);
    const auto drag = stepPixel(picture, window, 12, -90.0f);
    EXPECT_TRUE(lighterBy(rush, stepPixel(picture, window, 12, 60.0f), 50))
        << rush.toDisplayString(false);
    EXPECT_GE(drag.getGreen() - drag.getRed(), 50) << drag.toDisplayString(false);
    EXPECT_GE(drag.getBlue() - drag.getRed(), 50) << drag.toDisplayString(false);
    EXPECT_TRUE(nearColour(rush, stepPixel(picture, window, 20, 60.0f), 2));
    EXPECT_TRUE(nearColour(drag, stepPixel(picture, window, 28, -90.0f), 2));

    PaintCanvas largest(processor);
    makeWindow(largest, 1084, 844);
    writePicture(largest, "canvas-playing-largest.png", 1.0f);
}

TEST_F(PlayingPhrase, PictureOfAHoveredStepWithItsCard)
{
    PaintCanvas window(processor);
    makeWindow(window);
    const auto plot = window.plotBounds();
    const auto unhovered = snapshot(window);
    // Over the swell of RUSH, beyond MORPH's reach.
    window.mouseMove(
        mouseEvent(window, {plot.getX() + plot.getWidth() * 0.14f, plot.getY() + 30.0f}, {}));
    Access::tick(window);
    writePicture(window, "canvas-hovered-step.png", 1.0f);
    writePicture(window, "canvas-hovered-step-2x.png");
    // The card shows: at least a 60 x 40 area changes by more than 8 levels.
    const auto rush = snapshot(window);
    EXPECT_GT(quill::testing::changedPixels(unhovered, rush, unhovered.getBounds(), 8), 60 * 40);

    window.mouseMove(mouseEvent(window, {plot.getRight() - 40.0f, plot.getBottom() - 50.0f}, {}));
    Access::tick(window);
    writePicture(window, "canvas-hovered-drag-step.png", 1.0f);
    // The card follows to the DRAG step: the right half changes where it now stands.
    const auto drag = snapshot(window);
    const auto rightHalf = unhovered.getBounds().withTrimmedLeft(unhovered.getWidth() / 2);
    EXPECT_GT(quill::testing::changedPixels(rush, drag, rightHalf, 8), 60 * 40);
}

TEST_F(PlayingPhrase, PictureOfABlockSelected)
{
    PaintCanvas window(processor);
    makeWindow(window);
    window.blockEditor().selectUnits(8, 13);
    window.blockEditor().hover(window.moveGripBounds().getCentre(), false); // the grip lit
    Access::tick(window);
    writePicture(window, "canvas-block.png", 1.0f);

    // The block lightens the DRAG it holds (step 12) against the same DRAG outside it (step 28)
    // by at least 5 levels a channel; its move grip is a light ring on a dark disc (at least 10
    // pixels above brightness 0.8 and 10 under 0.1).
    const auto picture = snapshot(window);
    EXPECT_TRUE(lighterBy(stepPixel(picture, window, 12, -40.0f),
                          stepPixel(picture, window, 28, -40.0f), 5));
    const auto grip = window.moveGripBounds().getSmallestIntegerContainer();
    ASSERT_FALSE(grip.isEmpty());
    int light = 0;
    int dark = 0;
    for (int y = grip.getY(); y < grip.getBottom(); ++y)
        for (int x = grip.getX(); x < grip.getRight(); ++x)
        {
            const float brightness = picture.getPixelAt(x, y).getBrightness();
            light += brightness > 0.8f ? 1 : 0;
            dark += brightness < 0.1f ? 1 : 0;
        }
    EXPECT_GE(light, 10);
    EXPECT_GE(dark, 10);
}

TEST_F(PlayingPhrase, PictureOfTheBalanceCard)
{
    PaintCanvas window(processor);
    makeWindow(window);
    const auto without = snapshot(window);
    canvaswidgets::hoverMeterChip(window);
    writePicture(window, "canvas-balance-card.png", 1.0f);

    // The card covers a good part of its box (at least a quarter of its pixels change) and
    // nothing further than 8 px from it.
    const auto with = snapshot(window);
    const auto card = window.balanceCardBounds().getSmallestIntegerContainer();
    ASSERT_FALSE(card.isEmpty());
    const auto reach = card.expanded(8);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < with.getHeight(); ++y)
        for (int x = 0; x < with.getWidth(); ++x)
            if (with.getPixelAt(x, y) != without.getPixelAt(x, y))
                (reach.contains(x, y) ? inside : outside) += 1;
    EXPECT_GE(inside, card.getWidth() * card.getHeight() / 4);
    EXPECT_EQ(outside, 0);
}

TEST_F(PlayingPhrase, PictureOfAZoomedView)
{
    PaintCanvas window(processor);
    makeWindow(window);
    Access::tick(window);
    const auto whole = snapshot(window);
    showView(window, 0.25, 0.25);
    const auto plot = window.plotBounds();
    window.mouseMove(mouseEvent(window, {plot.getCentreX(), plot.getBottom() - 20.0f}, {}));
    Access::tick(window);
    writePicture(window, "canvas-zoomed.png", 1.0f);
    // A quarter of the cycle fills the plot: most of the plot's left quarter, which showed the
    // first quarter at a quarter of the width, now shows something else.
    const auto zoomed = snapshot(window);
    const auto leftQuarter = plot.toNearestInt().withWidth(juce::roundToInt(plot.getWidth() / 4));
    EXPECT_GT(quill::testing::changedPixels(whole, zoomed, leftQuarter, 8),
              leftQuarter.getWidth() * leftQuarter.getHeight() / 10);
}
