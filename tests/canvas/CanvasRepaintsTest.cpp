// The canvas asks to be painted only when what it shows has moved: a still transport and an idle
// pointer ask nothing over a second of ticks, while a change of the drawing, of a parameter it
// shows, or audio playing through it does.

#include "canvas/PaintCanvas.h"
#include "look/Clock.h"
#include "processor/ParameterIds.h"
#include "tests/canvas/DrawingFixture.h"
#include "tests/support/gui/RepaintRecorder.h"

#include <gtest/gtest.h>

namespace
{
using Access = PaintCanvasTestAccess;
using namespace canvaskit;

struct CanvasRepaints : DrawingFixture
{
    CanvasRepaints()
    {
        canvas.setVisible(true); // a hidden component asks no repaint at all
        drawSteps(processor, {0.5f, 0.5f, -0.25f, -0.25f, 0.0f, 0.3f, -0.3f, 0.0f});
        audio.playFor(100.0);
        // The first tick and paint: the canvas shows the drawing and its analysis.
        Access::tick(canvas);
        canvas.createComponentSnapshot(canvas.getLocalBounds());
    }

    // Ticks for `ms` of the editor's clock at its 33 ms period; the repaints asked meanwhile.
    int ticksAsk(double ms, bool playing = false)
    {
        auto& recorder = quill::testing::recordRepaints(canvas);
        for (double t = 0.0; t < ms; t += 33.0)
        {
            if (playing)
                audio.playFor(33.0);
            clock.advance(33.0);
            Access::tick(canvas);
        }
        const int asked = recorder.requests;
        canvas.setCachedComponentImage(nullptr);
        return asked;
    }

    quill::SteppedClock clock;
    AudioRun audio{processor};
};

TEST_F(CanvasRepaints, AskNothingWhileNothingMovesAndRepaintOnceSomethingDoes)
{
    EXPECT_EQ(ticksAsk(1000.0), 0);

    // A parameter the plot shows (MORPH).
    setPlain(processor, paramIds::amount, 0.5f);
    EXPECT_GE(ticksAsk(33.0), 1);
    canvas.createComponentSnapshot(canvas.getLocalBounds());
    EXPECT_EQ(ticksAsk(1000.0), 0);

    // Another drawing.
    drawSteps(processor, {-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f});
    audio.playFor(100.0);
    EXPECT_GE(ticksAsk(33.0), 1);
    canvas.createComponentSnapshot(canvas.getLocalBounds());
    EXPECT_EQ(ticksAsk(1000.0), 0);
}

TEST_F(CanvasRepaints, KeepAskingWhileAudioPlaysOrTheLastPaintWasOnlyAPart)
{
    // The playhead moves with the audio.
    EXPECT_GE(ticksAsk(330.0, true), 5);

    // A paint of a corner alone leaves the rest as it was: the next tick still repaints.
    setPlain(processor, paramIds::amount, 0.25f);
    juce::Image corner(juce::Image::ARGB, 40, 40, true);
    juce::Graphics g(corner);
    canvas.paintEntireComponent(g, true);
    EXPECT_GE(ticksAsk(33.0), 1);
}
} // namespace
