// Pictures of the canvas for a person to look at, in the build folder's test-images: empty; a
// drawing playing, at the deck's size and the window's; a hovered step with its card; a block
// selected; the balance card; a zoomed view.

#include "canvas/PaintCanvas.h"

#include "panels/ControlDeck.h"
#include "processor/ParameterIds.h"
#include "tests/canvas/CanvasTestKit.h"
#include "tests/canvas/PaintCanvasTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>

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
// "<name>-window.png".
void pictureDeckAndWindow(QuillstreamProcessor& processor, const juce::String& name)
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
}
} // namespace

TEST(CanvasPictures, Empty)
{
    QuillstreamProcessor processor;
    pictureDeckAndWindow(processor, "canvas-empty");
}

TEST_F(PlayingPhrase, PicturesAtTheDeckAndWindowSizes)
{
    pictureDeckAndWindow(processor, "canvas-playing");

    PaintCanvas largest(processor);
    makeWindow(largest, 1084, 844);
    writePicture(largest, "canvas-playing-largest.png", 1.0f);
}

TEST_F(PlayingPhrase, PictureOfAHoveredStepWithItsCard)
{
    PaintCanvas window(processor);
    makeWindow(window);
    const auto plot = window.plotBounds();
    // Over the swell of RUSH, beyond MORPH's reach.
    window.mouseMove(
        mouseEvent(window, {plot.getX() + plot.getWidth() * 0.14f, plot.getY() + 30.0f}, {}));
    Access::tick(window);
    writePicture(window, "canvas-hovered-step.png", 1.0f);
    writePicture(window, "canvas-hovered-step-2x.png");

    window.mouseMove(mouseEvent(window, {plot.getRight() - 40.0f, plot.getBottom() - 50.0f}, {}));
    Access::tick(window);
    writePicture(window, "canvas-hovered-drag-step.png", 1.0f);
}

TEST_F(PlayingPhrase, PictureOfABlockSelected)
{
    PaintCanvas window(processor);
    makeWindow(window);
    Access::selectBlock(window, 8, 13, moveHandle);
    Access::tick(window);
    writePicture(window, "canvas-block.png", 1.0f);
}

TEST_F(PlayingPhrase, PictureOfTheBalanceCard)
{
    PaintCanvas window(processor);
    makeWindow(window);
    Access::hoverMeter(window, quill::ConserveMeter::Part::autoChip);
    writePicture(window, "canvas-balance-card.png", 1.0f);
}

TEST_F(PlayingPhrase, PictureOfAZoomedView)
{
    PaintCanvas window(processor);
    makeWindow(window);
    Access::setView(window, 0.25, 0.25);
    const auto plot = window.plotBounds();
    window.mouseMove(mouseEvent(window, {plot.getCentreX(), plot.getBottom() - 20.0f}, {}));
    Access::tick(window);
    writePicture(window, "canvas-zoomed.png", 1.0f);
}
