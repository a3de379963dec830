#pragma once

#include "processor/NotedThread.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <vector>

// Undo and redo of whole states. A step is a deep copy of the whole state tree: the baseline is
// the state at the last commit, undoStack the baselines before each step, redoStack the states
// that undo took back. Commits come at the end of gestures and edits, not on every value change,
// so one drag or one stroke is one step.
//
// Threads and locks, one rule each:
// - The stacks, the baseline and the flags that switch commits off belong to the state lock (the
//   processor's, handed in): every member function that reads or writes them takes it, and a
//   caller that sets a flag holds it for the flag's scope.
// - Commits, undo and redo run on the message thread. Off it (a host's thread, the audio thread
//   with automation) the history only stores atomics: the open-gesture count and the pending
//   commit, which the processor's timer takes (commitDeferred). The message thread is told apart
//   by comparing thread ids, never by JUCE's own query, which takes a mutex.
// - JUCE calls the parameter callbacks holding a parameter's own lock, which a host restore also
//   takes while it holds the state lock; a commit asked for there only tries the state lock and,
//   when it is busy, leaves the commit to the timer.
class UndoRedoHistory
{
public:
    static constexpr std::size_t maxSteps = 64;

    // `captureState` returns a deep copy of the live state; `restoreState` makes a stored step the
    // live state (it is called under the state lock, with commits switched off). The baseline is
    // empty until the owner's first startAfresh.
    UndoRedoHistory(juce::CriticalSection& stateLock, std::function<juce::ValueTree()> captureState,
                    std::function<void(const juce::ValueTree&)> restoreState);

    UndoRedoHistory(const UndoRedoHistory&) = delete;
    UndoRedoHistory& operator=(const UndoRedoHistory&) = delete;

    std::vector<juce::ValueTree> undoStack; // oldest first, at most maxSteps
    std::vector<juce::ValueTree> redoStack; // newest last
    bool mergeIntoLastStep = false;         // the next commit joins the newest step

    // [message thread] Records the change since the last commit as one step; nothing when nothing
    // changed (the redo history then stays) or while commits are switched off.
    void commit();
    // [message thread] Commits a change not yet committed, then takes the newest step back.
    // Returns whether there was a step to take back.
    bool undo();
    // [message thread] Brings back the step undo took back last; no commit first. Returns
    // whether there was one.
    bool redo();
    // [message thread] Runs the change so that what it does joins the newest step (a step of its
    // own on an empty history). An empty function throws std::bad_function_call; the merge flag
    // is put back on every way out.
    void performInLastStep(const std::function<void()>& change);

    // [any thread] Commits now on the message thread; elsewhere leaves the commit to the timer.
    void requestCommit();
    // [any thread] A parameter gesture began or ended. An end without a start counts no lower and
    // still asks for a commit.
    void gestureStarted() noexcept;
    void gestureEnded();
    // [any thread] A parameter value changed: outside a gesture, a commit on the message thread;
    // anywhere else nothing (host automation makes no steps).
    void valueChanged();
    // [message thread] The timer's step: the commit asked for off the message thread, if any.
    // Also notes the timer's thread as the message thread (see NotedThread).
    void commitDeferred();

    // [any thread] The live state became a new project state (construction, a host restore): both
    // stacks emptied, the state as it is now the baseline, a pending commit void.
    void startAfresh();

    // [holding the state lock] The baseline, for the bookkeeping that must not count as a step
    // (the limits following the tempo move it with them).
    juce::ValueTree& baseline() noexcept { return lastSnapshot; }
    const juce::ValueTree& baseline() const noexcept { return lastSnapshot; }

    // [holding the state lock for the scope] Commits switched off while the result lives, or
    // switched back on with `off` false (a preset load's single step after its many writes).
    [[nodiscard]] juce::ScopedValueSetter<bool> switchOffCommits(bool off = true)
    {
        return juce::ScopedValueSetter<bool>(suppressed, off);
    }

    bool areCommitsOff() const noexcept { return suppressed || restoring; } // [state lock]
    bool isCommitPending() const noexcept { return commitPending.load(std::memory_order_relaxed); }
    int openGestures() const noexcept { return openGestureCount.load(std::memory_order_relaxed); }
    const NotedThread& messageThread() const noexcept { return messageThreadId; }

private:
    // A commit, unless the state lock is held elsewhere: then the timer makes it.
    void commitUnlessBusy();
    // The baseline goes onto `to`, the newest state of `from` becomes the baseline and the live
    // state. Nothing, returning false, when `from` is empty.
    bool stepThroughHistory(std::vector<juce::ValueTree>& from, std::vector<juce::ValueTree>& to);

    juce::CriticalSection& lock;
    std::function<juce::ValueTree()> capture;
    std::function<void(const juce::ValueTree&)> restore;

    juce::ValueTree lastSnapshot;           // the last committed state, the undo baseline
    bool suppressed = false;                // commits switched off (loads, restores)
    bool restoring = false;                 // a step is being made the live state
    std::atomic<bool> commitPending{false}; // asked for off the message thread
    std::atomic<int> openGestureCount{0};   // gestures begun and not yet ended
    NotedThread messageThreadId;
};
