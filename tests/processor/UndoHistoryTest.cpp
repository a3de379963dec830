/*
 * Drives a whole QuillstreamProcessor through parameter changes, gestures, direct writes to its
 * state tree and calls from other threads, and checks which of them become undo steps. A parameter
 * change on the message thread commits at once unless a gesture is open, and a step holds the
 * whole state, so a commit also takes in whatever was written to the tree since the last one. A
 * commit that cannot be made on the spot leaves a pending flag, which a timer tick, called by hand
 * here, turns into a step. The tests therefore compare the two stacks, the flag and the raw
 * parameter values after an action.
 */
#include "tests/processor/StateTestKit.h"

#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <thread>
#include <utility>

using namespace statekit;

namespace
{
// Runs a piece of work on a thread of its own, as a host's thread, and waits for it.
void onHostThread(const std::function<void()>& work)
{
    // The join ends the work before the test goes on, so the checks that follow need no
    // synchronisation of their own, while the work itself still runs off the message thread.
    std::thread host(work);
    host.join();
}

class UndoHistory : public testing::Test
{
protected:
    float amount() { return rawValue(processor, paramIds::amount); }
    juce::RangedAudioParameter& amountParameter() { return parameter(processor, paramIds::amount); }

    // GoogleTest builds a new fixture for each test, so no steps, open gestures or pending commits
    // carry over from one test to the next.
    QuillstreamProcessor processor;
};
} // namespace

TEST_F(UndoHistory, KeepsTheNewest64Steps)
{
    // Each step holds the state before its change. 65 changes make one step more than is kept, so
    // the oldest, with the default amount, drops out and the stack runs from 0.01 to 0.64.
    for (int i = 1; i <= 65; ++i)
        processor.setParameterValue(paramIds::amount, static_cast<float>(i) / 100.0f);
    EXPECT_EQ(processor.undoStack.size(), 64u);

    // Walks back from 0.65 to 0.01. Each undo hands one state to the redo stack, which ends up
    // with 64 of them.
    for (int i = 0; i < 64; ++i)
        processor.undo();
    EXPECT_FLOAT_EQ(amount(), 0.01f); // the state before the first change is gone
    EXPECT_TRUE(processor.undoStack.empty());
    EXPECT_EQ(processor.redoStack.size(), 64u);

    // An undo with nothing left must change nothing.
    processor.undo();
    EXPECT_FLOAT_EQ(amount(), 0.01f);
}

TEST_F(UndoHistory, UndoAndRedoMoveWholeStates)
{
    processor.setParameterValue(paramIds::amount, 0.5f);
    // A property set straight on the tree is no parameter change, so it makes no step by itself.
    processor.apvts.state.setProperty("editorPen", 2, nullptr);
    processor.setParameterValue(paramIds::mix, 0.25f); // commits the pen too

    // The second step differs from the first in both the mix and the pen, so one undo takes back
    // both and leaves the amount at 0.5.
    processor.undo();
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::mix), 1.0f);
    EXPECT_FALSE(processor.apvts.state.hasProperty("editorPen"));
    EXPECT_FLOAT_EQ(amount(), 0.5f);

    processor.redo();
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::mix), 0.25f);
    EXPECT_EQ(static_cast<int>(processor.apvts.state.getProperty("editorPen")), 2);
    EXPECT_EQ(processor.undoStack.size(), 2u);
    EXPECT_TRUE(processor.redoStack.empty());
}

