// The automatic rush-room fit, the click on the rush-room readout and the need behind both, on a
// processor that has processed audio (the free tempo: no play head).

#include "canvas/PaintCanvas.h"

#include "tests/canvas/LimitedCanvasFixture.h"
#include "tests/canvas/PaintCanvasTestAccess.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace canvaskit;
using Access = PaintCanvasTestAccess;

namespace
{
struct FitFixture : LimitedCanvasFixture
{
    // An edit as a stroke ends it: the drawing stored as one undo step, then the request.
    void drawAndRelease(float (*cellAt)(std::size_t))
    {
        draw(processor, cellAt);
        processor.writeDrawingToState();
        canvas.requestRushRoomRefit();
    }

    void tick(int times = 1)
    {
        for (int i = 0; i < times; ++i)
            Access::tick(canvas);
    }

    float rushRoom() { return rawValue(processor, paramIds::rushRoom); }
};

struct AudioFitFixture : FitFixture
{
    AudioFitFixture() { audio.play(); }

    AudioRun audio{processor};
};
} // namespace

TEST_F(AudioFitFixture, TheFitLandsOnTheFourthTickAndOneUndoTakesBackBoth)
{
    drawAndRelease(quarters);
    audio.play();
    ASSERT_EQ(canvas.rushRoomNeededMs(), 230);
    EXPECT_TRUE(canvas.analysis().isFittingRushRoom());
    EXPECT_EQ(canvas.analysis().rushRoomFitTargetMs(), 230);
    const auto steps = processor.undoStack.size();

    tick(3);
    EXPECT_FLOAT_EQ(rushRoom(), 120.0f);
    EXPECT_TRUE(canvas.isRefitPending());
    EXPECT_EQ(canvas.rushRoomFitter().candidateMs(), 230);
    EXPECT_EQ(canvas.rushRoomFitter().repeatCount(), 2);

    tick();
    EXPECT_EQ(juce::roundToInt(rushRoom()), 230);
    EXPECT_FALSE(canvas.isRefitPending());
    EXPECT_FALSE(canvas.analysis().isFittingRushRoom());
    EXPECT_EQ(canvas.analysis().rushRoomFitTargetMs(), -1);
    EXPECT_EQ(processor.undoStack.size(), steps) << "the fit joins the stroke's step";

    processor.undo();
    EXPECT_FLOAT_EQ(rushRoom(), 120.0f);
    EXPECT_EQ(processor.getPaintCell(0), 0.0f);
    processor.redo();
    EXPECT_EQ(juce::roundToInt(rushRoom()), 230);
    EXPECT_FLOAT_EQ(processor.getPaintCell(0), 0.6f);
}

TEST_F(AudioFitFixture, AnEqualNeedChangesNothingAndAddsNoStep)
{
    setPlain(processor, paramIds::rushRoom, 230.0f);
    drawAndRelease(quarters);
    audio.play();
    const auto steps = processor.undoStack.size();
    const auto redo = processor.redoStack.size();
    tick(4);
    EXPECT_FALSE(canvas.isRefitPending());
    EXPECT_EQ(juce::roundToInt(rushRoom()), 230);
    EXPECT_EQ(processor.undoStack.size(), steps);
    EXPECT_EQ(processor.redoStack.size(), redo);
}

TEST_F(AudioFitFixture, AFlickeringNeedSetsNothingUntilItHolds)
{
    drawAndRelease(quarters);
    // MORPH 1 and 0.75 need 230 and 170 ms.
    for (int i = 0; i < 8; ++i)
    {
        setPlain(processor, paramIds::amount, i % 2 == 0 ? 0.75f : 1.0f);
        audio.play();
        ASSERT_EQ(canvas.rushRoomNeededMs(), i % 2 == 0 ? 170 : 230);
        tick();
        EXPECT_EQ(canvas.rushRoomFitter().repeatCount(), 0);
    }
    EXPECT_FLOAT_EQ(rushRoom(), 120.0f);
    EXPECT_TRUE(canvas.isRefitPending());

    tick(3);
    EXPECT_EQ(juce::roundToInt(rushRoom()), 230);
}

TEST_F(AudioFitFixture, TurningAutoOffDropsTheRequest)
{
    drawAndRelease(quarters);
    audio.play();
    tick(2);
    setPlain(processor, paramIds::rushAuto, 0.0f);
    EXPECT_FALSE(canvas.analysis().isFittingRushRoom());
    tick();
    EXPECT_FALSE(canvas.isRefitPending());
    tick(4);
    EXPECT_FLOAT_EQ(rushRoom(), 120.0f);

    // With AUTO off an edit asks for nothing.
    canvas.requestRushRoomRefit();
    EXPECT_FALSE(canvas.isRefitPending());
}

TEST_F(AudioFitFixture, AStrokeFreezesTheCount)
{
    drawAndRelease(quarters);
    audio.play();
    tick(2);
    EXPECT_EQ(canvas.rushRoomFitter().repeatCount(), 1);

    // A stroke, taken back with Esc: the drawing is as it was, and nothing asks again.
    canvaskit::Pointer pointer{canvas};
    const juce::KeyPress escape(juce::KeyPress::escapeKey);
    pointer.down({80, 100});
    ASSERT_TRUE(canvas.isEditRunning());
    EXPECT_EQ(canvas.rushRoomClickValue(), 0) << "the fit is about to set it";
    tick(6);
    EXPECT_EQ(canvas.rushRoomFitter().repeatCount(), 1);
    EXPECT_FLOAT_EQ(rushRoom(), 120.0f);
    canvas.keyPressed(escape);
    ASSERT_FALSE(canvas.isEditRunning());

    // A block drag, taken back the same way.
    canvas.selectAll();
    pointer.down(canvas.moveGripBounds().getCentre());
    ASSERT_TRUE(canvas.isEditRunning());
    tick(6);
    EXPECT_EQ(canvas.rushRoomFitter().repeatCount(), 1);
    canvas.keyPressed(escape);
    canvas.clearSelection();
    ASSERT_FALSE(canvas.isEditRunning());

    tick();
    EXPECT_FLOAT_EQ(rushRoom(), 120.0f);
    tick();
    EXPECT_EQ(juce::roundToInt(rushRoom()), 230);
}

