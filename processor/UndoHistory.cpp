// Undo and redo of whole states. A step is a deep copy of the whole state tree; lastSnapshot is
// the state at the last commit, undoStack the states before each step, redoStack the states that
// undo took back. Commits come at the end of gestures and edits, not on every value change, so
// one drag or one stroke is one step.
//
// Locking: the histories, the flags that switch commits off and the state tree are used under
// stateLock, because the host may save or restore on its own thread while the message thread
// commits. JUCE's parameter callbacks arrive holding a parameter's own lock, which a restore takes
// while holding stateLock; those callbacks therefore never wait for stateLock.

#include "processor/QuillstreamProcessor.h"

namespace
{
bool isMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}
} // namespace

void QuillstreamProcessor::commitUndoStep()
{
    const juce::ScopedLock lock(stateLock);
    if (restoringSnapshot || suppressUndo)
        return;

    auto current = captureState();
    if (current == lastSnapshot || current.isEquivalentTo(lastSnapshot))
        return; // nothing changed: no step, and the redo history stays

    if (!mergeIntoLastStep || undoStack.empty())
    {
        undoStack.push_back(lastSnapshot);
        if (undoStack.size() > maxUndoSteps)
            undoStack.erase(undoStack.begin());
        redoStack.clear();
    }
    lastSnapshot = std::move(current);
}

void QuillstreamProcessor::commitUndoStepUnlessBusy()
{
    const juce::ScopedTryLock lock(stateLock);
    if (lock.isLocked())
        commitUndoStep();
    else
        undoCommitPending.store(true, std::memory_order_relaxed);
}

void QuillstreamProcessor::requestUndoCommit()
{
    if (isMessageThread())
        commitUndoStepUnlessBusy();
    else
        undoCommitPending.store(true, std::memory_order_relaxed);
}

void QuillstreamProcessor::undo()
{
    const juce::ScopedLock lock(stateLock);
    commitUndoStep(); // a change not yet committed is the one to take back
    stepThroughHistory(undoStack, redoStack);
}

void QuillstreamProcessor::redo()
{
    const juce::ScopedLock lock(stateLock);
    stepThroughHistory(redoStack, undoStack);
}

void QuillstreamProcessor::stepThroughHistory(std::vector<juce::ValueTree>& from,
                                              std::vector<juce::ValueTree>& to)
{
    if (from.empty())
        return;

    to.push_back(lastSnapshot);
    lastSnapshot = from.back();
    from.pop_back();
    restoreSnapshot(lastSnapshot);
}

void QuillstreamProcessor::performInLastUndoStep(const std::function<void()>& change)
{
    const juce::ScopedLock lock(stateLock);
    commitUndoStep(); // what was pending stays a step of its own
    const ScopedFlag merging(mergeIntoLastStep, true);
    change();
    commitUndoStep();
}

void QuillstreamProcessor::restoreSnapshot(const juce::ValueTree& snapshot)
{
    const juce::ScopedLock lock(stateLock);
    // The parameter notifications of the replacement arrive while the flag is set and commit
    // nothing.
    const ScopedFlag restoring(restoringSnapshot, true);

    // A copy, so that edits of the live tree leave the stored step as it was.
    applyState(snapshot.createCopy());
    readDrawingFromState();

    presetCheckPending.store(true, std::memory_order_relaxed);
    undoCommitPending.store(false, std::memory_order_relaxed);
}

void QuillstreamProcessor::parameterGestureChanged(int, bool gestureIsStarting)
{
    if (gestureIsStarting)
    {
        openGestureCount.fetch_add(1, std::memory_order_relaxed);
        return;
    }

    // An end without a start must not drive the count below zero, yet it still commits.
    int open = openGestureCount.load(std::memory_order_relaxed);
    while (open > 0 &&
           !openGestureCount.compare_exchange_weak(open, open - 1, std::memory_order_relaxed))
    {
    }
    requestUndoCommit();
}

void QuillstreamProcessor::parameterChanged(const juce::String&, float)
{
    presetCheckPending.store(true, std::memory_order_relaxed);

    if (openGestureCount.load(std::memory_order_relaxed) != 0)
        return; // the gesture's end commits

    // Host automation and values a host sets from its own threads make no steps.
    if (isMessageThread())
        commitUndoStepUnlessBusy();
}