TEST_F(UndoHistory, ACommitWithoutAChangeKeepsRedoAndARealChangeClearsIt)
{
    processor.setParameterValue(paramIds::amount, 0.5f);
    // Leaves one state to redo, which the commits without a change below must not drop.
    processor.undo();
    ASSERT_EQ(processor.redoStack.size(), 1u);

    // Both calls find the state equal to the last one committed, so neither adds a step nor
    // touches the redo stack.
    processor.commitUndoStep();
    processor.setParameterValue(paramIds::amount, 1.0f); // the value it already has
    EXPECT_EQ(processor.redoStack.size(), 1u);
    EXPECT_TRUE(processor.undoStack.empty());

    // A real change branches off from the undone state. The state with 0.5 no longer follows from
    // it, so it goes.
    processor.setParameterValue(paramIds::amount, 0.75f);
    EXPECT_TRUE(processor.redoStack.empty());
    EXPECT_EQ(processor.undoStack.size(), 1u);
}

TEST_F(UndoHistory, UndoTakesBackAChangeNotYetCommitted)
{
    processor.setParameterValue(paramIds::amount, 0.5f);
    processor.apvts.state.setProperty("editorDraw", 1, nullptr); // not a parameter: no commit

    // The undo first commits the pending property as a step of its own and then goes back over
    // that step. Without this commit the undo would take the amount back as well, and the redo
    // below could not bring the property back.
    processor.undo();
    EXPECT_FALSE(processor.apvts.state.hasProperty("editorDraw"));
    EXPECT_FLOAT_EQ(amount(), 0.5f);

    processor.redo();
    EXPECT_EQ(static_cast<int>(processor.apvts.state.getProperty("editorDraw")), 1);
}

TEST_F(UndoHistory, RedoWithNothingToRedoDoesNothingEvenWithAChangePending)
{
    processor.setParameterValue(paramIds::amount, 0.5f);
    processor.apvts.state.setProperty("editorDraw", 1, nullptr);

    // The one step is still the amount's: the pending property was neither committed nor lost.
    processor.redo();

    EXPECT_EQ(processor.undoStack.size(), 1u);
    EXPECT_EQ(static_cast<int>(processor.apvts.state.getProperty("editorDraw")), 1);
}

TEST_F(UndoHistory, AGestureCommitsOnceAtItsEnd)
{
    auto& p = amountParameter();
    // While the gesture is open the three values make no steps, so its end makes one step for all
    // of them.
    p.beginChangeGesture();
    for (const float v : {0.9f, 0.8f, 0.7f})
        p.setValueNotifyingHost(v);
    EXPECT_TRUE(processor.undoStack.empty());

    p.endChangeGesture();
    EXPECT_EQ(processor.undoStack.size(), 1u);
    // Goes back to the 1.0 from before the gesture, not to 0.8, the last value but one.
    processor.undo();
    EXPECT_FLOAT_EQ(amount(), 1.0f);
}

TEST_F(UndoHistory, OverlappingGesturesCommitAtEachEnd)
{
    auto& a = amountParameter();
    auto& b = parameter(processor, paramIds::mix);
    a.beginChangeGesture();
    b.beginChangeGesture();
    a.setValueNotifyingHost(0.5f);
    b.setValueNotifyingHost(0.5f);
    EXPECT_TRUE(processor.undoStack.empty());

    // The first end commits the whole state, with the mix at 0.5, although the other gesture is
    // still open.
    a.endChangeGesture();
    EXPECT_EQ(processor.undoStack.size(), 1u);
    // One gesture is still open, so this change waits for its end and becomes the second step
    // there.
    b.setValueNotifyingHost(0.25f);
    EXPECT_EQ(processor.undoStack.size(), 1u);
    b.endChangeGesture();
    EXPECT_EQ(processor.undoStack.size(), 2u);
    EXPECT_EQ(processor.undoHistory.openGestures(), 0);
}

TEST_F(UndoHistory, AGestureEndWithoutAStartStillCommitsAndCountsNoLower)
{
    // Gives the commit a difference to store; without one the gesture's end would make no step.
    processor.apvts.state.setProperty("editorDraw", 1, nullptr);
    amountParameter().endChangeGesture();

    EXPECT_EQ(processor.undoStack.size(), 1u);
    // A count below zero would bring the next gesture's start only up to zero, as if none were
    // open.
    EXPECT_EQ(processor.undoHistory.openGestures(), 0);
}

