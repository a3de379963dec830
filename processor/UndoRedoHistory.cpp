#include "processor/UndoRedoHistory.h"

#include <utility>

UndoRedoHistory::UndoRedoHistory(juce::CriticalSection& stateLock,
                                 std::function<juce::ValueTree()> captureState,
                                 std::function<void(const juce::ValueTree&)> restoreState)
    : lock(stateLock), capture(std::move(captureState)), restore(std::move(restoreState))
{
    messageThreadId.noteIfMessageThread();
}

void UndoRedoHistory::commit()
{
    const juce::ScopedLock scoped(lock);
    if (areCommitsOff())
        return;

    auto current = capture();
    if (current == lastSnapshot || current.isEquivalentTo(lastSnapshot))
        return; // nothing changed: no step, and the redo history stays

    if (!mergeIntoLastStep || undoStack.empty())
    {
        undoStack.push_back(lastSnapshot);
        if (undoStack.size() > maxSteps)
            undoStack.erase(undoStack.begin());
        redoStack.clear();
    }
    lastSnapshot = std::move(current);
}

void UndoRedoHistory::commitUnlessBusy()
{
    const juce::ScopedTryLock scoped(lock);
    if (scoped.isLocked())
        commit();
    else
        commitPending.store(true, std::memory_order_relaxed);
}

void UndoRedoHistory::requestCommit()
{
    if (messageThreadId.isCurrentThread())
        commitUnlessBusy();
    else
        commitPending.store(true, std::memory_order_relaxed);
}

void UndoRedoHistory::commitDeferred()
{
    messageThreadId.noteCurrentThread();
    if (commitPending.exchange(false, std::memory_order_relaxed))
        commitUnlessBusy();
}

bool UndoRedoHistory::undo()
{
    const juce::ScopedLock scoped(lock);
    commit(); // a change not yet committed is the one to take back
    return stepThroughHistory(undoStack, redoStack);
}

bool UndoRedoHistory::redo()
{
    const juce::ScopedLock scoped(lock);
    return stepThroughHistory(redoStack, undoStack);
}

bool UndoRedoHistory::stepThroughHistory(std::vector<juce::ValueTree>& from,
                                         std::vector<juce::ValueTree>& to)
{
    if (from.empty())
        return false;

    to.push_back(lastSnapshot);
    lastSnapshot = from.back();
    from.pop_back();

    // The parameter notifications of the replacement arrive while the flag is set and commit
    // nothing. A copy, so that edits of the live tree leave the stored step as it was.
    const juce::ScopedValueSetter<bool> restoringStep(restoring, true);
    restore(lastSnapshot.createCopy());
    commitPending.store(false, std::memory_order_relaxed);
    return true;
}

void UndoRedoHistory::performInLastStep(const std::function<void()>& change)
{
    const juce::ScopedLock scoped(lock);
    commit(); // what was pending stays a step of its own
    const juce::ScopedValueSetter<bool> merging(mergeIntoLastStep, true);
    change();
    commit();
}

void UndoRedoHistory::startAfresh()
{
    const juce::ScopedLock scoped(lock);
    undoStack.clear();
    redoStack.clear();
    lastSnapshot = capture();
    commitPending.store(false, std::memory_order_relaxed);
}

void UndoRedoHistory::gestureStarted() noexcept
{
    openGestureCount.fetch_add(1, std::memory_order_relaxed);
}

void UndoRedoHistory::gestureEnded()
{
    int open = openGestureCount.load(std::memory_order_relaxed);
    while (open > 0 &&
           !openGestureCount.compare_exchange_weak(open, open - 1, std::memory_order_relaxed))
    {
    }
    requestCommit();
}

void UndoRedoHistory::valueChanged()
{
    if (openGestureCount.load(std::memory_order_relaxed) != 0)
        return; // the gesture's end commits

    // Host automation and values a host sets from its own threads make no steps.
    if (messageThreadId.isCurrentThread())
        commitUnlessBusy();
}