TEST_F(AudioFitFixture, ARushRoomGestureAsksForNothingAndAMorphGestureDoes)
{
    draw(processor, quarters);
    processor.writeDrawingToState();
    audio.play();

    auto* room = processor.apvts.getParameter(paramIds::rushRoom);
    room->beginChangeGesture();
    room->setValueNotifyingHost(room->convertTo0to1(150.0f));
    room->endChangeGesture();
    tick(5);
    EXPECT_FALSE(canvas.isRefitPending());
    EXPECT_FLOAT_EQ(rushRoom(), 150.0f);

    auto* amount = processor.apvts.getParameter(paramIds::amount);
    amount->beginChangeGesture();
    amount->setValueNotifyingHost(0.75f);
    amount->endChangeGesture();
    audio.play();
    const auto steps = processor.undoStack.size();
    tick();
    EXPECT_TRUE(canvas.isRefitPending());
    tick(3);
    EXPECT_EQ(juce::roundToInt(rushRoom()), 170) << "the fit follows the MORPH change";
    EXPECT_EQ(processor.undoStack.size(), steps);
    processor.undo();
    EXPECT_FLOAT_EQ(rushRoom(), 150.0f);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::amount), 1.0f);
}

// Mended: before any audio the analysis is the engine's default, whose need reads 0; the fit must
// not set Rush room to 0 ms merged into the edit, but wait for an analysis of the drawing.
TEST_F(FitFixture, WithoutAudioTheRequestWaitsAndLandsOnceAudioRuns)
{
    drawAndRelease(quarters);
    EXPECT_EQ(canvas.rushRoomNeededMs(), 0);
    EXPECT_EQ(canvas.analysis().rushRoomFitTargetMs(), -1) << "nothing to show as being set";
    tick(10);
    EXPECT_FLOAT_EQ(rushRoom(), 120.0f);
    EXPECT_TRUE(canvas.isRefitPending());
    EXPECT_EQ(canvas.rushRoomFitter().candidateMs(), -1);

    AudioRun audio(processor);
    audio.play();
    tick(3);
    EXPECT_FLOAT_EQ(rushRoom(), 120.0f);
    tick();
    EXPECT_EQ(juce::roundToInt(rushRoom()), 230);
    processor.undo();
    EXPECT_FLOAT_EQ(rushRoom(), 120.0f);
    EXPECT_EQ(processor.getPaintCell(0), 0.0f);
}

TEST_F(AudioFitFixture, AClickOnTheReadoutSetsWhatThePlayingMotionNeeds)
{
    setPlain(processor, paramIds::rushAuto, 0.0f);
    draw(processor, quarters);
    audio.playFor(2000.0); // a whole cycle: past the glide into the new motion
    // The motion now playing runs about 225 ms ahead (10800 samples), rounded up.
    const double needMs = canvas.getAnalysisSnapshot().peakAheadSamples * 1000.0 / 48000.0;
    ASSERT_NEAR(needMs, 225.0, 1.0e-3);
    const int need = static_cast<int>(std::ceil(needMs));
    EXPECT_EQ(canvas.rushRoomNeededIfShortMs(), need);
    EXPECT_EQ(canvas.rushRoomClickValue(), need);

    setPlain(processor, paramIds::rushRoom, 224.5f); // within 1 ms of the need
    EXPECT_EQ(canvas.rushRoomNeededIfShortMs(), 0);
    EXPECT_EQ(canvas.rushRoomClickValue(), 0);
    setPlain(processor, paramIds::rushRoom, 223.5f);
    EXPECT_EQ(canvas.rushRoomClickValue(), need);

    // With AUTO on the click waits for the fit while one is pending or an edit runs.
    setPlain(processor, paramIds::rushAuto, 1.0f);
    EXPECT_EQ(canvas.rushRoomClickValue(), need);
    canvas.requestRushRoomRefit();
    EXPECT_EQ(canvas.rushRoomClickValue(), 0);
}

TEST(RushRoomFit, AMotionBeyondTheRangeNeedsItsEnd)
{
    // Eight bars, half RUSH at 1000 BPM, half DRAG: the head runs seconds ahead.
    QuillstreamProcessor processor;
    PaintCanvas canvas(processor);
    canvas.stopTimer();
    setPlain(processor, paramIds::cycle, 8.0f);
    setPlain(processor, paramIds::rushAuto, 0.0f);
    draw(processor, [](std::size_t i) { return i < 384 ? 1.0f : -1.0f; });
    AudioRun audio(processor);
    audio.play();
    EXPECT_EQ(canvas.rushRoomNeededMs(), 3000);
    EXPECT_GT(canvas.rushRoomNeededIfShortMs(), 3000);
    EXPECT_EQ(canvas.rushRoomClickValue(), 3000);
    setPlain(processor, paramIds::rushRoom, 3000.0f);
    EXPECT_EQ(canvas.rushRoomClickValue(), 0) << "Rush room is at its most";
}