TEST_F(UndoHistory, AGestureEndedOnAHostThreadIsCommittedByTheNextTimerTick)
{
    onHostThread(
        [this]
        {
            auto& p = amountParameter();
            p.beginChangeGesture();
            p.setValueNotifyingHost(0.5f);
            p.endChangeGesture();
        });

    // Off the message thread the gesture's end only raises the flag. The step itself is made by
    // the tick, on the message thread.
    EXPECT_TRUE(processor.undoStack.empty());
    EXPECT_TRUE(processor.undoHistory.isCommitPending());

    AudioPathTestAccess::tick(processor);
    EXPECT_EQ(processor.undoStack.size(), 1u);
    EXPECT_FALSE(processor.undoHistory.isCommitPending());

    AudioPathTestAccess::tick(processor); // the flag was taken: no second step
    EXPECT_EQ(processor.undoStack.size(), 1u);
}

TEST_F(UndoHistory, ChangesOffTheMessageThreadOutsideAGestureMakeNoStep)
{
    // Automation from the host comes in this way. It raises no flag either, so the ticks that
    // follow do not fill the history with its values.
    onHostThread([this] { amountParameter().setValueNotifyingHost(0.5f); });

    EXPECT_TRUE(processor.undoStack.empty());
    EXPECT_FALSE(processor.undoHistory.isCommitPending());
}

TEST_F(UndoHistory, ADrawingWrittenOffTheMessageThreadIsDeferred)
{
    // Unlike a bare parameter change, writing the drawing asks for a commit on any thread, so here
    // the flag goes up.
    onHostThread(
        [this]
        {
            processor.setPaintCell(0, 0.5f);
            processor.writeDrawingToState();
        });

    EXPECT_TRUE(processor.undoStack.empty());
    EXPECT_TRUE(processor.undoHistory.isCommitPending());

    AudioPathTestAccess::tick(processor);
    EXPECT_EQ(processor.undoStack.size(), 1u);
}

TEST_F(UndoHistory, PerformInLastUndoStepJoinsTheNewestStep)
{
    processor.performInLastUndoStep([this]
                                    { processor.setParameterValue(paramIds::amount, 0.5f); });
    EXPECT_EQ(processor.undoStack.size(), 1u); // a step of its own on an empty history

    // The mix makes the second step and the slew joins it, so the stack stays at two instead of
    // growing to three.
    processor.setParameterValue(paramIds::mix, 0.5f);
    processor.performInLastUndoStep([this] { processor.setParameterValue(paramIds::slew, 20.0f); });
    EXPECT_EQ(processor.undoStack.size(), 2u);
    // The flag holds for the one call only; left set, it would merge the next change too.
    EXPECT_FALSE(processor.mergeIntoLastStep);

    // The newest step still holds the state from before the mix, so one undo reverts both changes
    // and keeps the amount of the step below.
    processor.undo(); // mix and slew together
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::mix), 1.0f);
    EXPECT_FLOAT_EQ(rawValue(processor, paramIds::slew), 0.0f);
    EXPECT_FLOAT_EQ(amount(), 0.5f);
}

TEST_F(UndoHistory, PerformInLastUndoStepPutsTheMergeFlagBackWhenTheChangeThrows)
{
    // Calling an empty std::function throws std::bad_function_call, so the flag has to come back
    // even when no change ran at all.
    EXPECT_THROW(processor.performInLastUndoStep({}), std::bad_function_call);
    EXPECT_FALSE(processor.mergeIntoLastStep);

    EXPECT_THROW(processor.performInLastUndoStep([] { throw std::runtime_error("no"); }),
                 std::runtime_error);
    EXPECT_FALSE(processor.mergeIntoLastStep);

    // With the flag still set, the second change would join the first and leave one step instead
    // of two.
    processor.setParameterValue(paramIds::amount, 0.5f); // a step of its own again
    processor.setParameterValue(paramIds::amount, 0.25f);
    EXPECT_EQ(processor.undoStack.size(), 2u);
}

TEST_F(UndoHistory, UndoBringsBackTheDrawingAndTheLimitsOfTheStep)
{
    processor.setParameterValue(paramIds::slowLimit, 90.0f);
    // Written straight to the tree, so it makes no step here; the commit after the drawing takes
    // it in.
    processor.apvts.state.setProperty(limitsTempoKey, 130.0, nullptr);
    for (int i = 0; i < drawingCellCount; ++i)
        processor.setPaintCell(i, 0.5f);
    processor.paintGridPending = false;
    processor.writeDrawingToState();
    const auto drawn = cellsOf(processor);

    // One step: a limit dragged, its tempo moved and the drawing cleared.
    auto& slowLimit = parameter(processor, paramIds::slowLimit);
    slowLimit.beginChangeGesture();
    processor.setParameterValue(paramIds::slowLimit, 100.0f);
    processor.apvts.state.setProperty(limitsTempoKey, 140.0, nullptr);
    processor.clearDrawing();
    slowLimit.endChangeGesture();
    // The three steps are the limit at 90, the tempo of 130 together with the drawing, and the
    // gesture.
    ASSERT_EQ(processor.undoStack.size(), 3u);

    // The cells, their flags, the limit and its tempo must all come back together; one left behind
    // would pair a limit with the wrong tempo or an old drawing with new limits.
    processor.undo();
    EXPECT_EQ(cellsOf(processor), drawn);
    EXPECT_TRUE(processor.paintNotEmpty.load());
    EXPECT_FALSE(processor.paintGridPending.load());
    EXPECT_NEAR(rawValue(processor, paramIds::slowLimit), 90.0f, 1e-3f);
    EXPECT_EQ(limitsTempoOf(processor), 130.0);

    processor.redo();
    EXPECT_EQ(processor.getPaintCell(0), 0.0f);
    EXPECT_NEAR(rawValue(processor, paramIds::slowLimit), 100.0f, 1e-3f);
    EXPECT_EQ(limitsTempoOf(processor), 140.0);

    // The trackers were handed the limits of the step along with them: the audio's next tempo
    // carries them from there (100 at 140 BPM to 50 at 70).
    FakePlayHead playHead;
    // Trackers still holding the undone 90 at 130 BPM would give 90 * 70 / 130, about 48.5, well
    // outside the tolerance.
    playHead.bpm = 70.0;
    processor.setPlayHead(&playHead);
    processor.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
    AudioPathTestAccess::tick(processor);
    EXPECT_NEAR(rawValue(processor, paramIds::slowLimit), 50.0f, 1e-3f);
    // The play head is a local and goes before the processor, which must not keep a pointer to it.
    processor.setPlayHead(nullptr);
}

TEST_F(UndoHistory, HostAutomationDuringARestoreNeverWaitsForTheStateLock)
{
    // A host thread holds the state lock (a save or a restore in progress). A change on the
    // message thread must not wait for it: JUCE calls parameterChanged holding a lock that the
    // restore needs. The commit goes to the timer instead.
    std::promise<void> locked, release;
    auto released = release.get_future().share();
    std::thread host(
        [&]
        {
            const juce::ScopedLock lock(AudioPathTestAccess::stateLock(processor));
            locked.set_value();
            released.wait();
        });
    // Without this wait the change below could come before the host has the lock, and would then
    // commit at once.
    locked.get_future().wait();

    // The lock is released only further down, so a call that waited for it here would hang the
    // test.
    processor.setParameterValue(paramIds::amount, 0.5f);
    amountParameter().endChangeGesture();
    EXPECT_TRUE(processor.undoStack.empty());
    EXPECT_TRUE(processor.undoHistory.isCommitPending());

    release.set_value();
    host.join();
    // The change itself was made while the lock was held; only its step was late, and this commit
    // makes it.
    processor.commitUndoStep();
    EXPECT_EQ(processor.undoStack.size(), 1u);
}

TEST_F(UndoHistory, SurvivesHostSavesAndRestoresWhileTheMessageThreadCommits)
{
    customise(processor);
    const auto saved = saveState(processor);

    std::atomic<bool> done{false};
    std::thread host(
        [&]
        {
            // 200 saves, with a restore after every fourth, 50 in all.
            for (int i = 0; i < 200; ++i)
            {
                juce::MemoryBlock chunk;
                processor.getStateInformation(chunk);
                if (i % 4 == 0)
                    restoreState(processor, saved);
            }
            done = true;
        });

    // Runs at least 200 rounds and goes on until the host's thread is done, so neither side
    // finishes its work alone.
    for (int i = 0; !done || i < 200; ++i)
    {
        processor.setParameterValue(paramIds::amount, static_cast<float>(i % 10) / 10.0f);
        processor.setPaintCell(i % drawingCellCount, 0.25f);
        processor.writeDrawingToState();
        if (i % 3 == 0)
            processor.undo();
    }
    host.join();

    // How the threads interleave differs from run to run, so only what holds for any order is
    // checked: the size limit, and that no restore leaves commits switched off.
    EXPECT_LE(processor.undoStack.size(), 64u);
    EXPECT_FALSE(processor.undoHistory.areCommitsOff());
}

TEST_F(UndoHistory, UndoAndRedoFinishTheEditsHeldOpenFirstEachAStepOfItsOwn)
{
    // Holds a MORPH change open until asked, as a wheel burst does.
    struct Holder : OpenEdits::Holder
    {
        explicit Holder(QuillstreamProcessor& p) : processor(p) {}
        void finishOpenEdits() override
        {
            ++asked;
            // The exchange sets pending to zero before the change is made, so the same change is
            // not committed again when the holder is next asked.
            if (pending > 0.0f)
                processor.setParameterValue(paramIds::amount, std::exchange(pending, 0.0f));
            // Removes another holder while the processor is still going through its list of them.
            if (alsoRemove != nullptr)
                processor.openEdits.remove(*alsoRemove);
        }
        QuillstreamProcessor& processor;
        float pending = 0.0f;
        int asked = 0;
        Holder* alsoRemove = nullptr;
    } first(processor), second(processor);
    processor.openEdits.add(first);
    processor.openEdits.add(second);
    processor.openEdits.add(first); // once is enough

    processor.setParameterValue(paramIds::amount, 0.3f);
    // The undo asks the holders first. The 0.8 becomes a step of its own above the 0.3, and that
    // step is the one taken back.
    first.pending = 0.8f;
    EXPECT_TRUE(processor.undo()); // takes back the change held open, not the one before
    EXPECT_FLOAT_EQ(amount(), 0.3f);
    EXPECT_EQ(first.asked, 1);
    EXPECT_EQ(second.asked, 1);
    EXPECT_TRUE(processor.redo());
    EXPECT_FLOAT_EQ(amount(), 0.8f);

    // A change held open while a step waits to be redone is a new edit: nothing is left to redo.
    EXPECT_TRUE(processor.undo());
    second.pending = 0.5f;
    EXPECT_FALSE(processor.redo());
    EXPECT_FLOAT_EQ(amount(), 0.5f);
    EXPECT_TRUE(processor.redoStack.empty());

    // A holder that goes while another finishes is not asked; nor is one removed before.
    first.alsoRemove = &second;
    processor.undo();
    // Three undos and two redos asked the first holder five times. The second was asked in the
    // first four and was removed by the first during the fifth.
    EXPECT_EQ(first.asked, 5);
    EXPECT_EQ(second.asked, 4);
    // The holder is a local of this test, so it leaves the list while it still exists.
    processor.openEdits.remove(first);
    processor.undo();
    EXPECT_EQ(first.asked, 5);
}
